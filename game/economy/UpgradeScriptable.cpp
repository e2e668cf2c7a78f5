#include "game/economy/UpgradeScriptable.h"

#include "engine/assets/TypeRegistry.h"
#include "game/economy/EconomySettings.h"
#include "game/economy/WeaponScriptable.h"

void UpgradeScriptable::Cost::Reflect(engine::TypeBuilder<Cost>& t) {
    t.Field("startingValue", &Cost::startingValue)
        .Field("multiplier", &Cost::multiplier)
        .Field("linearInc", &Cost::linearInc);
}

void UpgradeScriptable::Upgrade::Reflect(engine::TypeBuilder<Upgrade>& t) {
    t.Field("startingLevel", &Upgrade::startingLevel).Field("maxLevel", &Upgrade::maxLevel);
}

void UpgradeScriptable::Reflect(engine::TypeBuilder<UpgradeScriptable>& t) {
    t.Field("cost", &UpgradeScriptable::cost).Field("upgradeSettings", &UpgradeScriptable::upgradeSettings);
}

void FuelUpgrade::Reflect(engine::TypeBuilder<FuelUpgrade>& t) {
    t.Base<UpgradeScriptable>()
        .Field("startingFuelCapacity", &FuelUpgrade::startingFuelCapacity)
        .Field("fuelIncreaseMulti", &FuelUpgrade::fuelIncreaseMulti);
}

void PowerUpgrade::Reflect(engine::TypeBuilder<PowerUpgrade>& t) {
    t.Base<UpgradeScriptable>()
        .Field("startingPower", &PowerUpgrade::startingPower)
        .Field("powerIncreaseMulti", &PowerUpgrade::powerIncreaseMulti);
}

void OfflineUpgrade::Reflect(engine::TypeBuilder<OfflineUpgrade>& t) {
    t.Base<UpgradeScriptable>()
        .Field("StartOfflineEarningsPerMin", &OfflineUpgrade::StartOfflineEarningsPerMin)
        .Field("minTimeAway", &OfflineUpgrade::minTimeAway)
        .Field("maxTimeAway", &OfflineUpgrade::maxTimeAway)
        .Field("offlineEarningsMultiplier", &OfflineUpgrade::offlineEarningsMultiplier);
}

void EconomySettings::Reflect(engine::TypeBuilder<EconomySettings>& t) {
    t.Field("percentageWhenLost", &EconomySettings::percentageWhenLost)
        .Field("levelCoinValueBase", &EconomySettings::levelCoinValueBase)
        .Field("levelCoinValueInc", &EconomySettings::levelCoinValueInc);
}

void WeaponData::Reflect(engine::TypeBuilder<WeaponData>& t) {
    t.Field("weaponObject", &WeaponData::weaponObject).Field("weaponSprite", &WeaponData::weaponSprite);
}

void WeaponScriptable::Reflect(engine::TypeBuilder<WeaponScriptable>& t) {
    t.Field("leftHandWeapon", &WeaponScriptable::leftHandWeapon)
        .Field("rightHandWeapon", &WeaponScriptable::rightHandWeapon)
        .Field("isTwoHanded", &WeaponScriptable::isTwoHanded)
        .Field("damage", &WeaponScriptable::damage)
        .Field("health", &WeaponScriptable::health);
}

void WeaponUpgrade::Reflect(engine::TypeBuilder<WeaponUpgrade>& t) {
    t.Base<UpgradeScriptable>().Field("weaponOrder", &WeaponUpgrade::weaponOrder);
}

void ArmyUpgrade::Reflect(engine::TypeBuilder<ArmyUpgrade>& t) {
    t.Base<UpgradeScriptable>()
        .Field("startingArmySize", &ArmyUpgrade::startingArmySize)
        .Field("armyIncreaseMulti", &ArmyUpgrade::armyIncreaseMulti);
}
