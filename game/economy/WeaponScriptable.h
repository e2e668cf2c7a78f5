#pragma once
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/TypeBuilder.h"
#include "game/economy/UpgradeScriptable.h"

// Data asset types the project carries for weapons and an army. No code of the game reads
// them; they exist so that content using them still loads.

struct WeaponData {
    engine::Prefab weaponObject;
    std::string weaponSprite;
    static void Reflect(engine::TypeBuilder<WeaponData>& t);
};

class WeaponScriptable : public engine::ScriptableObject {
public:
    static void Reflect(engine::TypeBuilder<WeaponScriptable>& t);
    WeaponData leftHandWeapon;
    WeaponData rightHandWeapon;
    bool isTwoHanded = false;
    float damage = 20.0f;
    float health = 100.0f;
};

class WeaponUpgrade : public UpgradeScriptable {
public:
    static void Reflect(engine::TypeBuilder<WeaponUpgrade>& t);
    std::vector<WeaponScriptable*> weaponOrder;
};

class ArmyUpgrade : public UpgradeScriptable {
public:
    static void Reflect(engine::TypeBuilder<ArmyUpgrade>& t);
    int startingArmySize = 0;
    int armyIncreaseMulti = 0;
};
