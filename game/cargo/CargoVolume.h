#pragma once
#include <glm/vec3.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"

/// A vehicle's open container. This first version measures its own world velocity each physics
/// step (the pickups launch their cargo at it); filling itself with cargo joins with the cargo.
class CargoVolume : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<CargoVolume>& /*t*/) {}

    void FixedUpdate() override;

    /// World units per second, as of the last physics step.
    glm::vec3 Velocity() const { return m_velocity; }

private:
    glm::vec3 m_velocity{0.0f};
    glm::vec3 m_lastPosition{0.0f};
    bool m_hasLastPosition = false;
};
