#include "game/cargo/PickupManager.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "game/cargo/Pickup.h"

void PickupManager::SpawnPickups(engine::BoxCollider* /*containerVolume*/) {}

void PickupManager::Remove(Pickup* pickup) {
    m_pickups.erase(std::remove_if(m_pickups.begin(), m_pickups.end(),
                                   [pickup](const engine::Ref<Pickup>& p) { return p.Get() == pickup; }),
                    m_pickups.end());
}

void PickupManager::CheckForNearbyPickups(VehicleController* /*vehicle*/) {}

void PickupManager::ClearAllPickups() {
    for (auto& ref : m_pickups)
        if (Pickup* p = ref.Get()) engine::Destroy(p->gameObject());
    m_pickups.clear();
}
