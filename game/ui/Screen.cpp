/*
 * Describes the base screen to the content loader and gives template buttons two ways to close a
 * screen, both going through the shared screen stack.
 */
#include "game/ui/Screen.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeRegistry.h"
#include "game/ui/ScreenManager.h"

namespace UI {

// The methods are virtual, so a button bound to either name runs the override of a derived screen.
void Screen::Reflect(engine::TypeBuilder<Screen>& t) {
    t.Field("m_screenID", &Screen::m_screenID)
        .Field("m_uiAnimator", &Screen::m_uiAnimator)
        .Method("OnBackPressed", &Screen::OnBackPressed)
        .Method("OnBlackClicked", &Screen::OnBlackClicked);
}

// Each string must match the spelling used in content, and a new ScreenID value needs its own pair
// here.
void Screen::RegisterEnums() {
    engine::TypeRegistry::RegisterEnum<ScreenID>(
        {{"NONE", ScreenID::NONE},
         {"START_SCREEN", ScreenID::START_SCREEN},
         {"GAMEPLAY_SCREEN", ScreenID::GAMEPLAY_SCREEN},
         {"SHOP_SCREEN", ScreenID::SHOP_SCREEN},
         {"CHALLENGES_SCREEN", ScreenID::CHALLENGES_SCREEN},
         {"ENDLESS_CUP_SELECTION_SCREEN", ScreenID::ENDLESS_CUP_SELECTION_SCREEN},
         {"CHALLENGES_MAP_SCREEN", ScreenID::CHALLENGES_MAP_SCREEN},
         {"XP_REWARD_SCREEN", ScreenID::XP_REWARD_SCREEN},
         {"RESULT_SCREEN", ScreenID::RESULT_SCREEN},
         {"MULTIPLAYER_LOBBY", ScreenID::MULTIPLAYER_LOBBY},
         {"MULTIPLAYER_GAMEPLAY_SCREEN", ScreenID::MULTIPLAYER_GAMEPLAY_SCREEN},
         {"MULTIPLAYER_GAMEOVER_SCREEN", ScreenID::MULTIPLAYER_GAMEOVER_SCREEN},
         {"NUM", ScreenID::NUM}},
        "UI.ScreenID");
}

// Pops whatever is on top, which need not be this screen; the last screen on the stack stays.
void Screen::OnBackPressed() { ScreenManager::Instance()->PopScreen(); }

void Screen::OnBlackClicked() { ScreenManager::Instance()->PopScreen(); }

} // namespace UI
