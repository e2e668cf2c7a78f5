/*
 * Registers physics components with the Bullet world, takes them out again and sets the order of a
 * step. Adding or changing a component leaves a dirty mark on its record, and Flush builds the
 * Bullet objects later, from Step or SyncForQueries. The scene owns the records, while each
 * component keeps a raw pointer to its own, so that pointer is cleared before a record is freed.
 */
#include "engine/physics/BulletScene.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/Rigidbody.h"

namespace engine::detail {

// Defined where Bullet's headers are included, because destroying the records' smart pointers
// needs the complete Bullet types.
ColliderRecord::ColliderRecord() = default;
ColliderRecord::~ColliderRecord() = default;
BodyRecord::BodyRecord() = default;
BodyRecord::~BodyRecord() = default;

namespace {

/// Unity-style combination: the mean of the two surfaces.
btScalar MeanCombine(const btCollisionObject* a, const btCollisionObject* b) {
    // Bullet's default is the product: 0.4 and 0.6 would give 0.24, while the mean gives 0.5.
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar MeanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

} // namespace

Pose BulletScene::BodyObjectPose(const BodyRecord* br) const {
    // SyncPoses places the body at object pose times principal; multiplying by the inverse on the
    // right undoes that.
    return Mul(GlmPose(br->body->getWorldTransform()), Inverse(br->principal));
}

// ================================================================ the scene

BulletScene::BulletScene() : m_bt(std::make_unique<Bullet>()) {
    // The filter keeps a pointer to m_settings, so assigning new settings in ApplySettings reaches
    // it without another hookup.
    m_bt->filter.settings = &m_settings;
    m_bt->world.getPairCache()->setOverlapFilterCallback(&m_bt->filter);
    // Bullet now refreshes the bounds of active objects alone, which is why objects placed by hand
    // that may be static or asleep need updateSingleAabb.
    m_bt->world.setForceUpdateAllAabbs(false);
    // These callbacks are globals, shared by every Bullet world in the process.
    gCalculateCombinedFrictionCallback = &MeanCombine;
    gCalculateCombinedRestitutionCallback = &MeanRestitution;
}

BulletScene::~BulletScene() { ReleaseAll(); }

void BulletScene::ApplySettings(const PhysicsSettings& s, bool matrixChanged) {
    m_settings = s;
    m_bt->world.setGravity(Bt(s.gravity));
    m_bt->world.getSolverInfo().m_numIterations = std::max(1, s.solverIterations);
    for (auto& br : m_bodies)
        if (IsDynamic(br.get())) ConfigureDynamic(br.get());
    if (matrixChanged) m_refreshProxies = true;
}

void BulletScene::ReleaseAll() {
    m_triggers.Clear();
    for (auto& cr : m_colliders) {
        // The world holds plain pointers, so an object leaves it before being freed.
        if (cr->object) m_bt->world.removeRigidBody(cr->object.get());
        cr->object.reset();
        cr->collider->m_record = nullptr;
    }
    for (auto& br : m_bodies) {
        RemoveBodyFromWorld(br.get());
        if (br->builtKinematic) {
            br->rb->m_velocity = br->kinematicVelocity;
            br->rb->m_angularVelocity = br->kinematicAngularVelocity;
        }
        br->rb->m_record = nullptr;
    }
    m_colliders.clear();
    m_bodies.clear();
    m_objectCount = 0;
}

// SyncPoses sets the moving flags that waking and the sub-steps read. Triggers come last, so their
// hooks run with the Transforms already written back and no simulation loop in progress.
void BulletScene::Step(float dt) {
    Flush();
    SyncPoses(dt, true);
    WakeBodiesOnMovers();
    SubSteps(dt);
    WriteBack();
    UpdateTriggers();
}

void BulletScene::SyncForQueries() {
    Flush();
    SyncPoses(0.0f, false);
}

// ---------------------------------------------------------------- registration

BodyRecord* BulletScene::AddBody(Rigidbody* rb) {
    auto br = std::make_unique<BodyRecord>();
    br->rb = rb;
    br->detectCollisions = rb->detectCollisions();
    rb->m_record = br.get();
    br->dirty = true;
    BodyRecord* raw = br.get();
    m_bodies.push_back(std::move(br));
    MarkSubtreeDirty(rb->gameObject());
    return raw;
}

void BulletScene::RemoveBody(BodyRecord* br) {
    Rigidbody* rb = br->rb;
    RemoveBodyFromWorld(br);
    if (br->builtKinematic) {
        rb->m_velocity = br->kinematicVelocity;
        rb->m_angularVelocity = br->kinematicAngularVelocity;
    }
    for (auto& cr : m_colliders)
        if (cr->home == br) {
            // Its objects go now (they name this body); the colliders rebuild at the next sync.
            if (cr->object) {
                RemoveObject(cr->object.get());
                cr->object.reset();
            }
            // The collider's record outlives br, so a kept pointer would dangle.
            cr->home = nullptr;
            cr->role = ColliderRole::None;
            cr->moving = false;
            cr->dirty = true;
        }
    m_structureDirty = true;
    rb->m_record = nullptr;
    // Erasing frees br, so nothing below may use it.
    auto it = std::find_if(m_bodies.begin(), m_bodies.end(), [br](auto& p) { return p.get() == br; });
    if (it != m_bodies.end()) m_bodies.erase(it);
}

void BulletScene::BodyChanged(BodyRecord* br) {
    br->detectCollisions = br->rb->detectCollisions();
    br->dirty = true;
    m_structureDirty = true;
}

ColliderRecord* BulletScene::AddCollider(Collider* c) {
    auto cr = std::make_unique<ColliderRecord>();
    cr->collider = c;
    c->m_record = cr.get();
    cr->dirty = true;
    ColliderRecord* raw = cr.get();
    m_colliders.push_back(std::move(cr));
    m_structureDirty = true;
    return raw;
}

void BulletScene::RemoveCollider(ColliderRecord* cr, bool notify) {
    // Kept because erasing frees cr, and the trigger tracker still needs the collider.
    Collider* c = cr->collider;
    DetachCollider(cr);
    c->m_record = nullptr;
    auto it = std::find_if(m_colliders.begin(), m_colliders.end(), [cr](auto& p) { return p.get() == cr; });
    if (it != m_colliders.end()) m_colliders.erase(it);
    // Last: the hooks may change the scene again.
    m_triggers.Remove(c, notify);
}

void BulletScene::ColliderChanged(ColliderRecord* cr) {
    cr->dirty = true;
    m_structureDirty = true;
}

void BulletScene::PlaceKinematic(BodyRecord* br) {
    br->lastPose = ObjectPose(br->rb->transform());
    for (auto& cr : m_colliders) {
        if (cr->home != br || !cr->object) continue;
        cr->seenVersion = cr->collider->transform()->version();
        // With last equal to target the next step sees no movement, and so gives the collider no
        // velocity.
        cr->last = cr->target = ShapePose(cr->collider, cr->shape.get());
        cr->object->setWorldTransform(Bt(cr->target));
        m_bt->world.updateSingleAabb(cr->object.get());
    }
}

} // namespace engine::detail
