#pragma once
#include "game/ui/Screen.h"

/// A level-select screen with nothing of its own beyond the screen's back entry points. The
/// level flow never opens it; its template lives at GameScreenManager's LEVEL_SELECT path.
class LevelSelectScreen : public UI::Screen {
public:
    static void Reflect(engine::TypeBuilder<LevelSelectScreen>& t) { t.Base<UI::Screen>(); }
};
