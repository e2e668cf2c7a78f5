#pragma once
#include <cstdint>
#include <string>

namespace VTCore::Utils {

/// The number with a comma between groups of three digits ("-1,234,567"), as coin, money and
/// resource counters show it. Every long has one, the lowest included.
std::string GroupThousands(int64_t value);

} // namespace VTCore::Utils
