#pragma once
#include "game/ui/Screen.h"

/// The gameplay screen shown while driving. The HUD elements join it with the HUD; for now it
/// is an empty screen that marks the driving part of the flow.
class GameScreen : public UI::Screen {
public:
    static void Reflect(engine::TypeBuilder<GameScreen>& t) { t.Base<UI::Screen>(); }
};
