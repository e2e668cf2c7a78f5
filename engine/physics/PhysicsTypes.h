#pragma once

namespace engine {

/// Registers the physics components with the content type registry under their content names:
/// "Rigidbody", "BoxCollider", "SphereCollider", "MeshCollider" (fields in README.md).
void RegisterPhysicsTypes();

} // namespace engine
