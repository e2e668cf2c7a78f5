#pragma once
#include <cstdint>
#include <string>

#include "core/utils/MonoSingleton.h"
#include "engine/assets/TypeBuilder.h"
#include "game/flow/UpgradeType.h"
#include "savedata/SaveStore.h"

class FuelUpgrade;
class PowerUpgrade;
class OfflineUpgrade;
class EconomySettings;

/// Upgrade levels, their prices and what they buy, and the coin value of a level. Tuning values
/// live in the data assets; levels live in the save store ("upgrade_level", sub-key the type's
/// name, default 1) and are read afresh by every query.
class UpgradeManager : public VTCore::Utils::MonoSingleton<UpgradeManager> {
public:
    /// The flow's type, under the name callers and content have always used
    /// (UpgradeManager::FUEL, UpgradeManager::UpgradeType::FUEL).
    using UpgradeType = ::UpgradeType;
    using enum ::UpgradeType;
    static std::string UpgradeTypeName(UpgradeType type) { return ::UpgradeTypeName(type); }

    static constexpr int DEFAULT_LEVEL = 1;
    static constexpr int MAX_FORMATIONS = 5;
    static constexpr const char* LEVEL_KEY = "upgrade_level";
    /// Time away not yet paid out (milliseconds, "BUCKET_UPGRADES").
    static constexpr const char* TIME_BANK_KEY = "time_bank";
    /// The use statistics' stamp of the last pause (milliseconds since the Unix epoch).
    static constexpr const char* SESSION_FINISHED_KEY = "stats_session_finished_time_stamp";
    static constexpr VTCore::SaveData::SaveKey<int> LEVEL{LEVEL_KEY, DEFAULT_LEVEL};
    static constexpr VTCore::SaveData::SaveKey<int64_t> TIME_BANK{TIME_BANK_KEY, 0};
    static constexpr VTCore::SaveData::SaveKey<int64_t> SESSION_FINISHED{SESSION_FINISHED_KEY, 0};

    /// The UpgradeType names as content writes them ("FUEL").
    static void RegisterEnums();

    static void Reflect(engine::TypeBuilder<UpgradeManager>& t);
    void Init() override;

    int GetLevel(UpgradeType type) const;
    /// Price of the next level, truncated toward zero.
    int64_t GetCost(UpgradeType type) const;
    bool CanAfford(UpgradeType type) const;
    /// Buys the next level. Call only when CanAfford(type) is true.
    void Upgrade(UpgradeType type);

    /// Tank size for a newly spawned truck (the truck keeps its own when that is positive).
    float GetFuelCapacity() const;
    /// Engine power for a newly spawned truck (likewise).
    float GetPowerLevel() const;
    /// The same at a given upgrade level.
    float FuelCapacityAt(int level) const;
    float PowerAt(int level) const;
    int GetEarningsPerMinute() const;
    /// Coins a fully driven level pays, by the current level number.
    float GetLevelCoinValue() const;
    /// Share of the earnings paid for a failed level.
    float GetPercentageForLoss() const;
    /// Adds the time since the last pause stamp to the time bank, offers the whole minutes
    /// banked (capped) at the offline rate in the while-away pop-up when the bank is above the
    /// minimum time away, and empties the bank and deletes the stamp in every case. The clock
    /// is VTCore::Utils::TimeUtils' (the wall clock unless a test sets one).
    void WhileYouWereAwayPopupCheck();
    /// The banked time away, in milliseconds.
    int64_t GetTimeBank() const;
    /// Stores 0 as the time bank and deletes the pause stamp.
    void ResetTimeBank();
    /// Resumed: runs the while-away check.
    void OnApplicationPause(bool pause) override;
    int NumWhileAwayPopupsShowing() const { return m_numWhileAwayPopupsShowing; }

    /// The price formula on its own (single-precision, as the prices have always been computed).
    static int64_t PriceAt(float startingValue, float multiplier, float linearInc, int level);

    FuelUpgrade* m_fuelUpgrade = nullptr;
    PowerUpgrade* m_powerUpgrade = nullptr;
    OfflineUpgrade* m_offlineUpgrade = nullptr;
    EconomySettings* m_economySettings = nullptr;
    int m_numWhileAwayPopupsShowing = 0;

private:
    void CheckTimeBank();
    void WhileYouWereAwayCheck();
    void OnWhileYouWereAwayClosed();
};
