#pragma once
#include <glm/vec3.hpp>

#include "engine/scene/Transform.h"

namespace VTGameplay {

/// A transform's own world axis named by a kit DirectionVector value: 0 up, 1 down, 2 forward,
/// 3 backward, 4 left, 5 right; any other value gives the zero vector.
inline glm::vec3 AxisOf(const engine::Transform& t, int direction) {
    switch (direction) {
    case 0: return t.up();
    case 1: return -t.up();
    case 2: return t.forward();
    case 3: return -t.forward();
    case 4: return -t.right();
    case 5: return t.right();
    default: return glm::vec3(0.0f);
    }
}

} // namespace VTGameplay
