#pragma once

/// Settles how the C library's allocator serves large blocks; called before content loads (again
/// is harmless). Allocator.cpp says why.
void SettleAllocator();
