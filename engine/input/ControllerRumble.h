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

    /// The first connected controller that can rumble, or null (none connected, or a headless
    /// run, which never opens devices).
    static std::unique_ptr<ControllerRumble> OpenFirst();
};

} // namespace engine
