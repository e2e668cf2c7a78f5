#pragma once
#include <vector>

#include "engine/assets/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/economy/UpgradeManager.h"

/// Makes the bought fuel and power levels visible on the truck: parts switched on from a level
/// (a second tank, an exhaust stack, chrome rims, a bull bar), a fuel tank that grows with the
/// fuel level, a paint per power level, and exhaust flames while thrusting from a power level
/// on. It only changes looks. It reads the saved levels when it first runs and again on every
/// purchase, so a truck waiting at the start changes as the player buys.
class TruckUpgradeLook : public engine::Component {
public:
    /// An object shown while an upgrade is at or above a level.
    struct Part {
        UpgradeManager::UpgradeType m_type = UpgradeManager::FUEL;
        int m_fromLevel = 2;
        engine::Ref<engine::GameObject> m_part;
        static void Reflect(engine::TypeBuilder<Part>& t);
    };

    static void Reflect(engine::TypeBuilder<TruckUpgradeLook>& t);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Applies the levels given (what Start and purchases do with the saved ones).
    void Apply(int fuelLevel, int powerLevel);
    int FuelLevelShown() const { return m_fuelLevel; }
    int PowerLevelShown() const { return m_powerLevel; }

private:
    void OnUpgradePurchased(UpgradeManager::UpgradeType type, int level);
    void Refresh();

    std::vector<Part> m_parts;
    engine::Ref<engine::Transform> m_fuelTank;
    float m_fuelTankGrowthPerLevel = 0.12f; // share of its size added per fuel level
    float m_fuelTankMaxGrowth = 0.8f;
    std::vector<engine::Ref<engine::MeshRenderer>> m_paintedParts;
    std::vector<engine::Material*> m_powerPaints; // paint of power level 1, 2, ...; the last one stays
    engine::Ref<engine::ParticleSystem> m_flames;
    int m_flamesFromPowerLevel = 3;
    float m_flameRate = 45.0f;

    glm::vec3 m_fuelTankBaseScale{1.0f};
    bool m_hasBaseScale = false;
    int m_fuelLevel = 0;
    int m_powerLevel = 0;
};
