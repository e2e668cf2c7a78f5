#pragma once
#include <cstdint>

#include "core/utils/MulticastEvent.h"
#include "game/economy/UpgradeManager.h"
#include "savedata/SaveStore.h"
#include "savedata/SavedKeys.h"

/// The game's money rules in one place: what a level pays, paying it, the coins a level owes
/// until they are paid, spending on upgrades and collecting a reward. The bank (SimpleBank)
/// holds the balance and announces it; the wallet decides when it changes, and every act that
/// changes it is one transaction: the new balance and whatever goes with it (the coins due
/// cleared, the upgrade level raised, the emptied time bank) reach storage in the same write,
/// at once. Screens show what the wallet says and ask it to act; none of them touches the store.
class Wallet {
public:
    Wallet() = delete;

    /// A quick delivery's factor of a level's coins.
    static constexpr float TIME_BONUS_MULTIPLIER = 2.0f;
    /// The coins a won level owes and has not paid yet: kept from the finish line on, in the
    /// same write as the level advance, and paid at the next start when no screen paid them.
    static inline const VTCore::SaveData::SaveKey<int64_t> COINS_DUE{VTCore::SaveData::SavedKeys::LEVEL_COINS_DUE, 0,
                                                                     VTCore::SaveData::SavePlace::Prefs};

    // --- The balance (the bank's) ---
    static int64_t Money();
    static bool CanAfford(int64_t cost);
    /// Raised with the new balance after every change.
    static VTCore::Utils::MulticastEvent<int64_t>& MoneyChanged();

    // --- What a level pays ---
    /// `share` (0..1) of the track driven times the level's coin value, doubled for a quick
    /// delivery, cut to `lossShare` when the level was lost.
    static int64_t LevelEarnings(bool won, float share, float coinValue, bool bonus, float lossShare);
    /// A quick delivery's second doubling, shown a moment after the first.
    static int64_t AfterBonusDoubling(int64_t amount);
    /// What the level that just ended pays before the second doubling (the vehicle's distance,
    /// the level's coin value, the quick-delivery bonus).
    static int64_t LevelEarningsNow(bool won);
    /// And after it: what the level pays in the end.
    static int64_t FinalLevelEarningsNow(bool won);
    /// What the drive whose truck lost all its cargo would have earned (the truck's share of
    /// the track times the coin value; no bonus, no loss share). Shown, never paid.
    static int64_t EmptyTruckEarningsNow();

    // --- Coins due ---
    /// Keeps `coins` (when above 0) as due, without writing: part of the caller's write.
    static void KeepCoinsDue(int64_t coins);
    /// Keeps `coins` (when above 0) as due and writes it at once.
    static void OweCoins(int64_t coins);
    /// Pays the coins an earlier run kept as due and never paid (the process stopped first),
    /// once; returns the coins paid.
    static int64_t PayCoinsDue();

    // --- Acts ---
    /// Pays a level's `coins` (when above 0) and clears what it kept as due, in one write;
    /// returns the coins paid (0 without a bank).
    static int64_t PayLevel(int64_t coins);
    /// Buys the next level of `type`: pays its price, stores the level and announces it
    /// (UpgradePurchased), in one write. Callers check CanAfford first.
    static void BuyUpgrade(const UpgradeManager& upgrades, UpgradeManager::UpgradeType type);
    /// Pays a collected reward's `coins` (when above 0) with whatever was written before it.
    static void CollectReward(int64_t coins);
};
