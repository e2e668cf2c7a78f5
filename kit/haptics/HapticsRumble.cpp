/*
 * Turns a pulse kind into a low strength, a high strength and a length in milliseconds, and passes
 * the three to the controller it owns.
 */
#include "kit/haptics/HapticsRumble.h"

#include "core/IHapticsManager.h"

HapticsRumble::HapticsRumble(std::unique_ptr<engine::ControllerRumble> controller)
    : m_controller(std::move(controller)) {}

HapticsRumble::Pulse HapticsRumble::PulseFor(int type) {
    using H = VTCore::IHapticsManager;
    // The kinds differ in balance as well as length: HEAVY is 1.0 low and 0.6 high for 90 ms,
    // while SUCCESS leans to the high side with 0.2 and 0.7 for 80 ms.
    switch (type) {
    case H::SELECTION: return {0.0f, 0.25f, 20};
    case H::LIGHT: return {0.15f, 0.35f, 30};
    case H::MEDIUM: return {0.4f, 0.5f, 50};
    case H::HEAVY: return {1.0f, 0.6f, 90};
    case H::NOTIFICATION: return {0.3f, 0.3f, 60};
    case H::SUCCESS: return {0.2f, 0.7f, 80};
    case H::WARNING: return {0.6f, 0.4f, 100};
    case H::FAIL: return {0.9f, 0.2f, 140};
    default: return {0.4f, 0.5f, 50};
    }
}

void HapticsRumble::Trigger(int type) {
    if (!m_controller) return;
    const Pulse p = PulseFor(type);
    m_controller->Rumble(p.low, p.high, p.milliseconds);
}
