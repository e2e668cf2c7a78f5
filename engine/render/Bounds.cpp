/*
 * Builds and combines axis-aligned boxes by way of their min and max corners, storing each result
 * back as centre and half-size through SetMinMax. Transformed works on centre and extents directly
 * and skips the corners.
 */
#include "engine/render/Bounds.h"

#include <glm/common.hpp>

namespace engine {

Bounds Bounds::FromMinMax(const glm::vec3& mn, const glm::vec3& mx) {
    Bounds b;
    b.SetMinMax(mn, mx);
    return b;
}

void Bounds::SetMinMax(const glm::vec3& mn, const glm::vec3& mx) {
    // Corners are not sorted, so mn must not exceed mx on any axis. From 1 to 5 on an axis, the
    // centre is 3 and the extent 2.
    center = (mn + mx) * 0.5f;
    extents = (mx - mn) * 0.5f;
}

void Bounds::Encapsulate(const glm::vec3& point) { SetMinMax(glm::min(min(), point), glm::max(max(), point)); }

void Bounds::Encapsulate(const Bounds& other) { SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max())); }

bool Bounds::Contains(const glm::vec3& p) const {
    glm::vec3 mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    glm::vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    // The comparisons are inclusive, so boxes that only share a face still intersect.
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
    // Arvo's method: the new extents are the absolute linear part applied to the old ones.
    glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    glm::vec3 e(0.0f);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) e[row] += glm::abs(m[col][row]) * extents[col];
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

} // namespace engine
