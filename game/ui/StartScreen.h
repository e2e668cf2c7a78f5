#pragma once
#include <string>

#include "engine/runtime/Coroutine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/ui/Screen.h"
#include "kit/gameplay/input/TouchArea.h"

/// The screen before a drive: shows the level number and starts the drive on the first press
/// of the touch area. The truck starts at once; the screen plays its "StartOut" animation and
/// the gameplay screen replaces it when that is over.
class StartScreen : public UI::Screen {
public:
    static constexpr const char* START_OUT_STATE = "StartOut";

    static void Reflect(engine::TypeBuilder<StartScreen>& t);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Sends GameStarted at once; the gameplay screen follows the leaving animation.
    void StartGame();

    /// "LEVEL n" for the saved level number n - 1.
    const std::string& LevelLabel() const { return m_levelLabel; }
    bool GameHasStarted() const { return m_gameStarted; }

private:
    void OnTouch(VTGameplay::TouchArea::PressType pressType);
    void OnStartOutComplete();
    engine::Coroutine ReplaceNextFrame();

    engine::Ref<engine::Text> m_levelNumberText;
    std::string m_levelLabel;
    bool m_gameStarted = false;
};
