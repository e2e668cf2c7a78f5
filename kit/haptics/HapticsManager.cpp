#include "kit/haptics/HapticsManager.h"

#include "core/ServiceHub.h"

namespace VTHaptics {

void HapticsManager::Initialise() { m_supported = false; }

void HapticsManager::Trigger(HapticType) {}

void HapticsManager::TriggerBurst(int, float, HapticType) {}

bool HapticsManager::Enabled() const {
    VTCore::CoreAccess* core = VTCore::ServiceHub::Instance().Core();
    return core ? core->GetBool(HAPTIC_ENABLED_KEY, true) : true;
}

void HapticsManager::SetEnabled(bool enabled) {
    if (VTCore::CoreAccess* core = VTCore::ServiceHub::Instance().Core()) core->SetBool(HAPTIC_ENABLED_KEY, enabled);
}

} // namespace VTHaptics
