#pragma once
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsRecords.h"

namespace engine {

class Collider;

namespace detail {

/// Makes the simulation shape of a collider at a world scale.
class ShapeBuilder {
public:
    /// `convexOnly`: meshes become the convex hull of their vertices (dynamic bodies, triggers).
    /// Returns nullptr (and a reason in `problem`) for a collider that cannot be built, such as
    /// a mesh collider without a mesh.
    static std::unique_ptr<ShapeHolder> Build(const Collider& collider, const glm::vec3& worldScale, bool convexOnly,
                                              std::string& problem);
};

} // namespace detail
} // namespace engine
