#pragma once
#include "core/BaseBehaviour.h"
#include "core/IHapticsManager.h"

namespace VTHaptics {

/// The haptics kit's manager on the "Haptics" object: the saved on/off setting
/// ("haptic_enabled" in "BUCKET_HAPTIC_MANAGER", read on every use) and one pulse per trigger.
/// This is the start-up part that boot needs; without a back end (the desktop has no phone
/// vibration) it reports itself unsupported and every trigger does nothing.
class HapticsManager : public VTCore::BaseBehaviour, public VTCore::IHapticsManager {
public:
    static constexpr const char* HAPTIC_ENABLED_KEY = "haptic_enabled";

    void Initialise() override;
    void Trigger(HapticType type) override;
    void TriggerBurst(int amount, float timeBetween, HapticType type) override;
    bool Supported() const override { return m_supported; }
    bool Enabled() const override;
    void SetEnabled(bool enabled) override;

private:
    bool m_supported = false;
};

} // namespace VTHaptics
