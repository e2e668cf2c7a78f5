#pragma once
#include "engine/assets/Prefab.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Ref.h"
#include "game/cargo/PickupEffect.h"

class CargoItem;

/// The pickup becomes cargo: a copy of m_cargoItemPrefab at the landing point, at the top level
/// of the scene with no rotation, registered with the CargoManager and launched at the truck
/// container's velocity (plus a little downward) so that it settles in the moving container.
class CargoPickupEffect : public PickupEffect {
public:
    static void Reflect(engine::TypeBuilder<CargoPickupEffect>& t);

    void OnLanded(const Landing& landing) override;

    const engine::Prefab& CargoItemPrefab() const { return m_cargoItemPrefab; }
    /// The cargo item made on landing (null before, or when the template had none).
    CargoItem* LandedItem() const;

private:
    engine::Prefab m_cargoItemPrefab;
    engine::Ref<CargoItem> m_landedItem;
};
