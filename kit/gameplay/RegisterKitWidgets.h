#pragma once

namespace VTGameplay {

/// Registers the kit's score, experience, resource, ranking and small utility components and
/// data assets with the engine's type registry.
void RegisterKitWidgets();

} // namespace VTGameplay
