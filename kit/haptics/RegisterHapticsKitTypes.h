#pragma once

namespace VTHaptics {

/// Registers "HapticsManager" and "HapticToggleWidget" and sets the boot component's haptics
/// manager factory.
void RegisterHapticsKitTypes();

} // namespace VTHaptics
