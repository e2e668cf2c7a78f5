/*
 * Divides both mouse coordinates by the screen width, so x and y keep the same unit: on a 1000 by
 * 2000 screen, (500, 2000) becomes (0.5, 2).
 */
#include "kit/gameplay/InputExtension.h"

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

namespace VTGameplay {

glm::vec2 InputExtension::unescaledMousePosition() {
    glm::vec2 p = engine::Input::mousePosition();
    auto width = static_cast<float>(engine::Screen::width());  // never 0: Screen keeps sizes >= 1
    return {p.x / width, p.y / width};
}

} // namespace VTGameplay
