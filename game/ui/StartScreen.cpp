#include "game/ui/StartScreen.h"

#include "engine/assets/FieldCodec.h"
#include "engine/runtime/Log.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/ui/GameScreenManager.h"

void StartScreen::Reflect(engine::TypeBuilder<StartScreen>& t) {
    t.Base<UI::Screen>()
        .Field("m_levelNumberText", &StartScreen::m_levelNumberText)
        .Method("StartGame", &StartScreen::StartGame);
}

void StartScreen::Awake() { VTGameplay::TouchArea::Input.Subscribe({this, &StartScreen::OnTouch}); }

void StartScreen::OnDestroy() { VTGameplay::TouchArea::Input.Unsubscribe({this, &StartScreen::OnTouch}); }

void StartScreen::Start() {
    GameManager* gm = GameManager::Instance();
    m_levelLabel = gm ? gm->LevelLabel() : "LEVEL 1"; // "TRAIN n" on a train level
    if (engine::Text* label = m_levelNumberText.Get()) label->SetText(m_levelLabel);
    m_gameStarted = false;
}

void StartScreen::OnTouch(VTGameplay::TouchArea::PressType pressType) {
    // Every touch area shares one event: a start screen pushed over by another is switched off
    // and must not start the game as well.
    if (pressType != VTGameplay::TouchArea::DOWN || m_gameStarted || !isActiveAndEnabled()) return;
    engine::Debug::Log("press down");
    StartGame();
}

void StartScreen::StartGame() {
    m_gameStarted = true;
    engine::UIAnimator* animator = m_uiAnimator.Get();
    if (animator && animator->HasState(START_OUT_STATE) && animator->isActiveAndEnabled()) {
        animator->Play(START_OUT_STATE, 0.0f, [this] { OnStartOutComplete(); });
    } else if (isActiveAndEnabled()) {
        // Without its leaving animation the screen would stay up for the whole drive.
        engine::Debug::LogWarning("StartScreen has no playable '" + std::string(START_OUT_STATE) +
                                  "' animation; the gameplay screen follows at once");
        StartCoroutine(ReplaceNextFrame());
    }
    GameplayEvents::SendGameStartedEvent();
}

void StartScreen::OnStartOutComplete() { GameScreenManager::ReplaceScreen(GameScreenManager::GAMEPLAY_SCREEN, false); }

engine::Coroutine StartScreen::ReplaceNextFrame() {
    co_await engine::NextFrame();
    OnStartOutComplete();
}
