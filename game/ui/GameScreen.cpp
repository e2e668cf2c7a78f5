/*
 * Runs the display shown while driving. Start hides the messages and measures the full progress
 * bar, then Update pulls fuel, distance and bonus time from the game manager each frame. The
 * finish messages are separate: the LevelComplete event starts a coroutine that shows them one
 * after the other. The lookups tolerate a missing manager or label, so a scene without them still
 * runs.
 */
#include "game/ui/GameScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/FieldCodec.h"
#include "game/cargo/CargoManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Track.h"
#include "game/vehicles/TruckController.h"

void GameScreen::Reflect(engine::TypeBuilder<GameScreen>& t) {
    t.Base<UI::Screen>()
        .Field("m_fuelBar", &GameScreen::m_fuelBar)
        .Field("m_quickDeliveryText", &GameScreen::m_quickDeliveryText)
        .Field("m_fruitBonusText", &GameScreen::m_fruitBonusText)
        .Field("m_fallenOffText", &GameScreen::m_fallenOffText)
        .Field("m_outOfFuelText", &GameScreen::m_outOfFuelText)
        .Field("m_vignetteImage", &GameScreen::m_vignetteImage)
        .Field("m_progressBar", &GameScreen::m_progressBar)
        .Field("m_levelNumber", &GameScreen::m_levelNumber)
        .Field("m_accelerationText", &GameScreen::m_accelerationText)
        .Field("m_curvatureText", &GameScreen::m_curvatureText)
        .Field("m_cargoTotUpSequence", &GameScreen::m_cargoTotUpSequence)
        .Field("m_showQuickDeliveryText", &GameScreen::m_showQuickDeliveryText)
        .Field("m_bonusTimer", &GameScreen::m_bonusTimer)
        .Field("m_bonusTimerText", &GameScreen::m_bonusTimerText)
        .Field("m_dangerAlpha", &GameScreen::m_dangerAlpha);
}

// Both overloads ignore null, so callers can pass a reference's target without checking that the
// template has that part.
void GameScreen::SetShown(engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}
void GameScreen::SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// Tied to the object's lifetime and undone in OnDestroy with the same object and method, so the
// event cannot call a destroyed screen.
void GameScreen::Awake() { GameplayEvents::LevelComplete.Subscribe({this, &GameScreen::OnLevelComplete}); }

void GameScreen::OnDestroy() { GameplayEvents::LevelComplete.Unsubscribe({this, &GameScreen::OnLevelComplete}); }

void GameScreen::Start() {
    SetShown(m_fallenOffText.Get(), false);
    SetShown(m_quickDeliveryText.Get(), false);
    SetShown(m_fruitBonusText.Get(), false);
    SetShown(m_outOfFuelText.Get(), false);
    SetShown(m_vignetteImage.Get(), false);
    SetShown(m_bonusTimer.Get(), false);
    // Must be read before Update first resizes the bar; a later reading would take a shortened bar
    // for the full width.
    if (engine::RectTransform* bar = m_progressBar.Get()) m_initialProgressBarWidth = bar->rect().width;
    GameManager* gm = GameManager::Existing();
    m_levelLabel = gm ? gm->LevelLabel() : "LEVEL 1"; // "TRAIN n" on a train level
    if (engine::Text* label = m_levelNumber.Get()) label->SetText(m_levelLabel);
}

void GameScreen::DisplayFuelAmount(float fullness) {
    if (FuelBar* bar = m_fuelBar.Get()) bar->Show(fullness);
}

void GameScreen::Update() {
    GameManager* gm = GameManager::Existing();
    DisplayFuelAmount(gm ? gm->FuelTankLevel() : 0.0f);

    // Running dry after the finish does not count, so the message cannot cover a completed
    // delivery.
    const bool outOfFuel = gm && gm->TrainIsOutOfFuel() && !gm->TruckHasFinished();
    SetShown(m_outOfFuelText.Get(), outOfFuel);
    if (outOfFuel) {
        // Repeated every frame while the tank is empty, which also hides a bonus message whose
        // coroutine is still running.
        SetShown(m_quickDeliveryText.Get(), false);
        SetShown(m_fruitBonusText.Get(), false);
    }

    if (engine::RectTransform* bar = m_progressBar.Get()) {
        // The game manager answers for the level's vehicle, truck or train.
        Track* track = Track::Existing();
        const float finish = track ? track->FinishPos() : 0.0f;
        // A missing track or a finish at 0 reads as no progress and avoids a division by zero.
        const float p = gm && finish > 0.0f ? gm->DistanceTrainHasTravelled() / finish : 0.0f;
        // The share runs between the two widths, not from zero: 0 gives the minimum, 1 the full
        // bar, 0.5 the midpoint. The clamp holds the bar at full when the vehicle rolls past the
        // finish.
        const float width =
            MIN_PROGRESS_WIDTH + std::clamp(p, 0.0f, 1.0f) * (m_initialProgressBarWidth - MIN_PROGRESS_WIDTH);
        bar->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::HORIZONTAL, width);
    }

    if (engine::Text* acc = m_accelerationText.Get()) acc->SetText("Acc: 0.00");

    if (engine::GameObject* timer = m_bonusTimer.Get()) {
        // Shown while the quick delivery can still be had, so the player can chase it.
        const float left = gm ? gm->BonusTimeLeft() : -1.0f;
        // Without a manager left is -1, so the first test fails and gm is not dereferenced.
        const bool show = left > 0.0f && !gm->TruckHasFinished() && !gm->TrainIsOutOfFuel();
        SetShown(timer, show);
        if (engine::Text* text = m_bonusTimerText.Get(); text && show) text->SetText(BonusTimerText(left));
    }
}

std::string GameScreen::BonusTimerText(float secondsLeft) {
    // Rounded up, so 0.3 seconds still reads 0:01 and 59.2 reads 1:00; 0:00 appears only when no
    // time is left.
    const int s = std::max(0, static_cast<int>(std::ceil(secondsLeft)));
    const std::string ss = std::to_string(s % 60);
    // The seconds are padded to two digits: 65 gives "QUICK 1:05".
    return "QUICK " + std::to_string(s / 60) + ":" + (ss.size() < 2 ? "0" + ss : ss);
}

void GameScreen::ShowFallenOffText(bool show) {
    SetShown(m_fallenOffText.Get(), show);
    // Hiding the text again does not bring the bonus messages back.
    if (show) {
        SetShown(m_quickDeliveryText.Get(), false);
        SetShown(m_fruitBonusText.Get(), false);
    }
}

void GameScreen::OnLevelComplete() {
    // The event can arrive while this screen is switched off; the messages are then skipped, not
    // postponed.
    if (isActiveAndEnabled()) StartCoroutine(LevelCompleteSequence());
}

void GameScreen::StartQuickDeliverySequence() {
    if (isActiveAndEnabled()) StartCoroutine(QuickDeliverySequence());
}

void GameScreen::StartFruitBonusSequence() {
    if (isActiveAndEnabled()) StartCoroutine(FruitBonusSequence());
}

engine::Coroutine GameScreen::LevelCompleteSequence() {
    // Judged at the finish, on what reaches the station: only fruit earns the fruit bonus.
    CargoManager* cargoAtFinish = CargoManager::Existing();
    // Stored before the first wait, so cargo that leaves the truck during the quick-delivery
    // message does not change the answer.
    const bool fruitAboard = cargoAtFinish && cargoAtFinish->NumberOfFruitInTruck() >= 1;
    GameManager* gm = GameManager::Existing();
    if (gm && gm->IsWithinTimeLimit() && m_showQuickDeliveryText) {
        StartQuickDeliverySequence();
        // The sequence just started runs on its own, so this wait of the same length is what keeps
        // the fruit message from overlapping it. Without a quick delivery the fruit sequence
        // starts at once.
        co_await engine::WaitForSeconds(MESSAGE_SECONDS);
    }
    if (fruitAboard) StartFruitBonusSequence();
    co_await engine::WaitForSeconds(MESSAGE_SECONDS);
}

engine::Coroutine GameScreen::QuickDeliverySequence() {
    SetShown(m_quickDeliveryText.Get(), true);
    co_await engine::WaitForSeconds(MESSAGE_SECONDS);
    // The reference is looked up again after the wait, because the label may have been destroyed
    // in the meantime.
    SetShown(m_quickDeliveryText.Get(), false);
}

engine::Coroutine GameScreen::FruitBonusSequence() {
    // Holds the message back a little, so it ends this much later than MESSAGE_SECONDS after the
    // sequence starts.
    co_await engine::WaitForSeconds(FRUIT_BONUS_DELAY);
    SetShown(m_fruitBonusText.Get(), true);
    co_await engine::WaitForSeconds(MESSAGE_SECONDS);
    SetShown(m_fruitBonusText.Get(), false);
}
