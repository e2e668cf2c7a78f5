/*
 * Works out what a level pays and moves coins between the bank and the save store. The earnings
 * functions only calculate; the paying and buying functions change the balance and stored keys
 * first and commit last, so both reach storage together. Coins due are kept at a win, then cleared
 * either by paying the level or by the payment at the next start.
 */
#include "game/economy/Wallet.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/math/Saturate.h"
#include "engine/runtime/Log.h"
#include "game/flow/LevelView.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Track.h"
#include "savedata/SimpleBank.h"

using VTCore::SaveData::SaveStore;
using VTGameplay::SimpleBank;

int64_t Wallet::Money() {
    SimpleBank* bank = SimpleBank::Instance();
    return bank ? bank->Money() : 0;
}

// Without a bank nothing is affordable, not even a cost of 0.
bool Wallet::CanAfford(int64_t cost) {
    SimpleBank* bank = SimpleBank::Instance();
    return bank && bank->CanAfford(cost);
}

VTCore::Utils::RunEvent<int64_t>& Wallet::MoneyChanged() { return SimpleBank::MoneyValueChanged; }

// The amount is made whole after each step, in this order. With share 0.5 and coin value 300 it is
// 150, a bonus makes it 300, and a loss share of 0.25 leaves 75.
int64_t Wallet::LevelEarnings(bool won, float share, float coinValue, bool bonus, float lossShare) {
    int64_t amount = engine::Saturate::ToInt32(share * coinValue);
    if (bonus) amount = engine::Saturate::ToInt64(static_cast<float>(amount) * TIME_BONUS_MULTIPLIER);
    if (!won) amount = engine::Saturate::ToInt32(lossShare * static_cast<float>(amount));
    return amount;
}

// The saturating add stops at the largest int64_t instead of wrapping to a negative amount.
int64_t Wallet::AfterBonusDoubling(int64_t amount) { return engine::Saturate::Add<int64_t>(amount, amount); }

int64_t Wallet::LevelEarningsNow(bool won) {
    LevelView* gm = LevelView::Instance();
    UpgradeManager* upgrades = UpgradeManager::Instance();
    Track* track = Track::Existing();
    const float finish = track ? track->FinishPos() : 0.0f;
    // A missing track or a finish at 0 gives share 0 and avoids dividing by zero; the clamp keeps
    // a vehicle past the line at 1.
    const float share = finish > 0.0f && gm ? std::clamp(gm->DistanceTrainHasTravelled() / finish, 0.0f, 1.0f) : 0.0f;
    const float coinValue = upgrades ? upgrades->GetLevelCoinValue() : 0.0f;
    const bool bonus = gm && gm->GotTimeBonus();
    return LevelEarnings(won, share, coinValue, bonus, upgrades ? upgrades->GetPercentageForLoss() : 1.0f);
}

// With the bonus the level pays four times its base: 150 becomes 300 in LevelEarningsNow and 600
// here.
int64_t Wallet::FinalLevelEarningsNow(bool won) {
    const LevelView* gm = LevelView::Existing();
    const int64_t amount = LevelEarningsNow(won);
    return gm && gm->GotTimeBonus() ? AfterBonusDoubling(amount) : amount;
}

int64_t Wallet::EmptyTruckEarningsNow() {
    LevelView* gm = LevelView::Instance();
    UpgradeManager* upgrades = UpgradeManager::Instance();
    // The truck's distance: the empty container ends a truck level only.
    const bool truck = gm && gm->GetTruckController();
    Track* track = Track::Existing();
    const float finish = track ? track->FinishPos() : 0.0f;
    const float share =
        finish > 0.0f && truck ? std::clamp(gm->DistanceTrainHasTravelled() / finish, 0.0f, 1.0f) : 0.0f;
    return engine::Saturate::ToInt32(share * (upgrades ? upgrades->GetLevelCoinValue() : 0.0f));
}

// Zero or less leaves an amount already kept untouched.
void Wallet::KeepCoinsDue(int64_t coins) {
    if (coins > 0) SaveStore::Set(COINS_DUE, coins);
}

void Wallet::OweCoins(int64_t coins) {
    if (coins <= 0) return;
    KeepCoinsDue(coins);
    SaveStore::Commit();
}

int64_t Wallet::PayCoinsDue() {
    if (!SaveStore::Has(COINS_DUE)) return 0;
    SimpleBank* bank = SimpleBank::Instance();
    // Leaves before the delete below, so the debt stays stored for a later start.
    if (!bank) return 0;
    // Text that is not an amount reads as 0: nothing is paid for it.
    const int64_t due = std::max<int64_t>(0, SaveStore::Get(COINS_DUE));
    if (due > 0) {
        engine::Debug::Log("Wallet: paying " + std::to_string(due) +
                           " coins a level-complete screen showed when the game last stopped");
        bank->AddMoney(due);
    }
    // Removed even when the amount read was 0, so a useless entry is not met again.
    SaveStore::Delete(COINS_DUE);
    SaveStore::Commit();
    return due;
}

int64_t Wallet::PayLevel(int64_t coins) {
    int64_t paid = 0;
    if (coins > 0)
        if (SimpleBank* bank = SimpleBank::Instance()) {
            bank->AddMoney(coins);
            paid = coins;
        }
    // Cleared even if nothing was paid, so the next start does not pay this level.
    SaveStore::Delete(COINS_DUE);
    // Written at once: the level number has already moved on, so coins lost in a crash now
    // could never be earned again.
    SaveStore::Commit();
    return paid;
}

void Wallet::BuyUpgrade(const UpgradeManager& upgrades, UpgradeManager::UpgradeType type) {
    const int level = upgrades.GetLevel(type);
    // Read before the new level is stored, because the price follows the stored level: at level 3
    // this is the price of going to 4.
    const int64_t price = upgrades.GetCost(type);
    if (SimpleBank* bank = SimpleBank::Instance()) bank->Purchase(price);
    // Stays at INT_MAX, since adding 1 there would overflow.
    const int next = level < INT_MAX ? level + 1 : INT_MAX;
    SaveStore::Set(UpgradeManager::LEVEL, next, UpgradeManager::UpgradeTypeName(type));
    // Sent after the level is stored, so a listener that asks for the new power or capacity gets
    // the raised value.
    GameplayEvents::SendUpgraded(type, next);
    // The coins paid and the level bought reach storage together, at once.
    SaveStore::Commit();
}

void Wallet::CollectReward(int64_t coins) {
    if (coins > 0)
        if (SimpleBank* bank = SimpleBank::Instance()) bank->AddMoney(coins);
    // Written at once with the emptied time bank, so a crash neither loses the coins nor offers
    // them again.
    SaveStore::Commit();
}
