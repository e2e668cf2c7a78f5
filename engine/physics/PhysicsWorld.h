#pragma once
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/PhysicsEnums.h"
#include "engine/physics/RaycastHit.h"
#include "engine/runtime/Runtime.h"

namespace engine {

class Collider;
class Rigidbody;

/// The simulation behind the physics components, run by the Runtime as a subsystem: once per
/// physics step, after every FixedUpdate, it
///   1. brings its bodies up to date with the components (added, removed, changed colliders and
///      bodies; layers; Transforms moved by hand teleport dynamic bodies),
///   2. lets kinematic bodies and moved static colliders travel from their previous pose to
///      their Transform's pose over the step, with the velocity that takes,
///   3. steps the simulation in one slice, or up to `substeps` while moving solids change speed fast,
///   4. writes dynamic bodies' poses to their Transforms,
///   5. sends trigger exits and entries for the overlaps that changed.
/// Made by Physics::Install; components find it through Current().
class PhysicsWorld : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The installed world, or nullptr.
    static PhysicsWorld* Current();

    void OnFixedStep(float dt) override;

    /// Brings the simulation up to date with the components without stepping (queries do this).
    void SyncForQueries();
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                 bool hitTriggers);

    /// Simulation objects now in the world (bodies and colliders' own objects).
    int ObjectCount() const;
    /// Trigger pairs overlapping after the last step.
    size_t TriggerPairCount() const;

private:
    friend class Physics;
    friend class Rigidbody;
    friend class Collider;
    struct Impl;

    static void SetCurrent(PhysicsWorld* w);
    void ApplySettings(bool matrixChanged);
    /// Components that were enabled before the world existed join it.
    void AdoptEnabledComponents();
    /// Lets go of every component (their records are cleared; velocities copied back).
    void ReleaseComponents();

    void AddRigidbody(Rigidbody* rb);
    void RemoveRigidbody(Rigidbody* rb);
    void RigidbodyChanged(Rigidbody* rb); // structure: kinematic flag, mass, detection
    void RigidbodyGravityChanged(Rigidbody* rb);
    void RigidbodyConstraintsChanged(Rigidbody* rb);
    void AddCollider(Collider* c);
    /// notify: end its trigger overlaps with Exit hooks (false while it is being freed).
    void RemoveCollider(Collider* c, bool notify);
    void ColliderChanged(Collider* c);

    glm::vec3 Velocity(const Rigidbody& rb);
    void SetVelocity(Rigidbody& rb, const glm::vec3& v);
    glm::vec3 AngularVelocity(const Rigidbody& rb);
    void SetAngularVelocity(Rigidbody& rb, const glm::vec3& w);
    glm::vec3 CenterOfMass(const Rigidbody& rb);
    glm::vec3 Position(const Rigidbody& rb);
    glm::quat Rotation(const Rigidbody& rb);
    void Teleport(Rigidbody& rb, const glm::vec3* p, const glm::quat* q);
    void Move(Rigidbody& rb, const glm::vec3* p, const glm::quat* q);
    void AddForce(Rigidbody& rb, const glm::vec3& f, ForceMode mode);
    void AddForceAtPosition(Rigidbody& rb, const glm::vec3& f, const glm::vec3& point, ForceMode mode);
    void AddTorque(Rigidbody& rb, const glm::vec3& t, ForceMode mode);
    void Sleep(Rigidbody& rb);
    void WakeUp(Rigidbody& rb);
    bool IsSleeping(const Rigidbody& rb);

    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
