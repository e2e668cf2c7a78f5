/*
 * Binds content field names to component members and registers the physics types under their
 * content names. Each Reflect lists its own class's fields by member pointer; the box, sphere and
 * mesh versions first name Collider as their base, whose Reflect declares isTrigger.
 * RegisterPhysicsTypes then enters the enums and the component classes in the TypeRegistry.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    // These strings are the names content uses, so they must stay the same when a member is
    // renamed; "interpolate", for one, is bound to m_interpolation.
    t.Field("mass", &Rigidbody::m_mass)
        .Field("drag", &Rigidbody::m_drag)
        .Field("angularDrag", &Rigidbody::m_angularDrag)
        .Field("useGravity", &Rigidbody::m_useGravity)
        .Field("isKinematic", &Rigidbody::m_isKinematic)
        .Field("detectCollisions", &Rigidbody::m_detectCollisions)
        .Field("constraints", &Rigidbody::m_constraints)
        .Field("collisionDetectionMode", &Rigidbody::m_collisionDetectionMode)
        .Field("interpolate", &Rigidbody::m_interpolation)
        .Field("maxAngularVelocity", &Rigidbody::m_maxAngularVelocity);
}

void Collider::Reflect(TypeBuilder<Collider>& t) { t.Field("isTrigger", &Collider::m_isTrigger); }

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Base<Collider>().Field("center", &BoxCollider::m_center).Field("size", &BoxCollider::m_size);
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Base<Collider>().Field("center", &SphereCollider::m_center).Field("radius", &SphereCollider::m_radius);
}

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    // The mesh is not a field here: it comes from SetSharedMesh or, on enabling, from the mesh
    // provider. The binding names m_convex itself, so it does not pass through SetConvex and its
    // ShapeChanged call.
    t.Base<Collider>().Field("convex", &MeshCollider::m_convex);
}

void RegisterPhysicsTypes() {
    // The names are spelled out by hand, so a new enumerator needs an entry here as well.
    TypeRegistry::RegisterEnum<CollisionDetectionMode>(
        {{"Discrete", CollisionDetectionMode::Discrete},
         {"Continuous", CollisionDetectionMode::Continuous},
         {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
         {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}},
        "CollisionDetectionMode");
    TypeRegistry::RegisterEnum<RigidbodyInterpolation>({{"None", RigidbodyInterpolation::None},
                                                        {"Interpolate", RigidbodyInterpolation::Interpolate},
                                                        {"Extrapolate", RigidbodyInterpolation::Extrapolate}},
                                                       "RigidbodyInterpolation");
    TypeRegistry::Register<Rigidbody>("Rigidbody");
    TypeRegistry::Register<Collider>("Collider");
    TypeRegistry::Register<BoxCollider>("BoxCollider");
    TypeRegistry::Register<SphereCollider>("SphereCollider");
    TypeRegistry::Register<MeshCollider>("MeshCollider");
}

} // namespace engine
