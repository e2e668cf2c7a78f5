/*
 * Turns a landed pickup into a registered cargo item that moves along with its container. Pickup
 * calls OnLanded once its jump ends; the new item then goes through the same CargoManager
 * registration as the cargo loaded at the start, so it also raises the total that the delivered
 * share is measured against.
 */
#include "game/cargo/CargoPickupEffect.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Instantiate.h"
#include "engine/math/Quat.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/cargo/CargoVolume.h"
#include "engine/physics/BoxCollider.h"
#include "game/cargo/Pickup.h"
#include "game/flow/LevelView.h"

void CargoPickupEffect::Reflect(engine::TypeBuilder<CargoPickupEffect>& t) {
    t.Field("m_cargoItemPrefab", &CargoPickupEffect::m_cargoItemPrefab)
        .Required("it is the cargo item the pickup becomes")
        .Check([](const CargoPickupEffect& e, const engine::FieldFail& fail) {
            // An empty template is passed over here, as the Required rule above already covers it.
            if (e.m_cargoItemPrefab && !e.m_cargoItemPrefab.GetComponent<CargoItem>())
                fail("m_cargoItemPrefab", "template '" + e.m_cargoItemPrefab.path() +
                                              "' has no CargoItem on its root, so the landed pickup would be no cargo");
        });
}

CargoItem* CargoPickupEffect::LandedItem() const { return m_landedItem.Get(); }

void CargoPickupEffect::OnLanded(const Landing& landing) {
    engine::GameObject* go = engine::Instantiate(m_cargoItemPrefab, landing.point, engine::Quat::Identity());
    CargoItem* item = go ? go->GetComponent<CargoItem>() : nullptr;
    // Covers both a failed copy and a copy without CargoItem; the latter stays in the scene but is
    // not listed as cargo.
    if (!item) {
        engine::Debug::LogWarning("Pickup '" + landing.pickup.gameObject()->name() +
                                  "' has no cargo template with a CargoItem; " +
                                  (go ? "its copy is not registered" : "nothing lands"));
        return;
    }
    if (CargoManager* manager = CargoManager::Instance()) manager->AddCargo(item);
    m_landedItem = item;
    // Body is filled by the item's Awake, so the launch needs that to have run.
    if (engine::Rigidbody* body = item->Body()) {
        // Launched at the velocity of the container it landed in (any vehicle's), so it lands
        // moving with it.
        const CargoVolume* into = landing.container ? landing.container->GetComponent<CargoVolume>() : nullptr;
        LevelView* gm = LevelView::Existing();
        // The container's own speed comes first, then the truck container's, then zero. A
        // container moving at (8, 0, 0) gives a launch of (8, -0.1, 0).
        const glm::vec3 carried = into ? into->Velocity() : gm ? gm->TruckContainerVelocity() : glm::vec3(0.0f);
        body->AddForce(carried + glm::vec3(0.0f, -0.1f, 0.0f), engine::ForceMode::VelocityChange);
    }
}
