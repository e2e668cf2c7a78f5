#pragma once
#include <glm/vec3.hpp>

#include "core/BaseBehaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Rigidbody;
} // namespace engine

/// An oscillation test for containers: sways its body along x with a sine of time
/// (`m_frequency` radians per second, `m_magnitude` units per second), either by moving the
/// object directly or by setting the body's velocity.
class TestContainer : public VTCore::BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<TestContainer>& t);
    void Update() override;

private:
    float m_frequency = 0.125f;
    float m_magnitude = 0.5f;
    engine::Ref<engine::Rigidbody> m_rigidBody;
    bool m_moveByCoords = false;
    float time = 0.0f;
    glm::vec3 m_startPos{0.0f};
};
