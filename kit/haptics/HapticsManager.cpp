/*
 * Routes haptic pulses from callers, bursts and UI presses to one replaceable back end. Initialise
 * has to run first, since until then there is no back end and Trigger drops every pulse. Bursts go
 * through Trigger, so switching haptics off midway silences the remaining pulses, though the
 * coroutine still runs out its waits.
 */
#include "kit/haptics/HapticsManager.h"

#include "core/ServiceHub.h"
#include "engine/input/ControllerRumble.h"
#include "engine/input/Input.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "kit/haptics/HapticsRumble.h"
#include "kit/haptics/HapticsVibration.h"

namespace VTHaptics {
namespace {

/// splitmix64: small, fast and the same on every machine.
class BurstRandom {
public:
    explicit BurstRandom(uint64_t seed) : m_state(seed) {}
    /// Uniform in [0, 1).
    float Fraction() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and
        // rounding never yields 1.
        return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
    }

private:
    uint64_t m_state;
};

} // namespace

void HapticsManager::Initialise() {
    auto each = std::make_unique<HapticsEach>();
    auto vibration = std::make_unique<HapticsVibration>();
    if (vibration->IsSupported()) {
        engine::Debug::Log("Haptics: the device's vibration");
        each->Add(std::move(vibration));
    }
    // Added without asking for support, because a controller may connect later; HapticsEach asks
    // again at each pulse.
    each->Add(std::make_unique<HapticsRumble>(engine::ControllerRumble::Connected()));
    Initialise(std::move(each));
}

void HapticsManager::Initialise(std::unique_ptr<HapticsBase> backend) { m_haptics = std::move(backend); }

void HapticsManager::Trigger(HapticType type) {
    if (m_haptics && m_haptics->IsSupported() && Enabled()) m_haptics->Trigger(type);
}

void HapticsManager::TriggerBurst(int amount, float timeBetween, HapticType type) {
    StartCoroutine(PlayBurstSequence(amount, timeBetween, type));
}

engine::Coroutine HapticsManager::PlayBurstSequence(int amount, float timeBetween, HapticType type) {
    // One draw from the engine's source seeds the whole burst, so its length does not shift the
    // numbers other code draws later.
    BurstRandom random(engine::Random::NextU64());
    for (int i = 0; i < amount; ++i) {
        Trigger(type);
        // With timeBetween 0.1 and a fraction of 0.25 the wait is 0.025 s. An amount of 0 or less
        // gives no pulse.
        co_await engine::WaitForSeconds(timeBetween * random.Fraction());
    }
}

bool HapticsManager::Enabled() const {
    VTCore::CoreAccess* core = VTCore::ServiceHub::Instance().Core();
    // Without a core service haptics count as on, the same default as for a setting never saved.
    return core ? core->GetBool(HAPTIC_ENABLED_KEY, true) : true;
}

void HapticsManager::SetEnabled(bool enabled) {
    if (VTCore::CoreAccess* core = VTCore::ServiceHub::Instance().Core()) core->SetBool(HAPTIC_ENABLED_KEY, enabled);
}

void HapticsManager::Update() {
    if (!engine::Input::pointerDown() || !Enabled()) return;
    engine::EventSystem* events = engine::EventSystem::current();
    engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (!selected || !selected->GetComponent<engine::Selectable>() || selected->CompareTag(DONT_TRIGGER_HAPTIC_TAG))
        return;
    // Goes through the service hub, so the pulse reaches the registered manager, which need not be
    // this object.
    if (VTCore::HapticsAccess* haptics = VTCore::ServiceHub::Instance().Haptics()) haptics->Trigger(SELECTION);
}

} // namespace VTHaptics
