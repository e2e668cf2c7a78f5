#pragma once
#include "game/ui/Screen.h"

/// A game-over screen whose button goes back to the start screen. The level flow never opens
/// it; its template lives at GameScreenManager's GAME_OVER path.
class GameOverScreen : public UI::Screen {
public:
    static void Reflect(engine::TypeBuilder<GameOverScreen>& t);

    /// Replaces this screen by the start screen.
    void ResetGame();
};
