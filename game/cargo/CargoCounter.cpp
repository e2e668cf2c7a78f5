/*
 * Counts the cargo colliders inside a trigger and sends the container-is-empty event when the last
 * has left and none returns within EMPTY_TIMEOUT, provided the truck is driving in a level that
 * ends this way. Enter and exit keep the count and set the timer, which Update runs down.
 */
#include "game/cargo/CargoCounter.h"

#include "engine/physics/Collider.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "game/cargo/CargoItem.h"
#include "game/flow/LevelView.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Level.h"

void CargoCounter::Reflect(engine::TypeBuilder<CargoCounter>& /*t*/) {}

void CargoCounter::Start() {
    m_count = 0;
    m_cargoLayer = engine::Layers::NameToLayer("Cargo");
    m_emptyTimer = -1.0f;
}

// Looks on the collider's own object, then one parent up; deeper nesting gives null.
CargoItem* CargoCounter::ItemOf(engine::Collider* collider) {
    engine::GameObject* go = collider->gameObject();
    if (CargoItem* item = go->GetComponent<CargoItem>()) return item;
    engine::Transform* parent = go->transform()->parent();
    return parent ? parent->gameObject()->GetComponent<CargoItem>() : nullptr;
}

void CargoCounter::OnTriggerEnter(engine::Collider* other) {
    if (!other || other->gameObject()->layer() != m_cargoLayer) return;
    // Counts colliders, not items: an item with two cargo colliders adds 2 here and to its own
    // count.
    ++m_count;
    m_emptyTimer = -1.0f;
    if (CargoItem* item = ItemOf(other)) item->SetInTruckCount(item->InTruckCount() + 1);
}

void CargoCounter::OnTriggerExit(engine::Collider* other) {
    if (!other || other->gameObject()->layer() != m_cargoLayer) return;
    --m_count;
    if (CargoItem* item = ItemOf(other)) item->SetInTruckCount(item->InTruckCount() - 1);
    if (m_count == 0) m_emptyTimer = EMPTY_TIMEOUT;
}

void CargoCounter::Update() {
    // Zero or below means not running, so each emptying is judged once, at expiry; if the
    // conditions fail then, no event follows until the container empties again.
    if (!(m_emptyTimer > 0.0f)) return;
    m_emptyTimer -= engine::Time::deltaTime();
    if (m_emptyTimer > 0.0f) return;
    // Asked without creating: a counter must not bring up a game manager of its own.
    LevelView* gm = LevelView::Existing();
    Level* level = gm ? gm->CurrentLevel() : nullptr;
    if (level && level->EmptyTruckStopsGame() && gm->TruckIsDriving()) {
        engine::Debug::Log("Container is empty");
        GameplayEvents::SendContainerIsEmptyEvent();
    }
}
