#pragma once
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/TypeBuilder.h"

/// Data asset base of one upgrade: how its price grows, and the level settings the data carries.
class UpgradeScriptable : public engine::ScriptableObject {
public:
    /// Price of level L to L + 1: startingValue at level 1, then
    /// max(0, linearInc * (L - 1) + startingValue * multiplier^(L - 1)).
    struct Cost {
        float startingValue = 0.0f;
        float multiplier = 1.0f;
        float linearInc = 0.0f;
        static void Reflect(engine::TypeBuilder<Cost>& t);
    };
    /// Carried by the data; levels always start at 1 and are not capped.
    struct Upgrade {
        int startingLevel = 1;
        int maxLevel = 0;
        static void Reflect(engine::TypeBuilder<Upgrade>& t);
    };

    static void Reflect(engine::TypeBuilder<UpgradeScriptable>& t);

    Cost cost;
    Upgrade upgradeSettings;
};

class FuelUpgrade : public UpgradeScriptable {
public:
    static void Reflect(engine::TypeBuilder<FuelUpgrade>& t);
    float startingFuelCapacity = 0.0f;
    float fuelIncreaseMulti = 0.0f;
};

class PowerUpgrade : public UpgradeScriptable {
public:
    static void Reflect(engine::TypeBuilder<PowerUpgrade>& t);
    float startingPower = 0.0f;
    float powerIncreaseMulti = 0.0f;
};

class OfflineUpgrade : public UpgradeScriptable {
public:
    static void Reflect(engine::TypeBuilder<OfflineUpgrade>& t);
    int StartOfflineEarningsPerMin = 0;
    int64_t minTimeAway = 0; // milliseconds
    int64_t maxTimeAway = 0; // milliseconds
    float offlineEarningsMultiplier = 0.0f;
};
