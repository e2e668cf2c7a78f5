/*
 * Describes the upgrade and economy data assets to the type builder, tying each data name to a
 * member and most numbers to a range. The three upgrade types start from the shared base, so each
 * carries a price and level settings beside its own tuning values. EconomySettings stands apart,
 * with no base.
 */
#include "game/economy/UpgradeScriptable.h"

#include "engine/assets/TypeRegistry.h"
#include "game/economy/EconomySettings.h"

// Each Range belongs to the Field named just before it, so a new field must not be slipped in
// between the two.
void UpgradeScriptable::Cost::Reflect(engine::TypeBuilder<Cost>& t) {
    // Prices are money: negative or astronomical ones would turn the bank negative.
    t.Field("startingValue", &Cost::startingValue)
        .Range(0.0, 1.0e9)
        .Field("multiplier", &Cost::multiplier)
        .Range(0.0, 10.0)
        .Field("linearInc", &Cost::linearInc)
        .Range(0.0, 1.0e9);
}

void UpgradeScriptable::Upgrade::Reflect(engine::TypeBuilder<Upgrade>& t) {
    t.Field("startingLevel", &Upgrade::startingLevel)
        .Range(0, 10000)
        .Field("maxLevel", &Upgrade::maxLevel)
        .Range(0, 1000000);
}

// Both members are nested structs whose own Reflect functions above set their limits.
void UpgradeScriptable::Reflect(engine::TypeBuilder<UpgradeScriptable>& t) {
    t.Field("cost", &UpgradeScriptable::cost).Field("upgradeSettings", &UpgradeScriptable::upgradeSettings);
}

void FuelUpgrade::Reflect(engine::TypeBuilder<FuelUpgrade>& t) {
    t.Base<UpgradeScriptable>()
        .Field("startingFuelCapacity", &FuelUpgrade::startingFuelCapacity)
        .Range(0.0, 1.0e6)
        .Field("fuelIncreaseMulti", &FuelUpgrade::fuelIncreaseMulti)
        .Range(0.0, 1.0e5);
}

void PowerUpgrade::Reflect(engine::TypeBuilder<PowerUpgrade>& t) {
    t.Base<UpgradeScriptable>()
        .Field("startingPower", &PowerUpgrade::startingPower)
        .Range(0.0, 1000.0)
        .Field("powerIncreaseMulti", &PowerUpgrade::powerIncreaseMulti)
        .Range(0.0, 1000.0);
}

// The times are in milliseconds: 3.2e10 is about 370 days, more than 32 bits hold, hence the
// int64_t members.
void OfflineUpgrade::Reflect(engine::TypeBuilder<OfflineUpgrade>& t) {
    t.Base<UpgradeScriptable>()
        .Field("StartOfflineEarningsPerMin", &OfflineUpgrade::StartOfflineEarningsPerMin)
        .Range(0.0, 1.0e9)
        .Field("minTimeAway", &OfflineUpgrade::minTimeAway)
        .Range(0.0, 3.2e10)
        .Field("maxTimeAway", &OfflineUpgrade::maxTimeAway)
        .Range(0.0, 3.2e10)
        .Field("offlineEarningsMultiplier", &OfflineUpgrade::offlineEarningsMultiplier)
        .Range(0.0, 1000.0);
}

// percentageWhenLost is a fraction, not a percentage: 0.25 stands for a quarter.
void EconomySettings::Reflect(engine::TypeBuilder<EconomySettings>& t) {
    t.Field("percentageWhenLost", &EconomySettings::percentageWhenLost)
        .Range(0.0, 1.0)
        .Field("levelCoinValueBase", &EconomySettings::levelCoinValueBase)
        .Range(0.0, 1.0e9)
        .Field("levelCoinValueInc", &EconomySettings::levelCoinValueInc)
        .Range(0.0, 1.0e9);
}
