#pragma once
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

/// One change of the primary pointer: pressed/released and where (pixels, origin bottom-left).
struct PointerEvent {
    bool held = false;
    glm::vec2 position{0.0f};
    bool hasPosition = false;  // false: the pointer stays where it was
};

/// Something that produces pointer changes over game time (a script, a bot, a recording).
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Appends, in order, the changes that happen up to game time `now` (seconds) and have not
    /// been handed out before.
    virtual void Poll(double now, std::vector<PointerEvent>& out) = 0;
};

} // namespace engine
