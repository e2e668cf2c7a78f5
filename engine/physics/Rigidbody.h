#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/PhysicsEnums.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class TypeBuilder;
namespace detail {
struct BodyRecord;
class BulletScene;
} // namespace detail

/// A body moved by the physics simulation. Its colliders are the enabled colliders on its object
/// and on child objects that have no rigid body of their own (one compound body).
///
/// Dynamic bodies fall under gravity, are pushed by contacts and write their pose back to the
/// Transform after every physics step; moving the Transform by hand teleports the body (its
/// velocity is kept). Kinematic bodies follow their Transform (or MovePosition/MoveRotation): at
/// each physics step they travel from their previous pose to the new one with the matching
/// velocity, so bodies resting on them are carried along by friction and pushed by their walls.
///
/// Units: mass in mass units, velocities in u/s, angular velocities in rad/s (world axes).
class Rigidbody : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    static void Reflect(TypeBuilder<Rigidbody>& t);

    float mass() const { return m_mass; }
    /// Values below 1e-7 are raised to it (a body needs mass).
    void SetMass(float mass);
    float drag() const { return m_drag; }
    /// Linear damping per second: each step the velocity is scaled by max(0, 1 - drag * dt).
    void SetDrag(float drag) { m_drag = drag < 0 ? 0 : drag; }
    float angularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag) { m_angularDrag = drag < 0 ? 0 : drag; }
    bool useGravity() const { return m_useGravity; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return m_isKinematic; }
    /// Takes effect at once for the body's API and for the simulation from the next step. A body
    /// released from kinematic keeps the velocity it was moving with.
    void SetIsKinematic(bool kinematic);
    bool detectCollisions() const { return m_detectCollisions; }
    /// When false the body's colliders touch nothing and enter no trigger (from the next step).
    void SetDetectCollisions(bool detect);
    int constraints() const { return m_constraints; }
    /// RigidbodyConstraints bits (world axes).
    void SetConstraints(int constraints);
    CollisionDetectionMode collisionDetectionMode() const { return m_collisionDetectionMode; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    RigidbodyInterpolation interpolation() const { return m_interpolation; }
    void SetInterpolation(RigidbodyInterpolation i) { m_interpolation = i; }
    /// Angular speed limit in rad/s (default 7).
    float maxAngularVelocity() const { return m_maxAngularVelocity; }
    void SetMaxAngularVelocity(float w) { m_maxAngularVelocity = w < 0 ? 0 : w; }

    /// Velocity of the centre of mass. For a kinematic body: the velocity it moved with in the
    /// last physics step.
    glm::vec3 velocity() const;
    /// Ignored for kinematic bodies.
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);
    /// Velocity of the body at a world point (linear plus angular part).
    glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

    /// World pose of the body's object, as the simulation holds it.
    glm::vec3 position() const;
    glm::quat rotation() const;
    /// Teleports the body and its Transform (no velocity results).
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    /// Kinematic: the body travels to the pose during the next physics step (with velocity).
    /// Dynamic: the body is placed there at the next step.
    void MovePosition(const glm::vec3& p);
    void MoveRotation(const glm::quat& q);
    /// World centre of mass.
    glm::vec3 worldCenterOfMass() const;

    /// Ignored for kinematic bodies. Force and Acceleration act over the next physics step;
    /// Impulse and VelocityChange change the velocity at once.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
    /// Force applied at a world point also turns the body.
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
    /// Torque about world axes; Impulse divides by the inertia tensor, VelocityChange does not.
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class detail::BulletScene;
    // Content fields (names in README.md).
    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_useGravity = true;
    bool m_isKinematic = false;
    bool m_detectCollisions = true;
    int m_constraints = RIGIDBODY_CONSTRAINTS_NONE;
    CollisionDetectionMode m_collisionDetectionMode = CollisionDetectionMode::Discrete;
    RigidbodyInterpolation m_interpolation = RigidbodyInterpolation::None;
    float m_maxAngularVelocity = 7.0f;
    // State while the body is not in a physics world (no world installed, or not enabled yet).
    glm::vec3 m_velocity{0.0f};
    glm::vec3 m_angularVelocity{0.0f};
    detail::BodyRecord* m_record = nullptr;
};

} // namespace engine
