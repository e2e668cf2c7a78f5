#pragma once
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/TypeBuilder.h"

/// Data asset of the level economy: what a level is worth and what a lost level pays.
class EconomySettings : public engine::ScriptableObject {
public:
    static void Reflect(engine::TypeBuilder<EconomySettings>& t);
    float percentageWhenLost = 0.5f;
    float levelCoinValueBase = 100.0f;
    float levelCoinValueInc = 10.0f;
};
