#pragma once
#include <vector>

#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class BoxCollider;
}
class Pickup;
class VehicleController;

/// The pickups of a level, on the level's object. This first version keeps the list and the
/// calls the level flow makes; laying pickups out and boarding them join with the pickups.
class PickupManager : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<PickupManager>& /*t*/) {}

    /// Lays out the level's pickups; `containerVolume` is where they will board.
    void SpawnPickups(engine::BoxCollider* containerVolume);
    void Remove(Pickup* pickup);
    /// Starts the boarding of every pickup now within reach of the vehicle.
    void CheckForNearbyPickups(VehicleController* vehicle);
    /// Destroys every listed pickup that still exists and empties the list.
    void ClearAllPickups();

    int PickupCount() const { return static_cast<int>(m_pickups.size()); }

private:
    std::vector<engine::Ref<Pickup>> m_pickups;
};
