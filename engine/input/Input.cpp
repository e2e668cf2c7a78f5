#include "engine/input/Input.h"

#include <deque>

namespace engine {
namespace {
std::deque<PointerEvent>& Queue() {
    static std::deque<PointerEvent> q;
    return q;
}
} // namespace

void Input::SetPointer(bool held, const glm::vec2& position) { Queue().push_back({held, position, true}); }

void Input::SetPointerPosition(const glm::vec2& position) {
    // A move keeps whatever the last queued state was.
    bool held = Queue().empty() ? s_held : Queue().back().held;
    Queue().push_back({held, position, true});
}

void Input::SetSource(InputSource* source) { s_source = source; }

void Input::BeginFrame(double now) {
    s_down = s_up = false;
    auto& q = Queue();
    if (s_source) {
        std::vector<PointerEvent> polled;
        s_source->Poll(now, polled);
        q.insert(q.end(), polled.begin(), polled.end());
    }
    bool changed = false;
    while (!q.empty()) {
        const PointerEvent& e = q.front();
        if (e.held != s_held) {
            if (changed) break;  // the next change waits for the next frame
            changed = true;
            s_held = e.held;
            (s_held ? s_down : s_up) = true;
        }
        if (e.hasPosition) s_position = e.position;
        q.pop_front();
    }
}

void Input::Reset() {
    s_held = s_down = s_up = false;
    s_position = glm::vec2(0.0f);
    s_source = nullptr;
    Queue().clear();
}

} // namespace engine
