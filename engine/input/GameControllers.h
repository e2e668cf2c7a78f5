#pragma once

union SDL_Event;

namespace engine {

/// Game controllers as a pointer source and a menu navigator (SDL's game-controller API).
/// The south face button or either trigger holds the pointer, as a held finger does; the D-pad
/// steps the UI's selection, and while a control chosen that way is selected the south button
/// presses it instead of holding. Controllers may be plugged in or out at any time: a removed
/// controller lets go of whatever it held.
class GameControllers {
public:
    /// Starts SDL's controller subsystem and opens every connected controller. False when the
    /// subsystem cannot start (the game then runs without controllers).
    static bool Start();
    /// Closes every controller and lets go of what they held.
    static void Stop();
    static bool IsStarted();
    /// Controllers open now.
    static int Count();
    /// Applies one SDL event when it is a controller event (device added or removed, button,
    /// axis); returns whether it was one. The window's event pump passes every event here.
    static bool HandleEvent(const SDL_Event& event);
    /// Pumps SDL's events and applies the controller ones, for runs without a window.
    static void Poll();
    /// Whether a controller open now has rumble motors.
    static bool CanRumble();
    /// Rumbles every open controller that can (strengths 0..1, see ControllerRumble); false
    /// when none did.
    static bool Rumble(float lowFrequency, float highFrequency, int milliseconds);
};

} // namespace engine

namespace engine {

/// A controller that exists only in software (SDL's virtual joystick, with a standard mapping):
/// tests and demos plug it in, press its buttons and pull its triggers, and unplug it. Needs
/// GameControllers::Start(); changes arrive with the next GameControllers::Poll() or window
/// event pump.
class VirtualController {
public:
    enum class Button { South, East, DpadUp, DpadDown, DpadLeft, DpadRight };
    enum class Trigger { Left, Right };

    VirtualController() = default;
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;
    ~VirtualController() { Unplug(); }

    /// `withRumble`: the device says it has rumble motors and counts what it is sent.
    bool Plug(bool withRumble = false);
    void Unplug();
    /// Rumbles received since the plug (a zero-strength one, which ends a pulse, not counted).
    int rumbles() const { return m_rumbles; }
    bool plugged() const { return m_index >= 0; }
    void Set(Button button, bool down);
    /// 0 (released) to 1 (pulled all the way).
    void Pull(Trigger trigger, float amount);

private:
    int m_index = -1;
    void* m_joystick = nullptr;
    int m_rumbles = 0;
};

} // namespace engine
