#pragma once
#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// The first thing a ray met. Pointers are valid for the current frame.
struct RaycastHit {
    glm::vec3 point{0.0f};
    /// Unit surface normal at the point, facing the ray's origin side.
    glm::vec3 normal{0.0f};
    /// World units from the ray's origin to the point.
    float distance = 0.0f;
    Collider* collider = nullptr;
    /// The collider's attached rigid body, or nullptr.
    Rigidbody* rigidbody = nullptr;
    /// The rigid body's transform when there is one, else the collider's.
    Transform* transform = nullptr;
};

} // namespace engine
