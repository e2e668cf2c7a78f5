/*
 * Each call looks the manager up afresh through a weak reference, so a manager destroyed between
 * calls is noticed and the call falls back to doing nothing or to a default.
 */
#include "core/HapticsAccess.h"

namespace VTCore {

IHapticsManager* HapticsAccess::Manager() const {
    engine::Component* c = m_hapticsManager.Get();
    // Component and IHapticsManager are unrelated types, so only a dynamic_cast can cross between
    // them.
    return c ? dynamic_cast<IHapticsManager*>(c) : nullptr;
}

void HapticsAccess::Trigger(IHapticsManager::HapticType type) {
    if (IHapticsManager* m = Manager()) m->Trigger(type);
}

void HapticsAccess::TriggerBurst(int amount, float timeBetween, IHapticsManager::HapticType type) {
    if (IHapticsManager* m = Manager()) m->TriggerBurst(amount, timeBetween, type);
}

bool HapticsAccess::GetSupported() const {
    IHapticsManager* m = Manager();
    return m && m->Supported();
}

bool HapticsAccess::GetEnabled() const {
    IHapticsManager* m = Manager();
    return m ? m->Enabled() : true;
}

void HapticsAccess::SetEnabled(bool enabled) {
    if (IHapticsManager* m = Manager()) m->SetEnabled(enabled);
}

} // namespace VTCore
