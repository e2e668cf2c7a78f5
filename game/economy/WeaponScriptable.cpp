/*
 * Describes the weapon and army data assets to the type builder, so their fields can be filled
 * from content. WeaponData is a plain struct nested once per hand in WeaponScriptable, and the two
 * upgrade types add their fields to the shared upgrade base.
 */
#include "game/economy/WeaponScriptable.h"

#include "engine/assets/FieldCodec.h"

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

// Unlike the fuel and power fields, these two carry no range.
void ArmyUpgrade::Reflect(engine::TypeBuilder<ArmyUpgrade>& t) {
    t.Base<UpgradeScriptable>()
        .Field("startingArmySize", &ArmyUpgrade::startingArmySize)
        .Field("armyIncreaseMulti", &ArmyUpgrade::armyIncreaseMulti);
}
