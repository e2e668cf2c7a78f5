#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// Axis-aligned box given by its centre and half-size (extents), in world units.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    /// `size` is the full edge lengths, as the engine's bounds are usually written.
    Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(const glm::vec3& mn, const glm::vec3& mx);

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    void SetMinMax(const glm::vec3& mn, const glm::vec3& mx);

    /// Grows the box to contain the point / the other box.
    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const Bounds& other);
    void Expand(float amount) { extents += glm::vec3(amount * 0.5f); }

    bool Contains(const glm::vec3& point) const;
    bool Intersects(const Bounds& other) const;

    /// The axis-aligned box around this box after an affine transform (8 corners).
    Bounds Transformed(const glm::mat4& m) const;

    bool operator==(const Bounds&) const = default;
};

} // namespace engine
