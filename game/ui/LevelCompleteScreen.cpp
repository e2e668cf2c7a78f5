#include "game/ui/LevelCompleteScreen.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"

#include "game/economy/UpgradeManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Track.h"
#include "game/train/Train.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/GameScreenManager.h"
#include "savedata/SimpleBank.h"

void LevelCompleteScreen::Reflect(engine::TypeBuilder<LevelCompleteScreen>& t) {
    t.Base<UI::Screen>()
        .Field("m_levelCompleteText", &LevelCompleteScreen::m_levelCompleteText)
        .Field("m_levelFailedText", &LevelCompleteScreen::m_levelFailedText)
        .Field("m_earningsText", &LevelCompleteScreen::m_earningsText)
        .Field("m_earningsPanelAnimator", &LevelCompleteScreen::m_earningsPanelAnimator)
        .Field("m_derailedText", &LevelCompleteScreen::m_derailedText)
        .Field("m_bonusText", &LevelCompleteScreen::m_bonusText)
        .Field("m_flyingCoinPrefab", &LevelCompleteScreen::m_flyingCoinPrefab)
        .Field("m_coinFlightStart", &LevelCompleteScreen::m_coinFlightStart)
        .Method("OnContinuePressed", &LevelCompleteScreen::OnContinuePressed)
        .Method("ResetGame", &LevelCompleteScreen::ResetGame);
}

void LevelCompleteScreen::Config(LevelCompleteStatus status) {
    GameManager* gm = GameManager::Instance();
    UpgradeManager* upgrades = UpgradeManager::Instance();
    Track* track = Track::HasInstance() ? Track::Instance() : nullptr;
    const float finish = track ? track->FinishPos() : 0.0f;
    const float share = finish > 0.0f && gm ? std::clamp(gm->DistanceTrainHasTravelled() / finish, 0.0f, 1.0f) : 0.0f;
    const float coinValue = upgrades ? upgrades->GetLevelCoinValue() : 0.0f;
    int64_t amount = static_cast<int32_t>(share * coinValue);
    const bool bonus = gm && gm->GotTimeBonus();
    if (bonus) amount = static_cast<int64_t>(static_cast<float>(amount) * TIME_BONUS_MULTIPLIER);

    engine::GameObject* complete = m_levelCompleteText.Get();
    engine::GameObject* failed = m_levelFailedText.Get();
    engine::GameObject* derailed = m_derailedText.Get();
    Train* train = gm && !gm->GetTruckController() ? gm->GetTrain() : nullptr;
    const bool wentOffTheRails = status == LEVEL_FAIL && train && train->HasFallenOff();
    if (status == LEVEL_FAIL) {
        if (upgrades) amount = static_cast<int32_t>(upgrades->GetPercentageForLoss() * static_cast<float>(amount));
        if (complete) complete->SetActive(false);
        // A level lost by running dry shows neither caption; a derailment shows its own reason.
        if (failed) failed->SetActive(!(gm && gm->TrainIsOutOfFuel()) && !(wentOffTheRails && derailed));
    } else {
        if (complete) complete->SetActive(true);
        if (failed) failed->SetActive(false);
    }
    if (derailed) derailed->SetActive(wentOffTheRails);
    if (engine::Text* badge = m_bonusText.Get()) badge->SetText(BonusBadgeText());
    m_moneyEarnt = amount;
    ShowAmount();
    m_levelCompleteStatus = status;
    if (bonus) StartCoroutine(TimeBonusSequence());
}

std::string LevelCompleteScreen::BonusBadgeText() {
    return "x" + std::to_string(static_cast<int>(QUICK_DELIVERY_FACTOR)) + " QUICK DELIVERY";
}

void LevelCompleteScreen::ShowAmount() {
    m_shownAmount = "$" + std::to_string(m_moneyEarnt);
    if (engine::Text* label = m_earningsText.Get()) label->SetText(m_shownAmount);
}

engine::Coroutine LevelCompleteScreen::TimeBonusSequence() {
    if (engine::Animator* animator = m_earningsPanelAnimator.Get()) animator->Play(BONUS_STATE, -1, 0.0f);
    co_await engine::WaitForSeconds(BONUS_DOUBLING_DELAY);
    m_moneyEarnt *= 2;
    ShowAmount();
}

void LevelCompleteScreen::OnContinuePressed() {
    if (m_continued) return;
    m_continued = true;
    // Launched first: the restart replaces this screen, the flight outlives it on the canvas.
    CoinFlight::Launch(m_flyingCoinPrefab, m_coinFlightStart.Get(), CoinFlight::CoinsFor(m_moneyEarnt));
    if (m_levelCompleteStatus == LEVEL_FAIL || m_levelCompleteStatus == LEVEL_COMPLETE)
        GameplayEvents::SendRestartGameEvent();
    if (VTGameplay::SimpleBank* bank = VTGameplay::SimpleBank::Instance()) bank->AddMoney(m_moneyEarnt);
    if (GameManager* gm = GameManager::Instance()) gm->LevelCoinsPaid(m_moneyEarnt);
}

void LevelCompleteScreen::ResetGame() { GameScreenManager::ReplaceScreen(GameScreenManager::START_SCREEN, false); }
