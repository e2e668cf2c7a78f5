#pragma once
#include "engine/anim/UIAnimator.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace UI {

/// Screen ids of the UI layer (the game maps its own ids to resource paths in GameScreenManager).
enum class ScreenID {
    NONE = 0,
    START_SCREEN = 1,
    GAMEPLAY_SCREEN = 2,
    SHOP_SCREEN = 3,
    CHALLENGES_SCREEN = 4,
    ENDLESS_CUP_SELECTION_SCREEN = 5,
    CHALLENGES_MAP_SCREEN = 6,
    XP_REWARD_SCREEN = 7,
    RESULT_SCREEN = 8,
    MULTIPLAYER_LOBBY = 9,
    MULTIPLAYER_GAMEPLAY_SCREEN = 10,
    MULTIPLAYER_GAMEOVER_SCREEN = 11,
    NUM = 12,
};

/// Base of every full-screen UI template root. Screens are created and destroyed by the
/// screen stack (ScreenManager); only the top one is meant to be on show. A page of the
/// interface, not the display: the display's pixel size is engine::Display (engine/platform).
class Screen : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Screen>& t);
    /// The ScreenID names as content writes them ("START_SCREEN").
    static void RegisterEnums();

    /// Entry points for template buttons; both pop the top screen.
    virtual void OnBackPressed();
    virtual void OnBlackClicked();

    ScreenID GetScreenID() const { return m_screenID; }
    engine::UIAnimator* GetUIAnimator() const { return m_uiAnimator.Get(); }

protected:
    ScreenID m_screenID = ScreenID::NONE;
    /// The screen's own animations (the start screen's "StartOut"), set in the template.
    engine::Ref<engine::UIAnimator> m_uiAnimator;
};

} // namespace UI
