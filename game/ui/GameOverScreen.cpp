/*
 * Registers ResetGame by name so the template's button can swap this screen for the start screen.
 */
#include "game/ui/GameOverScreen.h"

#include "game/ui/GameScreenManager.h"

void GameOverScreen::Reflect(engine::TypeBuilder<GameOverScreen>& t) {
    t.Base<UI::Screen>().Method("ResetGame", &GameOverScreen::ResetGame);
}

void GameOverScreen::ResetGame() { GameScreenManager::ReplaceScreen(GameScreenManager::START_SCREEN, false); }
