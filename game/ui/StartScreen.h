#pragma once
#include <string>

#include "engine/runtime/Coroutine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/ui/Screen.h"
#include "kit/gameplay/TouchArea.h"

/// The screen before a drive: shows the level number and starts the drive on the first press.
class StartScreen : public UI::Screen {
public:
    static void Reflect(engine::TypeBuilder<StartScreen>& t);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Starts the drive: sends GameStarted at once; the gameplay screen replaces this one when
    /// the leaving animation is over (a frame later, until the screens have their animations).
    void StartGame();

    /// "LEVEL n" for the saved level number n - 1.
    const std::string& LevelLabel() const { return m_levelLabel; }
    bool GameHasStarted() const { return m_gameStarted; }

private:
    void OnTouch(VTGameplay::TouchArea::PressType pressType);
    engine::Coroutine StartOut();

    engine::Ref<engine::Text> m_levelNumberText;
    std::string m_levelLabel;
    bool m_gameStarted = false;
};
