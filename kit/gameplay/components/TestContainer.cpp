/*
 * Sways an object along x by a sine of accumulated time, choosing on each Update between moving
 * the transform and pushing the body.
 */
#include "kit/gameplay/components/TestContainer.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/PhysicsEnums.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Transform.h"

void TestContainer::Reflect(engine::TypeBuilder<TestContainer>& t) {
    t.Field("m_frequency", &TestContainer::m_frequency)
        .Field("m_magnitude", &TestContainer::m_magnitude)
        .Field("m_rigidBody", &TestContainer::m_rigidBody)
        .Field("m_moveByCoords", &TestContainer::m_moveByCoords);
}

void TestContainer::Update() {
    const float dt = engine::Time::deltaTime();
    time += dt;
    const float a = std::sin(time * m_frequency);
    engine::Rigidbody* body = m_rigidBody.Get();
    if (m_moveByCoords) {
        // The body's own velocity is cleared so that it does not add to the movement made through
        // the transform.
        if (body) body->SetVelocity(glm::vec3(0.0f));
        transform()->SetPosition(transform()->position() + glm::vec3(a * m_magnitude * dt, 0.0f, 0.0f));
    } else if (body) {
        // Adding the difference between wanted and current velocity steers towards the target
        // instead of piling up speed; y and z are driven to zero too.
        body->AddForce(glm::vec3(a * m_magnitude, 0.0f, 0.0f) - body->velocity(), engine::ForceMode::VelocityChange);
    }
}
