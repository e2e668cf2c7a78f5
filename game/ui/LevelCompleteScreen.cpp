#include "game/ui/LevelCompleteScreen.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"
#include "engine/math/Saturate.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "game/audio/GameSounds.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Track.h"
#include "game/train/Train.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/GameScreenManager.h"
#include "savedata/PlayerPrefsExtension.h"
#include "savedata/SavedKeys.h"
#include "savedata/SimpleBank.h"
#include "savedata/Vantor.h"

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

int64_t LevelCompleteScreen::Earnings(LevelCompleteStatus status, float share, float coinValue, bool bonus,
                                      float lossShare) {
    int64_t amount = engine::Saturate::ToInt32(share * coinValue);
    if (bonus) amount = engine::Saturate::ToInt64(static_cast<float>(amount) * TIME_BONUS_MULTIPLIER);
    if (status == LEVEL_FAIL) amount = engine::Saturate::ToInt32(lossShare * static_cast<float>(amount));
    return amount;
}

int64_t LevelCompleteScreen::EarningsNow(LevelCompleteStatus status) {
    GameManager* gm = GameManager::Instance();
    UpgradeManager* upgrades = UpgradeManager::Instance();
    Track* track = Track::Existing();
    const float finish = track ? track->FinishPos() : 0.0f;
    const float share = finish > 0.0f && gm ? std::clamp(gm->DistanceTrainHasTravelled() / finish, 0.0f, 1.0f) : 0.0f;
    const float coinValue = upgrades ? upgrades->GetLevelCoinValue() : 0.0f;
    const bool bonus = gm && gm->GotTimeBonus();
    return Earnings(status, share, coinValue, bonus, upgrades ? upgrades->GetPercentageForLoss() : 1.0f);
}

void LevelCompleteScreen::SetCoinsDue(int64_t coins) {
    if (coins > 0) VTGameplay::PlayerPrefsExtension::SetLong(VTCore::SaveData::SavedKeys::LEVEL_COINS_DUE, coins);
}

void LevelCompleteScreen::Config(LevelCompleteStatus status) {
    GameManager* gm = GameManager::Instance();
    const bool bonus = gm && gm->GotTimeBonus();
    const int64_t amount = EarningsNow(status);

    engine::GameObject* complete = m_levelCompleteText.Get();
    engine::GameObject* failed = m_levelFailedText.Get();
    engine::GameObject* derailed = m_derailedText.Get();
    Train* train = gm && !gm->GetTruckController() ? gm->GetTrain() : nullptr;
    const bool wentOffTheRails = status == LEVEL_FAIL && train && train->HasFallenOff();
    if (status == LEVEL_FAIL) {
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
    m_configured = true;
    KeepDue();
    if (bonus) StartCoroutine(TimeBonusSequence());
}

std::string LevelCompleteScreen::BonusBadgeText() {
    return "x" + std::to_string(static_cast<int>(QUICK_DELIVERY_FACTOR)) + " QUICK DELIVERY";
}

void LevelCompleteScreen::ShowAmount() {
    const std::string before = m_shownAmount;
    m_shownAmount = "$" + std::to_string(m_moneyEarnt);
    // The amount counting up (the bonus doubling) ticks like the money counter.
    if (!before.empty() && before != m_shownAmount)
        if (GameSounds* sounds = GameSounds::Current()) sounds->PlayCoinTick();
    if (engine::Text* label = m_earningsText.Get()) label->SetText(m_shownAmount);
}

engine::Coroutine LevelCompleteScreen::TimeBonusSequence() {
    if (engine::Animator* animator = m_earningsPanelAnimator.Get()) animator->Play(BONUS_STATE, -1, 0.0f);
    co_await engine::WaitForSeconds(BONUS_DOUBLING_DELAY);
    m_moneyEarnt = AfterBonusDoubling(m_moneyEarnt);
    ShowAmount();
    if (!m_continued) KeepDue();
}

void LevelCompleteScreen::OnContinuePressed() {
    if (m_continued) return;
    m_continued = true;
    // Launched first: the restart replaces this screen, the flight outlives it on the canvas.
    CoinFlight::Launch(m_flyingCoinPrefab, m_coinFlightStart.Get(), CoinFlight::CoinsFor(m_moneyEarnt));
    if (m_levelCompleteStatus == LEVEL_FAIL || m_levelCompleteStatus == LEVEL_COMPLETE)
        GameplayEvents::SendRestartGameEvent();
    PayOutstanding();
    if (GameManager* gm = GameManager::Instance()) gm->LevelCoinsPaid(m_moneyEarnt);
}

void LevelCompleteScreen::PayOutstanding() {
    // What an earlier pause paid is not paid again; a bonus doubling since then is.
    const int64_t due = m_moneyEarnt - m_paid;
    if (due > 0)
        if (VTGameplay::SimpleBank* bank = VTGameplay::SimpleBank::Instance()) {
            bank->AddMoney(due);
            m_paid = m_moneyEarnt;
        }
    engine::PlayerPrefs::DeleteKey(VTCore::SaveData::SavedKeys::LEVEL_COINS_DUE);
    // Written at once: the level number has already moved on, so coins lost in a crash now
    // could never be earned again.
    Vantor::Save();
}

void LevelCompleteScreen::KeepDue() {
    const int64_t due = m_moneyEarnt - m_paid;
    if (due <= 0) return;
    SetCoinsDue(due);
    Vantor::Save();
}

int64_t LevelCompleteScreen::PayCoinsDueFromAnEarlierRun() {
    const char* key = VTCore::SaveData::SavedKeys::LEVEL_COINS_DUE;
    if (!engine::PlayerPrefs::HasKey(key)) return 0;
    VTGameplay::SimpleBank* bank = VTGameplay::SimpleBank::Instance();
    if (!bank) return 0;
    // Text that is not an amount reads as 0: nothing is paid for it.
    const int64_t due = std::max<int64_t>(0, VTGameplay::PlayerPrefsExtension::GetLong(key, 0));
    if (due > 0) {
        engine::Debug::Log("LevelCompleteScreen: paying " + std::to_string(due) +
                           " coins a level-complete screen showed when the game last stopped");
        bank->AddMoney(due);
    }
    engine::PlayerPrefs::DeleteKey(key);
    Vantor::Save();
    return due;
}

void LevelCompleteScreen::OnApplicationPause(bool paused) {
    // The app may never come back from a pause: the screen's coins are paid now.
    if (paused && !m_continued && m_configured) PayOutstanding();
}

void LevelCompleteScreen::OnApplicationQuit() {
    if (!m_continued && m_configured) PayOutstanding();
}

void LevelCompleteScreen::ResetGame() { GameScreenManager::ReplaceScreen(GameScreenManager::START_SCREEN, false); }
