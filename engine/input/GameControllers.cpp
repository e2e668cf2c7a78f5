/*
 * Feeds SDL game controllers into the input layer and sends rumble back to them. Device events
 * open and close pads in a shared map; button and trigger events look their pad up there and
 * become single menu presses or one hold merged from the pads. Poll drains SDL's queue into
 * HandleEvent, which can also be called with an event directly, but no pad is opened until Start
 * has succeeded. The last part attaches a virtual SDL joystick whose buttons and triggers are set
 * from code, so that its input arrives as SDL events too.
 */
#include "engine/input/GameControllers.h"

#include <SDL.h>

#include <map>

#include "engine/input/Input.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

// Triggers report 0..32767; a press needs more than half, a release less than a third, so a
// trigger resting near the threshold does not chatter.
constexpr Sint16 TRIGGER_PRESS = 16384;
// Between the two limits the state stays as it was: rising to 12000 is not yet a press, while
// falling from 20000 to 12000 still holds.
constexpr Sint16 TRIGGER_RELEASE = 10922;

struct Pad {
    SDL_GameController* controller = nullptr;
    bool southHeld = false; // the south button holds the pointer (not pressing a control)
    bool leftTrigger = false, rightTrigger = false;
    bool Holding() const { return southHeld || leftTrigger || rightTrigger; }
};

bool s_started = false;
// Keyed by instance id, which stays with a device while it is connected; device indexes shift as
// others come and go.
std::map<SDL_JoystickID, Pad> s_pads;

// Letting go on one pad does not end the hold while another pad still holds. Call this after any
// change that can alter a Holding() result.
void UpdateHold() {
    bool any = false;
    for (auto& [id, pad] : s_pads) any = any || pad.Holding();
    Input::SetHeld(InputChannel::Gamepad, any);
}

void Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A pad can be announced twice, by the loop in Start and by SDL's own added event. Opening it
    // again would raise SDL's reference count, which the single close would not bring back to
    // zero.
    if (s_pads.count(id)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    s_pads[id].controller = c;
    const char* name = SDL_GameControllerName(c);
    Debug::Log(std::string("Game controller connected: ") + (name ? name : "unnamed"));
}

void Close(SDL_JoystickID id) {
    auto it = s_pads.find(id);
    if (it == s_pads.end()) return;
    SDL_GameControllerClose(it->second.controller);
    s_pads.erase(it);
    // Comes after the erase, so a pad unplugged in mid-press no longer counts as holding.
    UpdateHold();
    Debug::Log("Game controller disconnected");
}

void OnButton(Pad& pad, Uint8 button, bool down) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        if (down) {
            // The role is chosen at the press: during navigation it submits and starts no hold.
            // The release clears the flag in either mode, so a hold begun before navigation became
            // active still ends.
            if (Input::navigationActive()) {
                Input::PressSubmit();
            } else {
                pad.southHeld = true;
            }
        } else {
            pad.southHeld = false;
        }
        UpdateHold();
        break;
    case SDL_CONTROLLER_BUTTON_B:
        if (down) Input::PressBack();
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        if (down) Input::PressNavigate(NavDirection::Up);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        if (down) Input::PressNavigate(NavDirection::Down);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        if (down) Input::PressNavigate(NavDirection::Left);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        if (down) Input::PressNavigate(NavDirection::Right);
        break;
    default: break;
    }
}

void OnAxis(Pad& pad, Uint8 axis, Sint16 value) {
    bool* trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT    ? &pad.leftTrigger
                    : axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? &pad.rightTrigger
                                                               : nullptr;
    // Stick axes end here; the triggers are the axes that matter.
    if (!trigger) return;
    if (!*trigger && value >= TRIGGER_PRESS) *trigger = true;
    if (*trigger && value <= TRIGGER_RELEASE) *trigger = false;
    UpdateHold();
}

} // namespace

bool GameControllers::Start() {
    // SDL counts subsystem starts, so a repeated call must not add one that the single quit in
    // Stop would leave over.
    if (s_started) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    s_started = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
    return true;
}

void GameControllers::Stop() {
    if (!s_started) return;
    for (auto& [id, pad] : s_pads) SDL_GameControllerClose(pad.controller);
    s_pads.clear();
    // The closed pads will send no release events, so a running hold is ended here.
    Input::SetHeld(InputChannel::Gamepad, false);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s_started = false;
}

bool GameControllers::IsStarted() { return s_started; }

int GameControllers::Count() { return static_cast<int>(s_pads.size()); }

bool GameControllers::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // `which` is a device index in this event but an instance id in the removed one, matching
        // what Open and Close take.
        if (s_started) Open(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (auto it = s_pads.find(e.cbutton.which); it != s_pads.end())
            OnButton(it->second, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        // True even when the pad is unknown: the result tells the kind of event, not whether it
        // had an effect.
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (auto it = s_pads.find(e.caxis.which); it != s_pads.end()) OnAxis(it->second, e.caxis.axis, e.caxis.value);
        return true;
    default: return false;
    }
}

void GameControllers::Poll() {
    if (!s_started) return;
    // Takes events of every kind off the queue; those HandleEvent does not handle are dropped.
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

bool GameControllers::CanRumble() {
    for (auto& [id, pad] : s_pads)
        if (SDL_GameControllerHasRumble(pad.controller)) return true;
    return false;
}

bool GameControllers::Rumble(float low, float high, int milliseconds) {
    // Clamps to 0..1 and scales to SDL's 16-bit range: 0.5 gives 32767 and 1.7 gives 65535.
    auto strength = [](float v) { return static_cast<Uint16>((v < 0 ? 0 : v > 1 ? 1 : v) * 0xFFFF); };
    bool any = false;
    for (auto& [id, pad] : s_pads) {
        if (!SDL_GameControllerHasRumble(pad.controller)) continue;
        // The call stands to the left of `any` so that it runs for each capable pad; the other way
        // round, the first success would skip the rest.
        any = SDL_GameControllerRumble(pad.controller, strength(low), strength(high),
                                       static_cast<Uint32>(milliseconds < 0 ? 0 : milliseconds)) == 0 ||
              any;
    }
    return any;
}

} // namespace engine

namespace engine {

bool VirtualController::Plug(bool withRumble) {
    if (plugged()) return true;
    m_rumbles = 0;
    SDL_VirtualJoystickDesc desc{};
    if (withRumble) {
        // SDL passes this pointer back to the callback, so the object must not move or die while
        // the device is attached.
        desc.userdata = this;
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            // Zero strength on both motors is a stop, not a pulse, so it is not counted.
            if (low || high) ++static_cast<VirtualController*>(self)->m_rumbles;
            return 0;
        };
    }
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Haul virtual controller";
    int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0) return false;
    m_index = device;
    // The joystick must be open for its state to be set; the game opens its own handle when
    // the device-added event arrives.
    m_joystick = SDL_JoystickOpen(device);
    if (!m_joystick) {
        // Undoes the attach, so a failed call leaves no device behind.
        SDL_JoystickDetachVirtual(device);
        m_index = -1;
        return false;
    }
    return true;
}

void VirtualController::Unplug() {
    if (!plugged()) return;
    // The handle is closed before its device is detached; clearing the pointer afterwards makes
    // Set and Pull do nothing.
    SDL_JoystickClose(static_cast<SDL_Joystick*>(m_joystick));
    SDL_JoystickDetachVirtual(m_index);
    m_joystick = nullptr;
    m_index = -1;
}

void VirtualController::Set(Button button, bool down) {
    if (!m_joystick) return;
    SDL_GameControllerButton b = SDL_CONTROLLER_BUTTON_A;
    switch (button) {
    case Button::South: b = SDL_CONTROLLER_BUTTON_A; break;
    case Button::East: b = SDL_CONTROLLER_BUTTON_B; break;
    case Button::DpadUp: b = SDL_CONTROLLER_BUTTON_DPAD_UP; break;
    case Button::DpadDown: b = SDL_CONTROLLER_BUTTON_DPAD_DOWN; break;
    case Button::DpadLeft: b = SDL_CONTROLLER_BUTTON_DPAD_LEFT; break;
    case Button::DpadRight: b = SDL_CONTROLLER_BUTTON_DPAD_RIGHT; break;
    }
    // The controller button number serves directly as the joystick button number, which Plug
    // allows for by declaring SDL_CONTROLLER_BUTTON_MAX buttons. SDL applies the new state at its
    // next joystick update.
    SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(m_joystick), b, down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualController::Pull(Trigger trigger, float amount) {
    if (!m_joystick) return;
    float a = amount < 0 ? 0 : amount > 1 ? 1 : amount;
    // An amount of 0 gives -32768, 1 gives 32767, and 0.5 gives -0.5, which the cast turns into 0.
    SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(m_joystick),
                               trigger == Trigger::Left ? SDL_CONTROLLER_AXIS_TRIGGERLEFT
                                                        : SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
                               // The virtual device's triggers are full-range joystick axes:
                               // -32768 released, 32767 pulled all the way.
                               static_cast<Sint16>(-32768.0f + a * 65535.0f));
}

} // namespace engine
