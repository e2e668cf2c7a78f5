#include "game/ui/StartScreen.h"

#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/runtime/Log.h"
#include "game/flow/LevelView.h"
#include "game/flow/GameplayEvents.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/UpgradeButton.h"

void StartScreen::Reflect(engine::TypeBuilder<StartScreen>& t) {
    t.Base<UI::Screen>()
        .Field("m_levelNumberText", &StartScreen::m_levelNumberText)
        .Field("m_captionText", &StartScreen::m_captionText)
        .Field("m_truckCaption", &StartScreen::m_truckCaption)
        .Field("m_trainCaption", &StartScreen::m_trainCaption)
        .Field("m_cardSpacing", &StartScreen::m_cardSpacing)
        .Method("StartGame", &StartScreen::StartGame);
}

void StartScreen::Awake() { VTGameplay::TouchArea::Input.Subscribe({this, &StartScreen::OnTouch}); }

void StartScreen::OnDestroy() { VTGameplay::TouchArea::Input.Unsubscribe({this, &StartScreen::OnTouch}); }

void StartScreen::Start() {
    LevelView* gm = LevelView::Instance();
    m_levelLabel = gm ? gm->LevelLabel() : "LEVEL 1"; // "TRAIN n" on a train level
    if (engine::Text* label = m_levelNumberText.Get()) label->SetText(m_levelLabel);
    m_gameStarted = false;
    ShowWhatTheLevelAsks();
}

void StartScreen::Update() {
    // The level's scene may start after the screen does.
    if (!m_gameStarted) ShowWhatTheLevelAsks();
}

void StartScreen::ShowWhatTheLevelAsks() {
    // A train level hands its train to the game manager as it starts.
    LevelView* gm = LevelView::Existing();
    const bool train = gm && gm->TrainLevelInPlay();
    if (engine::Text* caption = m_captionText.Get()) {
        const std::string& wanted = train ? m_trainCaption : m_truckCaption;
        if (m_captionFontSize <= 0) m_captionFontSize = caption->fontSize();
        if (caption->text() != wanted) {
            caption->SetText(wanted);
            // A long caption is drawn smaller so that it stays on the title's plate.
            caption->SetFontSize(m_captionFontSize);
            const float room = caption->rectTransform()->rect().width;
            while (room > 0.0f && caption->fontSize() > 1 && caption->preferredSize().x > room)
                caption->SetFontSize(caption->fontSize() - 1);
        }
    }
    std::vector<UpgradeButton*> shown;
    for (UpgradeButton* card : gameObject()->GetComponentsInChildren<UpgradeButton>(true)) {
        const bool onSale = !train || gm->UpgradeChangesLevel(card->Type());
        if (card->gameObject()->activeSelf() != onSale) card->gameObject()->SetActive(onSale);
        if (onSale) shown.push_back(card);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        auto* rt = shown[i]->GetComponent<engine::RectTransform>();
        const float x = (static_cast<float>(i) - static_cast<float>(shown.size() - 1) / 2.0f) * m_cardSpacing;
        // A shaking card keeps the place it shakes about.
        if (rt && !shown[i]->IsShaking()) rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
    }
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
