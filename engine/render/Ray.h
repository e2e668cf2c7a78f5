#pragma once
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// A half-line in world space. The direction is kept unit length (zero stays zero).
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(const glm::vec3& o, const glm::vec3& d) : origin(o), direction(Unit(d)) {}

    /// The point `distance` world units along the ray.
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }

private:
    static glm::vec3 Unit(const glm::vec3& d) {
        float len = glm::length(d);
        return len > 1e-12f ? d / len : glm::vec3(0.0f);
    }
};

} // namespace engine
