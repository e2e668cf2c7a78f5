/*
 * Turns the fuel and power levels into looks along two paths: Apply sets parts, tank scale and
 * paint whenever the levels are read, while Update sets the flame rate each frame from the truck's
 * state. Refresh feeds Apply with the saved levels, at the first run and on each purchase. Apply
 * also keeps the power level, which Update compares with the flame threshold. The purchase
 * subscription lasts from Awake to OnDestroy.
 */
#include "game/vehicles/TruckUpgradeLook.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"
#include "game/flow/GameplayEvents.h"
#include "game/vehicles/TruckController.h"

void TruckUpgradeLook::Part::Reflect(engine::TypeBuilder<Part>& t) {
    t.Field("m_type", &Part::m_type).Field("m_fromLevel", &Part::m_fromLevel).Field("m_part", &Part::m_part);
}

void TruckUpgradeLook::Reflect(engine::TypeBuilder<TruckUpgradeLook>& t) {
    t.Field("m_parts", &TruckUpgradeLook::m_parts)
        .Field("m_fuelTank", &TruckUpgradeLook::m_fuelTank)
        .Field("m_fuelTankGrowthPerLevel", &TruckUpgradeLook::m_fuelTankGrowthPerLevel)
        .Field("m_fuelTankMaxGrowth", &TruckUpgradeLook::m_fuelTankMaxGrowth)
        .Field("m_paintedParts", &TruckUpgradeLook::m_paintedParts)
        .Field("m_powerPaints", &TruckUpgradeLook::m_powerPaints)
        .Field("m_flames", &TruckUpgradeLook::m_flames)
        .Field("m_flamesFromPowerLevel", &TruckUpgradeLook::m_flamesFromPowerLevel)
        .Field("m_flameRate", &TruckUpgradeLook::m_flameRate);
}

void TruckUpgradeLook::Awake() {
    GameplayEvents::UpgradePurchased.Subscribe({this, &TruckUpgradeLook::OnUpgradePurchased});
}

void TruckUpgradeLook::OnDestroy() {
    GameplayEvents::UpgradePurchased.Unsubscribe({this, &TruckUpgradeLook::OnUpgradePurchased});
}

void TruckUpgradeLook::Start() { Refresh(); }

// Both levels are read again instead of using the event's arguments, so the manager must already
// hold the new level when the event is raised.
void TruckUpgradeLook::OnUpgradePurchased(UpgradeManager::UpgradeType /*type*/, int /*level*/) { Refresh(); }

void TruckUpgradeLook::Refresh() {
    UpgradeManager* upgrades = UpgradeManager::Existing();
    if (!upgrades) return;
    Apply(upgrades->GetLevel(UpgradeManager::FUEL), upgrades->GetLevel(UpgradeManager::POWER));
}

void TruckUpgradeLook::Apply(int fuelLevel, int powerLevel) {
    m_fuelLevel = fuelLevel;
    m_powerLevel = powerLevel;
    for (const Part& p : m_parts) {
        // A part of any other upgrade type is compared with level 0, so it shows only if its
        // m_fromLevel is 0 or less.
        const int level = p.m_type == UpgradeManager::POWER  ? powerLevel
                          : p.m_type == UpgradeManager::FUEL ? fuelLevel
                                                             : 0;
        if (engine::GameObject* go = p.m_part.Get()) go->SetActive(level >= p.m_fromLevel);
    }
    if (engine::Transform* tank = m_fuelTank.Get()) {
        // The unscaled size is taken once, before the first growth; taking it again on a later
        // call would compound the growth.
        if (!m_hasBaseScale) {
            m_fuelTankBaseScale = tank->localScale();
            m_hasBaseScale = true;
        }
        // Level 1 is the plain tank. With the default values level 4 adds 0.36 of the size, and
        // level 8 would add 0.84 but is held at 0.8.
        const float growth =
            std::min(m_fuelTankMaxGrowth, m_fuelTankGrowthPerLevel * static_cast<float>(std::max(0, fuelLevel - 1)));
        tank->SetLocalScale(m_fuelTankBaseScale * (1.0f + growth));
    }
    if (!m_powerPaints.empty()) {
        // Level 1 maps to index 0, and level 0 is clamped there too. With three paints, level 5
        // gives min(2, 4) = 2, the last one.
        const size_t i = std::min(m_powerPaints.size() - 1, static_cast<size_t>(std::max(0, powerLevel - 1)));
        engine::Material* paint = m_powerPaints[i];
        if (paint)
            for (const auto& ref : m_paintedParts)
                if (engine::MeshRenderer* r = ref.Get()) r->SetMaterialAsset(paint);
    }
}

void TruckUpgradeLook::Update() {
    engine::ParticleSystem* flames = m_flames.Get();
    if (!flames) return;
    auto* truck = GetComponentInChildren<TruckController>();
    const bool thrusting = truck && truck->State() == TruckController::TruckState::DRIVING && truck->TouchingScreen() &&
                           truck->FuelTankLevel() > 0.0f;
    flames->emission().rateOverTime = thrusting && m_powerLevel >= m_flamesFromPowerLevel ? m_flameRate : 0.0f;
}
