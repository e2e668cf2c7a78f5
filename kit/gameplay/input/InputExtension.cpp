/*
 * Dividing both axes by one length keeps angles and proportions: on a 1000 by 500 screen, (500,
 * 250) becomes (0.5, 0.25).
 */
#include "kit/gameplay/input/InputExtension.h"

#include "engine/input/Input.h"
#include "engine/platform/Display.h"

namespace VTGameplay {

glm::vec2 InputExtension::unescaledMousePosition() {
    glm::vec2 p = engine::Input::mousePosition();
    auto width = static_cast<float>(engine::Display::width()); // never 0: Display keeps sizes >= 1
    return {p.x / width, p.y / width};
}

} // namespace VTGameplay
