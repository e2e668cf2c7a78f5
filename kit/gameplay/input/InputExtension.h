#pragma once
#include <glm/vec2.hpp>

namespace VTGameplay {

/// Pointer position helpers.
class InputExtension {
public:
    /// The pointer position divided by the screen width on both axes: x runs 0..1 across the
    /// screen, y from 0 at the bottom to height / width at the top.
    static glm::vec2 unescaledMousePosition();
};

} // namespace VTGameplay
