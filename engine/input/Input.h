#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

/// Where a press comes from. The pointer is held while any source holds it.
enum class InputChannel { Mouse = 0, Touch = 1, Key = 2, Scripted = 3, Bot = 4, Gamepad = 5, Replay = 6 };

/// A step of menu navigation (a gamepad's D-pad): moves the UI's current selection.
enum class NavDirection { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

/// The primary pointer as game code sees it during a frame: held, went down this frame, went
/// up this frame, and its position in pixels (origin bottom-left). Sources feed it between
/// frames; the frame's state is fixed by BeginFrame, which the Runtime calls first in every tick.
class Input {
public:
    static bool pointerHeld() { return s_held; }
    static bool pointerDown() { return s_down; }
    static bool pointerUp() { return s_up; }
    static glm::vec2 pointerPosition() { return s_position; }
    /// Unity-style names for the primary button.
    static bool GetMouseButton(int button) { return button == 0 && s_held; }
    static bool GetMouseButtonDown(int button) { return button == 0 && s_down; }
    static bool GetMouseButtonUp(int button) { return button == 0 && s_up; }
    static glm::vec2 mousePosition() { return s_position; }
    static int touchCount() { return s_held ? 1 : 0; }
    /// The system back button (a phone's back key, Escape on a desktop) went down this frame.
    static bool backPressed() { return s_back; }
    /// A navigation step (D-pad) arrived for this frame, or None.
    static NavDirection navigation() { return s_nav; }
    /// The submit button (a gamepad's south button over a selected control) went down this frame.
    static bool submitPressed() { return s_submit; }
    /// Set by the UI while a control chosen by navigation is selected: a gamepad's south button
    /// then presses that control instead of holding the pointer.
    static bool navigationActive() { return s_navigationActive; }
    static void SetNavigationActive(bool active) { s_navigationActive = active; }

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
    static void PressBack() { s_backBetween = true; }
    /// A source reports a navigation step / a submit press; the next frame sees it once (the
    /// latest step wins when several arrive between two frames).
    static void PressNavigate(NavDirection dir) { s_navBetween = dir; }
    static void PressSubmit() { s_submitBetween = true; }

    /// Fixes this frame's state from what the sources reported (step 1 of Runtime::Tick).
    static void BeginFrame();
    /// Forgets everything (tests, new runs).
    static void Reset();

private:
    static inline bool s_held = false, s_down = false, s_up = false;
    static inline glm::vec2 s_position{0.0f};
    static inline unsigned s_channels = 0;       // bit per held channel
    static inline bool s_pressedBetween = false; // went down since the last frame
    static inline bool s_releasedBetween = false;
    static inline bool s_back = false, s_backBetween = false;
    static inline NavDirection s_nav = NavDirection::None, s_navBetween = NavDirection::None;
    static inline bool s_submit = false, s_submitBetween = false;
    static inline bool s_navigationActive = false;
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
