#pragma once
#include <string>

#include "core/utils/MonoSingleton.h"
#include "engine/assets/TypeBuilder.h"

/// Upgrade levels and what they buy. This is the reduced form the level flow needs (fuel
/// capacity, engine power, the level's coin value and the while-away check); the priced
/// upgrades with their data assets replace it.
class UpgradeManager : public VTCore::Utils::MonoSingleton<UpgradeManager> {
public:
    /// The value names double as saved sub-keys.
    enum UpgradeType { OFFLINE_EARNINGS = 0, FORMATION = 1, FUEL = 2, POWER = 3 };
    static std::string UpgradeTypeName(UpgradeType type);

    static constexpr int DEFAULT_LEVEL = 1;

    static void Reflect(engine::TypeBuilder<UpgradeManager>& t);

    /// Tank size for a newly spawned truck (the truck keeps its own when that is positive).
    float GetFuelCapacity() const;
    /// Engine power for a newly spawned truck (likewise).
    float GetPowerLevel() const;
    /// Coins a fully driven level pays, by the current level number.
    float GetLevelCoinValue() const;
    /// Share of the earnings paid for a failed level.
    float GetPercentageForLoss() const;
    /// Offers the while-away earnings when the player has been away long enough.
    void WhileYouWereAwayPopupCheck();

    // Content (set in the main scene).
    float m_startingFuelCapacity = 0.0f;
    float m_fuelIncreaseMulti = 0.0f;
    float m_startingPower = 0.0f;
    float m_powerIncreaseMulti = 0.0f;
    float m_levelCoinValueBase = 100.0f;
    float m_levelCoinValueInc = 10.0f;
    float m_percentageWhenLost = 0.5f;
};
