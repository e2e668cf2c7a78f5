#pragma once
#include <cstdint>
#include <memory>

#include "core/BaseBehaviour.h"
#include "core/IHapticsManager.h"
#include "engine/runtime/Coroutine.h"
#include "kit/haptics/HapticsBase.h"

namespace VTHaptics {

/// The haptics kit's manager on the "Haptics" object: one pulse per trigger, bursts of pulses
/// with random gaps, and a selection pulse whenever the player presses a selectable UI control.
/// The on/off setting ("haptic_enabled" in "BUCKET_HAPTIC_MANAGER", default on) is read on
/// every use, never cached. Without a supported back end every trigger does nothing.
class HapticsManager : public VTCore::BaseBehaviour, public VTCore::IHapticsManager {
public:
    static constexpr const char* HAPTIC_ENABLED_KEY = "haptic_enabled";
    static constexpr const char* DONT_TRIGGER_HAPTIC_TAG = "DontTriggerHaptic";

    /// Creates the platform back end: the phone's vibration where the browser has it, and the
    /// rumble of whichever game controllers are connected at each pulse (plugged in before
    /// or after the start).
    void Initialise() override;
    /// The same with a given back end (null: none).
    void Initialise(std::unique_ptr<HapticsBase> backend);

    void Trigger(HapticType type) override;
    /// Runs PlayBurstSequence on this component.
    void TriggerBurst(int amount = 15, float timeBetween = 0.1f, HapticType type = MEDIUM) override;
    /// `amount` pulses (each re-checking the setting), each followed by a wait of
    /// `timeBetween` x a fresh fraction drawn from [0, 1). The fractions come from a generator
    /// of the burst's own, seeded from the engine's seeded random source, so runs with the same
    /// seed repeat.
    engine::Coroutine PlayBurstSequence(int amount, float timeBetween, HapticType type);

    /// Asked of the back end at every use, not once: a controller may come or go.
    bool Supported() const override { return m_haptics && m_haptics->IsSupported(); }
    bool Enabled() const override;
    void SetEnabled(bool enabled) override;

    /// Each frame: a selection pulse when the pointer went down on a selectable control not
    /// tagged "DontTriggerHaptic" (and haptics are on).
    void Update() override;

    HapticsBase* Backend() const { return m_haptics.get(); }

private:
    std::unique_ptr<HapticsBase> m_haptics;
};

} // namespace VTHaptics
