#pragma once

namespace VTCore {

/// What the core knows of the haptics kit's manager (a scene component of the kit that also
/// derives from this): the calls its access object forwards.
class IHapticsManager {
public:
    /// Kinds of pulse. Nested here so that the core's facade can name them; the kit's manager
    /// inherits the name (HapticsManager::HapticType).
    enum HapticType {
        SELECTION = 0,
        LIGHT = 1,
        MEDIUM = 2,
        HEAVY = 3,
        NOTIFICATION = 4,
        SUCCESS = 5,
        WARNING = 6,
        FAIL = 7,
    };

    virtual ~IHapticsManager() = default;

    /// Creates the back end and reads its support flag.
    virtual void Initialise() = 0;
    virtual void Trigger(HapticType type) = 0;
    /// `amount` pulses with random gaps of up to `timeBetween` seconds.
    virtual void TriggerBurst(int amount, float timeBetween, HapticType type) = 0;
    virtual bool Supported() const = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

} // namespace VTCore
