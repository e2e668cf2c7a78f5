#pragma once

/// Registers every content type of the kit with the engine's type registry, and the kit's
/// managers with the boot component (which creates them). Registers the core's types first.
/// Call once at start-up, before any content is loaded (calling again does nothing new).
void RegisterKitTypes();
