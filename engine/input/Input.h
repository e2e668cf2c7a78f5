#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/runtime/RunContext.h"

namespace engine {

/// Where a press comes from. The pointer is held while any source holds it.
enum class InputChannel { Mouse = 0, Touch = 1, Key = 2, Scripted = 3, Bot = 4, Gamepad = 5, Replay = 6 };

/// The primary pointer as game code sees it during a frame: held, went down this frame, went
/// up this frame, and its position in pixels (origin bottom-left). Sources feed it between
/// frames; the frame's state is fixed by BeginFrame, which the Runtime calls first in every tick.
/// The state is the current run's (RunContext), so a new run starts with nothing held.
class Input {
public:
    static bool pointerHeld() { return S().held; }
    static bool pointerDown() { return S().down; }
    static bool pointerUp() { return S().up; }
    static glm::vec2 pointerPosition() { return S().position; }
    /// Unity-style names for the primary button.
    static bool GetMouseButton(int button) { return button == 0 && S().held; }
    static bool GetMouseButtonDown(int button) { return button == 0 && S().down; }
    static bool GetMouseButtonUp(int button) { return button == 0 && S().up; }
    static glm::vec2 mousePosition() { return S().position; }
    static int touchCount() { return S().held ? 1 : 0; }
    /// The system back button (a phone's back key, Escape on a desktop) went down this frame.
    static bool backPressed() { return S().back; }
    /// A navigation step (D-pad) arrived for this frame, or None.
    static NavDirection navigation() { return S().nav; }
    /// The submit button (a gamepad's south button over a selected control) went down this frame.
    static bool submitPressed() { return S().submit; }
    /// Set by the UI while a control chosen by navigation is selected: a gamepad's south button
    /// then presses that control instead of holding the pointer.
    static bool navigationActive() { return S().navigationActive; }
    static void SetNavigationActive(bool active) { S().navigationActive = active; }

    /// The whole of one frame's input, as a recording stores it and a replay applies it.
    struct FrameState {
        bool held = false, down = false, up = false, back = false, submit = false;
        NavDirection nav = NavDirection::None;
        glm::vec2 position{0.0f};
        bool operator==(const FrameState&) const = default;
    };
    static FrameState frameState();
    /// Replaces this frame's state (after BeginFrame) by a recorded one; the live sources are
    /// forgotten so that nothing they held leaks into the frames after the replay.
    static void ApplyFrameState(const FrameState& state);

    /// Feeds one source's state; takes effect at the next BeginFrame. A press and release
    /// between two frames still gives that frame a down and an up.
    static void SetHeld(InputChannel channel, bool held);
    static void SetPosition(const glm::vec2& pixels);
    /// A source reports a press of the back button; the next frame sees it once.
    static void PressBack() { S().backBetween = true; }
    /// A source reports a navigation step / a submit press; the next frame sees it once (the
    /// latest step wins when several arrive between two frames).
    static void PressNavigate(NavDirection dir) { S().navBetween = dir; }
    static void PressSubmit() { S().submitBetween = true; }

    /// Fixes this frame's state from what the sources reported (step 1 of Runtime::Tick).
    static void BeginFrame();
    /// Forgets everything (tests, new runs).
    static void Reset();

private:
    static InputState& S() { return RunContext::Current().input; }
};

/// A scripted source: timed presses read from a file and played by game time. Lines:
///   <seconds> down [x y]
///   <seconds> up
/// with '#' comments and blank lines allowed; times must not decrease.
class ScriptedInput {
public:
    struct Event {
        double time = 0.0;
        bool down = false;
        bool hasPosition = false;
        glm::vec2 position{0.0f};
    };
    /// Parses the file; on failure returns false with error naming the file and line.
    bool LoadFile(const std::string& path, std::string& error);
    bool LoadText(const std::string& text, const std::string& name, std::string& error);
    /// Applies every event whose time has come (call once per frame, before the tick).
    void Play(double now);
    bool Finished() const { return m_next >= m_events.size(); }
    const std::vector<Event>& events() const { return m_events; }

private:
    std::vector<Event> m_events;
    size_t m_next = 0;
};

} // namespace engine
