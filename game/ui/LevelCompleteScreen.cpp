#include "game/ui/LevelCompleteScreen.h"

#include <algorithm>

#include "game/economy/UpgradeManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Track.h"
#include "game/ui/GameScreenManager.h"
#include "savedata/SimpleBank.h"

void LevelCompleteScreen::Reflect(engine::TypeBuilder<LevelCompleteScreen>& t) { t.Base<UI::Screen>(); }

void LevelCompleteScreen::Config(LevelCompleteStatus status) {
    GameManager* gm = GameManager::Instance();
    UpgradeManager* upgrades = UpgradeManager::Instance();
    Track* track = Track::HasInstance() ? Track::Instance() : nullptr;
    float finish = track ? track->FinishPos() : 0.0f;
    float share = finish > 0.0f && gm ? std::clamp(gm->DistanceTrainHasTravelled() / finish, 0.0f, 1.0f) : 0.0f;
    float coinValue = upgrades ? upgrades->GetLevelCoinValue() : 0.0f;
    int64_t amount = static_cast<int32_t>(share * coinValue);
    bool bonus = gm && gm->GotTimeBonus();
    if (bonus) amount = static_cast<int64_t>(static_cast<float>(amount) * TIME_BONUS_MULTIPLIER);
    if (status == LEVEL_FAIL && upgrades)
        amount = static_cast<int32_t>(upgrades->GetPercentageForLoss() * static_cast<float>(amount));
    m_moneyEarnt = amount;
    ShowAmount();
    m_levelCompleteStatus = status;
    m_configured = true;
    if (bonus) StartCoroutine(TimeBonusSequence());
}

void LevelCompleteScreen::ShowAmount() { m_earningsText = "$" + std::to_string(m_moneyEarnt); }

engine::Coroutine LevelCompleteScreen::TimeBonusSequence() {
    co_await engine::WaitForSeconds(1.0f);
    m_moneyEarnt *= 2;
    ShowAmount();
}

void LevelCompleteScreen::OnContinuePressed() {
    if (m_configured) GameplayEvents::SendRestartGameEvent();
    if (VTGameplay::SimpleBank* bank = VTGameplay::SimpleBank::Instance()) bank->AddMoney(m_moneyEarnt);
    if (GameManager* gm = GameManager::Instance()) gm->LevelCoinsPaid(m_moneyEarnt);
}

void LevelCompleteScreen::ResetGame() { GameScreenManager::ReplaceScreen(GameScreenManager::START_SCREEN, false); }
