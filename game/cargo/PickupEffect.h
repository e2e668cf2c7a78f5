#pragma once
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {
class BoxCollider;
}
class Pickup;

/// What a pickup does when it lands: a component beside the Pickup on its template's root.
/// Becoming cargo is one (CargoPickupEffect); a pickup may carry several, which run in their
/// order on the object. A new kind of pickup is a new subclass, registered by name like any
/// component and put on its template.
class PickupEffect : public engine::Component {
public:
    struct Landing {
        Pickup& pickup;
        /// The world point inside the container where the pickup came down.
        glm::vec3 point;
        /// The container it jumped into (its vehicle's); present whenever a landing happens.
        engine::BoxCollider* container = nullptr;
    };

    /// Runs once, the frame the pickup lands. The pickup has already left the manager's list
    /// and its object is queued for destruction at the end of the frame: an effect that leaves
    /// something behind creates it elsewhere (at the top level of the scene).
    virtual void OnLanded(const Landing& landing) = 0;
};
