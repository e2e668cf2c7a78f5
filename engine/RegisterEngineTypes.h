#pragma once

namespace engine {

/// Registers every engine component and data type with the content loader: rendering, physics,
/// splines and UI. Call once at start-up, before content loads.
void RegisterEngineTypes();

} // namespace engine
