/*
 * Turns a haptic kind into an on/off pattern for the device's vibration, and lets several back
 * ends act as one by passing each pulse on to those that support it.
 */
#include "kit/haptics/HapticsVibration.h"

#include "core/IHapticsManager.h"
#include "engine/platform/Vibration.h"

bool HapticsVibration::IsSupported() { return engine::Vibration::Available(); }

std::vector<int> HapticsVibration::PatternFor(int type) {
    using H = VTCore::IHapticsManager;
    switch (type) {
    case H::SELECTION: return {8};
    case H::LIGHT: return {15};
    case H::MEDIUM: return {30};
    case H::HEAVY: return {70};
    // Reads as 20 ms on, 60 off, 20 on: two beats within 100 ms.
    case H::NOTIFICATION: return {20, 60, 20};
    case H::SUCCESS: return {15, 50, 40};
    case H::WARNING: return {40, 80, 40};
    case H::FAIL: return {60, 50, 60, 50, 100};
    default: return {30};
    }
}

void HapticsVibration::Trigger(int type) { engine::Vibration::Play(PatternFor(type)); }

void HapticsEach::Add(std::unique_ptr<HapticsBase> backend) {
    if (backend) m_backends.push_back(std::move(backend));
}

bool HapticsEach::IsSupported() {
    // Stops at the first supported back end; an empty list counts as unsupported.
    for (auto& b : m_backends)
        if (b->IsSupported()) return true;
    return false;
}

void HapticsEach::Trigger(int type) {
    for (auto& b : m_backends)
        if (b->IsSupported()) b->Trigger(type);
}
