#pragma once
#include <memory>

namespace engine {

/// Vibration of a connected game controller. Strengths are 0..1 for the low- and
/// high-frequency motors; the pulse lasts `milliseconds` and replaces any running one.
class ControllerRumble {
public:
    virtual ~ControllerRumble() = default;
    virtual bool Rumble(float lowFrequency, float highFrequency, int milliseconds) = 0;
    /// The controller's name, for the log.
    virtual const char* Name() const = 0;
    /// Whether there is something to rumble now.
    virtual bool Available() const { return true; }

    /// Whatever controllers are connected at the moment of each call: a controller plugged in
    /// later rumbles too, an unplugged one is left out (Available() is false while none that
    /// can rumble is connected, as in a headless run, which opens no devices).
    static std::unique_ptr<ControllerRumble> Connected();
};

} // namespace engine
