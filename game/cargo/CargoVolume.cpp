#include "game/cargo/CargoVolume.h"

#include "engine/runtime/Time.h"
#include "engine/scene/Transform.h"

void CargoVolume::FixedUpdate() {
    glm::vec3 p = transform()->position();
    float dt = engine::Time::fixedDeltaTime();
    m_velocity = m_hasLastPosition && dt > 0.0f ? (p - m_lastPosition) / dt : glm::vec3(0.0f);
    m_lastPosition = p;
    m_hasLastPosition = true;
}
