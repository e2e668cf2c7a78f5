#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"

class CargoItem;
namespace engine {
class Collider;
}

/// A trigger volume on a container (the trigger collider is on the same object). It counts the
/// "Cargo"-layer colliders inside it, keeps each item's in-container count, and when no cargo has
/// been inside it for EMPTY_TIMEOUT seconds while the truck is driving, on levels that end in
/// that case, logs "Container is empty" and sends ContainerIsEmpty.
class CargoCounter : public engine::Component {
public:
    /// Seconds without cargo inside before the container is declared empty.
    static constexpr float EMPTY_TIMEOUT = 1.0f;

    static void Reflect(engine::TypeBuilder<CargoCounter>& t);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    /// Cargo-layer colliders inside the trigger now.
    int Count() const { return m_count; }
    /// Seconds left of the empty countdown; not above zero: no countdown.
    float EmptyTimer() const { return m_emptyTimer; }

    /// The item a cargo collider belongs to: on the collider's object, else on its parent's.
    static CargoItem* ItemOf(engine::Collider* collider);

private:
    int m_cargoLayer = -1;
    int m_count = 0;
    float m_emptyTimer = -1.0f;
};
