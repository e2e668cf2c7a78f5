#include "game/economy/UpgradeManager.h"

#include "engine/assets/FieldCodec.h"
#include "game/flow/GameManager.h"

void UpgradeManager::Reflect(engine::TypeBuilder<UpgradeManager>& t) {
    t.Field("m_startingFuelCapacity", &UpgradeManager::m_startingFuelCapacity)
        .Field("m_fuelIncreaseMulti", &UpgradeManager::m_fuelIncreaseMulti)
        .Field("m_startingPower", &UpgradeManager::m_startingPower)
        .Field("m_powerIncreaseMulti", &UpgradeManager::m_powerIncreaseMulti)
        .Field("m_levelCoinValueBase", &UpgradeManager::m_levelCoinValueBase)
        .Field("m_levelCoinValueInc", &UpgradeManager::m_levelCoinValueInc)
        .Field("m_percentageWhenLost", &UpgradeManager::m_percentageWhenLost);
}

std::string UpgradeManager::UpgradeTypeName(UpgradeType type) {
    switch (type) {
    case OFFLINE_EARNINGS: return "OFFLINE_EARNINGS";
    case FORMATION: return "FORMATION";
    case FUEL: return "FUEL";
    case POWER: return "POWER";
    }
    return std::to_string(static_cast<int>(type));
}

float UpgradeManager::GetFuelCapacity() const {
    return m_startingFuelCapacity + m_fuelIncreaseMulti * static_cast<float>(DEFAULT_LEVEL);
}

float UpgradeManager::GetPowerLevel() const {
    return m_startingPower + m_powerIncreaseMulti * static_cast<float>(DEFAULT_LEVEL);
}

float UpgradeManager::GetLevelCoinValue() const {
    GameManager* gm = GameManager::Instance();
    int n = gm ? gm->CurrentLevelNum() : 0;
    return m_levelCoinValueBase + m_levelCoinValueInc * static_cast<float>(n - 1);
}

float UpgradeManager::GetPercentageForLoss() const { return m_percentageWhenLost; }

void UpgradeManager::WhileYouWereAwayPopupCheck() {}
