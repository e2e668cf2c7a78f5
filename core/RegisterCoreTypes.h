#pragma once

/// Registers every content type of the core layer (the save-data layer's included) with the
/// engine's type registry. Call once at start-up, before any content is loaded (calling again
/// does nothing new).
void RegisterCoreTypes();
