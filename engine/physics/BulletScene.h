#pragma once
// Internal to engine/physics: the Bullet world behind PhysicsWorld. Bullet's types appear here
// only as forward declarations.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/TriggerTracker.h"

class btRigidBody;
class btVector3;

namespace engine {

class GameObject;

namespace detail {

/// Keeps Bullet's objects in step with the physics components: one compound body per dynamic
/// Rigidbody (its solid colliders as children), one object per other collider (static scenery,
/// parts of kinematic bodies, triggers). Runs the physics step and reports trigger pairs.
class BulletScene {
public:
    BulletScene();
    ~BulletScene();
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    void ApplySettings(const PhysicsSettings& s, bool matrixChanged);
    const PhysicsSettings& settings() const { return m_settings; }

    BodyRecord* AddBody(Rigidbody* rb);
    /// The body leaves at once; its colliders rebuild (static, or on a parent body) at the next sync.
    void RemoveBody(BodyRecord* br);
    /// Kinematic flag, mass, detection mode or collision detection changed.
    void BodyChanged(BodyRecord* br);
    ColliderRecord* AddCollider(Collider* c);
    /// notify: send Exit for its trigger overlaps (after it has left the simulation).
    void RemoveCollider(ColliderRecord* cr, bool notify);
    void ColliderChanged(ColliderRecord* cr);
    /// Gravity, constraints and continuous detection of a dynamic body from its component.
    void ConfigureDynamic(BodyRecord* br);

    /// Builds what changed since the last call (cheap when nothing did).
    void Flush();
    /// Flush, then place every object where its Transform is now, without velocities.
    void SyncForQueries();
    /// One physics step: sync, kinematic slices, sub-steps, write-back, trigger exits/entries.
    void Step(float dt);

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                 uint32_t layerMask, bool hitTriggers);

    /// World pose of the body's object as the simulation holds it (dynamic bodies).
    Pose BodyObjectPose(const BodyRecord* br) const;
    /// A kinematic body whose Transform was set by hand: its colliders jump there, no velocity.
    void PlaceKinematic(BodyRecord* br);
    /// Lets go of every component: their records are cleared, velocities handed back.
    void ReleaseAll();

    int ObjectCount() const { return m_objectCount; }
    size_t TriggerPairCount() const { return m_triggers.PairCount(); }

    static bool IsDynamic(const BodyRecord* br) { return br->inWorld && !br->builtKinematic; }

private:
    struct Bullet; // Bullet's world objects

    BodyRecord* FindHome(const Collider* c) const;
    void MarkSubtreeDirty(GameObject* go);
    void BuildCollider(ColliderRecord* cr);
    void DetachCollider(ColliderRecord* cr);
    void RebuildBody(BodyRecord* br);
    void RemoveBodyFromWorld(BodyRecord* br);
    void AddObject(btRigidBody* o, bool wake);
    void RemoveObject(btRigidBody* o);
    void Wake(const btVector3& mn, const btVector3& mx);
    void UpdateLayerBits(BodyRecord* br);
    void SyncPoses(float dt, bool stepping);
    void WakeBodiesOnMovers();
    /// Sub-steps for this step: more while the moving solids change speed fast.
    int SubstepCount() const;
    void SubSteps(float dt);
    void WriteBack();
    void FollowBodies();
    void UpdateTriggers();

    std::unique_ptr<Bullet> m_bt;
    PhysicsSettings m_settings;
    std::vector<std::unique_ptr<BodyRecord>> m_bodies;        // registration order
    std::vector<std::unique_ptr<ColliderRecord>> m_colliders; // registration order
    TriggerTracker m_triggers;
    std::vector<std::pair<Collider*, Collider*>> m_overlaps; // this step's, kept for its storage
    bool m_structureDirty = false;
    bool m_refreshProxies = false;
    int m_objectCount = 0;
    float m_stepAcceleration = 0.0f; // largest speed change of a moving solid this step (u/s^2)
};

} // namespace detail
} // namespace engine
