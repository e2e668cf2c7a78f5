/*
 * Polls the pointer at each update and forwards its changes to the shared event; if both are
 * reported in one update, DOWN goes out before UP.
 */
#include "kit/gameplay/TouchArea.h"

#include "engine/input/Input.h"

namespace VTGameplay {

void TouchArea::Update() {
    if (engine::Input::pointerDown()) OnPointerDown();
    if (engine::Input::pointerUp()) OnPointerUp();
}

} // namespace VTGameplay
