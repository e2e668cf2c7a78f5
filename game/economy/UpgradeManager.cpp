/*
 * Turns saved upgrade levels into prices, tank size, engine power and earnings, and pays for time
 * spent away. The figures are worked out on each call from the saved level and the matching asset,
 * so a purchase shows at the next call. Returning from a pause runs the time bank: the time away
 * is deposited, offered in a pop-up that pauses the game, and then wiped.
 * m_numWhileAwayPopupsShowing links each pop-up to its close callback, so that the game resumes
 * with the last one.
 */
#include "game/economy/UpgradeManager.h"

#include <climits>
#include <cmath>

#include "core/CoreAccess.h"
#include "core/ServiceHub.h"
#include "core/utils/TimeUtils.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/math/Saturate.h"
#include "game/economy/EconomySettings.h"
#include "game/economy/OfflineEarningsScreen.h"
#include "game/economy/TimeBank.h"
#include "game/economy/UpgradeScriptable.h"
#include "game/economy/Wallet.h"
#include "game/flow/LevelView.h"
#include "game/flow/GameplayEvents.h"
#include "savedata/SavedKeys.h"

void UpgradeManager::Reflect(engine::TypeBuilder<UpgradeManager>& t) {
    t.Field("m_fuelUpgrade", &UpgradeManager::m_fuelUpgrade)
        .Required("every vehicle's tank and the fuel card's price come from it")
        .Field("m_powerUpgrade", &UpgradeManager::m_powerUpgrade)
        .Required("every vehicle's engine power and the power card's price come from it")
        .Field("m_offlineUpgrade", &UpgradeManager::m_offlineUpgrade)
        .Required("the offline earnings and their card's price come from it")
        .Field("m_economySettings", &UpgradeManager::m_economySettings)
        .Required("the coins a level pays come from it");
}

void UpgradeManager::Init() { m_numWhileAwayPopupsShowing = 0; }

void UpgradeManager::RegisterEnums() {
    engine::TypeRegistry::RegisterEnum<UpgradeType>(
        {{"OFFLINE_EARNINGS", OFFLINE_EARNINGS}, {"FORMATION", FORMATION}, {"FUEL", FUEL}, {"POWER", POWER}},
        "UpgradeType");
}

int UpgradeManager::GetLevel(UpgradeType type) const {
    return VTCore::SaveData::SaveStore::Get(LEVEL, UpgradeTypeName(type));
}

int64_t UpgradeManager::PriceAt(float s, float m, float inc, int level) {
    // The first level costs the starting value itself, cut to whole coins.
    if (level == 1) return static_cast<int64_t>(s);
    const float steps = static_cast<float>(static_cast<int64_t>(level) - 1);
    // A linear part plus a compounding one: s 100, m 1.5 and inc 10 at level 3 make 2 steps, so 20
    // + 225 = 245.
    float price = inc * steps + s * std::pow(m, steps);
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up as
    // 0.
    if (!(price > 0.0f)) return 0;
    // Beyond what a long can hold the price is simply out of reach.
    if (price >= 9.2e18f) return INT64_MAX;
    return static_cast<int64_t>(price);
}

int64_t UpgradeManager::GetCost(UpgradeType type) const {
    const UpgradeScriptable* asset = nullptr;
    switch (type) {
    case OFFLINE_EARNINGS: asset = m_offlineUpgrade; break;
    case FUEL: asset = m_fuelUpgrade; break;
    case POWER: asset = m_powerUpgrade; break;
    // Has no asset of its own; these arguments make the price 0 at every level.
    case FORMATION: return PriceAt(0.0f, 1.0f, 0.0f, GetLevel(type));
    }
    if (!asset) return 0;
    return PriceAt(asset->cost.startingValue, asset->cost.multiplier, asset->cost.linearInc, GetLevel(type));
}

bool UpgradeManager::CanAfford(UpgradeType type) const { return Wallet::CanAfford(GetCost(type)); }

void UpgradeManager::Upgrade(UpgradeType type) { Wallet::BuyUpgrade(*this, type); }

float UpgradeManager::GetFuelCapacity() const { return FuelCapacityAt(GetLevel(FUEL)); }

float UpgradeManager::GetPowerLevel() const { return PowerAt(GetLevel(POWER)); }

float UpgradeManager::FuelCapacityAt(int level) const {
    if (!m_fuelUpgrade) return 0.0f;
    // Multiplies by the level itself, not by level minus one as prices do: a start of 50 and an
    // increase of 10 give 60 at level 1. PowerAt follows the same pattern.
    return m_fuelUpgrade->startingFuelCapacity + m_fuelUpgrade->fuelIncreaseMulti * static_cast<float>(level);
}

float UpgradeManager::PowerAt(int level) const {
    if (!m_powerUpgrade) return 0.0f;
    return m_powerUpgrade->startingPower + m_powerUpgrade->powerIncreaseMulti * static_cast<float>(level);
}

int UpgradeManager::GetEarningsPerMinute() const {
    if (!m_offlineUpgrade) return 0;
    // Widened before subtracting so that even the lowest int cannot overflow. A start of 5 and a
    // multiplier of 2 at level 4 give 5 + 6 = 11; the saturating sum stops at the int range
    // instead of wrapping.
    const float steps = static_cast<float>(static_cast<int64_t>(GetLevel(OFFLINE_EARNINGS)) - 1);
    return engine::Saturate::Add(m_offlineUpgrade->StartOfflineEarningsPerMin,
                                 engine::Saturate::ToInt32(m_offlineUpgrade->offlineEarningsMultiplier * steps));
}

float UpgradeManager::GetLevelCoinValue() const {
    // The game manager's level number is the saved one; read it directly when there is none.
    int n = LevelView::HasInstance() ? LevelView::Instance()->CurrentLevelNum()
                                     : VTCore::SaveData::SaveStore::Get(VTCore::SaveData::SavedKeys::LEVEL_NUM_KEY);
    float base = m_economySettings ? m_economySettings->levelCoinValueBase : 100.0f;
    float inc = m_economySettings ? m_economySettings->levelCoinValueInc : 10.0f;
    // Level 1 is worth the base alone; with the fallback values level 3 gives 100 + 10 * 2 = 120.
    return base + inc * static_cast<float>(static_cast<int64_t>(n) - 1);
}

float UpgradeManager::GetPercentageForLoss() const {
    return m_economySettings ? m_economySettings->percentageWhenLost : 0.5f;
}

// ---------------------------------------------------------------- time bank

void UpgradeManager::OnApplicationPause(bool pause) {
    // Acts on the return only; going into the pause does nothing here.
    if (!pause) WhileYouWereAwayPopupCheck();
}

void UpgradeManager::WhileYouWereAwayPopupCheck() {
    // The order matters: the deposit must be in the bank before the check reads it, and the reset
    // comes last. An open pop-up is unaffected by the reset because it already holds its own
    // amount.
    CheckTimeBank();
    WhileYouWereAwayCheck();
    // Time away below the thresholds is dropped, not carried over.
    ResetTimeBank();
}

int64_t UpgradeManager::GetTimeBank() const { return VTCore::SaveData::SaveStore::Get(TIME_BANK); }

void UpgradeManager::ResetTimeBank() {
    VTCore::SaveData::SaveStore::Set(TIME_BANK, 0);
    VTCore::SaveData::SaveStore::Delete(SESSION_FINISHED);
}

void UpgradeManager::CheckTimeBank() {
    VTCore::CoreAccess* core = VTCore::ServiceHub::Instance().Core();
    if (!core) return;
    const int64_t now = VTCore::Utils::TimeUtils::GetEpochTimeMills();
    VTCore::UseStatsManager* stats = core->GetUseStats();
    // Without a stats manager the stamp is 0, which TimeAway treats as no time away.
    const int64_t last = stats ? stats->GetLastSessionFinishedTimeStamp() : 0;
    // A stamp in the future (the clock went back) gives no time away.
    const int64_t away = TimeBank::TimeAway(now, last);
    if (away < 1) return;
    // Adds to what the bank already holds rather than replacing it.
    VTCore::SaveData::SaveStore::Set(TIME_BANK, TimeBank::Deposit(GetTimeBank(), away));
}

void UpgradeManager::WhileYouWereAwayCheck() {
    if (!m_offlineUpgrade) return;
    const int64_t minutes =
        TimeBank::PayableMinutes(GetTimeBank(), m_offlineUpgrade->minTimeAway, m_offlineUpgrade->maxTimeAway);
    if (minutes < 1) return;
    // Counted and paused before the pop-up is requested, so the failure path below can undo both
    // through the ordinary close handler.
    ++m_numWhileAwayPopupsShowing;
    GameplayEvents::SendPausedEvent(true);
    // The callback may run after this manager is gone, so it holds a weak reference and checks it
    // before the call.
    engine::Ref<UpgradeManager> self(this);
    OfflineEarningsScreen* popup =
        VTCore::UI::PopUpBase::ShowPopup<OfflineEarningsScreen>(OfflineEarningsScreen::PREFAB_PATH, [self] {
            if (UpgradeManager* manager = self.Get()) manager->OnWhileYouWereAwayClosed();
        });
    if (!popup) {
        // Without its pop-up nothing could ever close it: the game would stay paused.
        OnWhileYouWereAwayClosed();
        return;
    }
    popup->Configure(TimeBank::Amount(minutes, GetEarningsPerMinute()));
}

void UpgradeManager::OnWhileYouWereAwayClosed() {
    const int before = m_numWhileAwayPopupsShowing;
    if (m_numWhileAwayPopupsShowing > 0) --m_numWhileAwayPopupsShowing;
    // Resumes only on the step from 1 to 0: with two pop-ups open the first close leaves the game
    // paused. A stray call at 0 neither lowers the count nor sends an event.
    if (before == 1) GameplayEvents::SendPausedEvent(false);
}
