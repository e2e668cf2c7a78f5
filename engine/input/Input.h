#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/input/InputSource.h"

namespace engine {

/// The primary pointer as game code reads it: a touch, the left mouse button or Space, merged by
/// the window back end. State changes only at the start of a frame (Input::BeginFrame, run by
/// InputSubsystem), so every component sees the same values for the whole frame. A press and a
/// release that arrive within one frame are spread over two frames (down, then up): a quick tap
/// is never lost.
class Input {
public:
    /// Button 0 is the primary pointer; other buttons are never held.
    static bool GetMouseButton(int button) { return button == 0 && s_held; }
    static bool GetMouseButtonDown(int button) { return button == 0 && s_down; }
    static bool GetMouseButtonUp(int button) { return button == 0 && s_up; }
    /// Pixels from the bottom-left corner of the window; z is 0.
    static glm::vec3 mousePosition() { return {s_position.x, s_position.y, 0.0f}; }
    /// 1 while the pointer is held, else 0 (one pointer).
    static int touchCount() { return s_held ? 1 : 0; }

    static bool pointerHeld() { return s_held; }
    static bool pointerWentDown() { return s_down; }
    static bool pointerWentUp() { return s_up; }
    static glm::vec2 pointerPosition() { return s_position; }

    /// From the window back end, at any time: the pointer's current state. Applied at the next
    /// BeginFrame, in the order given.
    static void SetPointer(bool held, const glm::vec2& position);
    static void SetPointerPosition(const glm::vec2& position);
    /// A source polled at every BeginFrame (null for none). Not owned.
    static void SetSource(InputSource* source);
    static InputSource* source() { return s_source; }

    /// Start of a frame at game time `now`: takes the queued changes (at most one press or
    /// release per frame) and sets this frame's edges.
    static void BeginFrame(double now);
    /// Released, no edges, no queue, no source (tests, restarts).
    static void Reset();

private:
    static inline bool s_held = false;
    static inline bool s_down = false;
    static inline bool s_up = false;
    static inline glm::vec2 s_position{0.0f};
    static inline InputSource* s_source = nullptr;
};

} // namespace engine
