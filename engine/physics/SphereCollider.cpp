#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"

namespace engine {

void SphereCollider::SetCenter(const glm::vec3& c) {
    m_center = c;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    m_radius = std::fabs(r);
    ShapeChanged();
}

Bounds SphereCollider::LocalBounds() const {
    // A sphere stays a sphere under non-uniform scale (the largest axis wins), so its local box
    // is widened on the smaller axes to keep the world box right.
    glm::vec3 s = glm::abs(transform()->lossyScale());
    float big = std::max({s.x, s.y, s.z});
    glm::vec3 r(std::fabs(m_radius));
    for (int i = 0; i < 3; ++i) r[i] = s[i] > 0 ? r[i] * big / s[i] : r[i];
    return Bounds(m_center, r * 2.0f);
}

} // namespace engine
