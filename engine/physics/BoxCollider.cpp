/*
 * Keeps a box's centre and size and calls ShapeChanged after each set, even when the value is the
 * same.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>

namespace engine {

void BoxCollider::SetCenter(const glm::vec3& c) {
    m_center = c;
    ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& s) {
    m_size = glm::abs(s);
    ShapeChanged();
}

Bounds BoxCollider::LocalBounds() const { return Bounds(m_center, glm::abs(m_size)); }

} // namespace engine
