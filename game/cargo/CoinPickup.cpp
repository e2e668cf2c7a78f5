/*
 * Turns a coin model by adding to its local y angle each frame, after Start has given it a first
 * angle of zero or one taken from its world position. Collect hides the model, shows the burst and
 * queues the whole object for a delayed destroy; the collected flag lets this happen once.
 */
#include "game/cargo/CoinPickup.h"

#include <cmath>

#include "engine/assets/FieldCodec.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Transform.h"

void CoinPickup::Reflect(engine::TypeBuilder<CoinPickup>& t) {
    t.Field("m_rotationSpeed", &CoinPickup::m_rotationSpeed)
        .Field("m_coin", &CoinPickup::m_coin)
        .Field("m_collectParticleSystem", &CoinPickup::m_collectParticleSystem)
        .Field("m_rotationOffset", &CoinPickup::m_rotationOffset)
        .Field("m_rotateInSync", &CoinPickup::m_rotateInSync)
        .Method("Collect", &CoinPickup::Collect);
}

void CoinPickup::Start() {
    engine::GameObject* coin = m_coin.Get();
    if (!coin) return;
    engine::Transform* t = coin->transform();
    const glm::vec3 at = t->position();
    glm::vec3 euler = t->localEulerAngles();
    // With an offset of 10, a coin at x = -3, z = 4 starts at (3 + 4) * 10 = 70 degrees.
    euler.y = m_rotateInSync ? 0.0f : (std::fabs(at.x) + std::fabs(at.z)) * m_rotationOffset;
    t->SetLocalEulerAngles(euler);
}

void CoinPickup::Update() {
    engine::GameObject* coin = m_coin.Get();
    if (!coin) return;
    engine::Transform* t = coin->transform();
    glm::vec3 euler = t->localEulerAngles();
    euler.y += m_rotationSpeed * engine::Time::deltaTime();
    t->SetLocalEulerAngles(euler);
}

void CoinPickup::Collect() {
    if (m_collected) return;
    m_collected = true;
    if (engine::GameObject* coin = m_coin.Get()) coin->SetActive(false);
    if (engine::GameObject* burst = m_collectParticleSystem.Get()) burst->SetActive(true);
    engine::Destroy(gameObject(), COLLECTED_LIFETIME);
}
