/*
 * Connects the engine's components to the Bullet simulation held in a BulletScene. A component's
 * m_record links it to the scene; removals and change notices do nothing while it is null. The
 * rigid body state methods expect a component that has a record. They flush pending builds before
 * reading or writing simulation state, mostly by way of DynamicBody. Where a body is not dynamic,
 * getters fall back to the record, the component or its Transform, and forces are dropped.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

using detail::BodyRecord;
using detail::BulletScene;

namespace {
PhysicsWorld* s_current = nullptr;

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
} // namespace

struct PhysicsWorld::Impl {
    BulletScene scene;
};

// Reads Physics::settings(), so values loaded before the world existed apply from the start.
PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) { ApplySettings(true); }

PhysicsWorld::~PhysicsWorld() {
    // Must run while m_impl and its scene still exist. The current pointer is cleared only if it
    // names this world, so another current world stays in place.
    ReleaseComponents();
    if (s_current == this) s_current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return s_current; }
void PhysicsWorld::SetCurrent(PhysicsWorld* w) { s_current = w; }

void PhysicsWorld::ApplySettings(bool matrixChanged) {
    m_impl->scene.ApplySettings(Physics::settings(), matrixChanged);
}

void PhysicsWorld::AdoptEnabledComponents() {
    // Bodies go first, since a collider's record can name a body as its home. The m_record test
    // keeps a component from being added twice.
    for (Rigidbody* rb : Runtime::Get().FindObjectsOfType<Rigidbody>())
        if (rb->isActiveAndEnabled() && !rb->m_record) AddRigidbody(rb);
    for (Collider* c : Runtime::Get().FindObjectsOfType<Collider>())
        if (c->isActiveAndEnabled() && !c->m_record) AddCollider(c);
}

void PhysicsWorld::ReleaseComponents() { m_impl->scene.ReleaseAll(); }

void PhysicsWorld::OnFixedStep(float dt) { m_impl->scene.Step(dt); }

void PhysicsWorld::SyncForQueries() { m_impl->scene.SyncForQueries(); }

int PhysicsWorld::ObjectCount() const { return m_impl->scene.ObjectCount(); }
size_t PhysicsWorld::TriggerPairCount() const { return m_impl->scene.TriggerPairCount(); }

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, bool hitTriggers) {
    return m_impl->scene.Raycast(origin, direction, hit, maxDistance, static_cast<uint32_t>(layerMask), hitTriggers);
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::AddRigidbody(Rigidbody* rb) { m_impl->scene.AddBody(rb); }

void PhysicsWorld::RemoveRigidbody(Rigidbody* rb) {
    if (rb->m_record) m_impl->scene.RemoveBody(rb->m_record);
}

void PhysicsWorld::RigidbodyChanged(Rigidbody* rb) {
    if (rb->m_record) m_impl->scene.BodyChanged(rb->m_record);
}

void PhysicsWorld::RigidbodyGravityChanged(Rigidbody* rb) {
    // Gravity and constraint changes reconfigure the existing dynamic body and do not go through
    // BodyChanged.
    if (rb->m_record && BulletScene::IsDynamic(rb->m_record)) m_impl->scene.ConfigureDynamic(rb->m_record);
}
void PhysicsWorld::RigidbodyConstraintsChanged(Rigidbody* rb) { RigidbodyGravityChanged(rb); }

void PhysicsWorld::AddCollider(Collider* c) { m_impl->scene.AddCollider(c); }

void PhysicsWorld::RemoveCollider(Collider* c, bool notify) {
    if (c->m_record) m_impl->scene.RemoveCollider(c->m_record, notify);
}

void PhysicsWorld::ColliderChanged(Collider* c) {
    if (c->m_record) m_impl->scene.ColliderChanged(c->m_record);
}

// ---------------------------------------------------------------- rigid body state

namespace {
/// The dynamic simulation body of a record once everything pending is built, or nullptr.
btRigidBody* DynamicBody(BulletScene& scene, BodyRecord* br) {
    scene.Flush();
    return BulletScene::IsDynamic(br) ? br->body.get() : nullptr;
}
} // namespace

glm::vec3 PhysicsWorld::Velocity(const Rigidbody& rb) {
    BodyRecord* br = rb.m_record;
    if (btRigidBody* b = DynamicBody(m_impl->scene, br)) return Glm(b->getLinearVelocity());
    // Kinematic bodies report the velocity they were moved with; other bodies that are not dynamic
    // report the value stored in the component.
    return br->builtKinematic ? br->kinematicVelocity : rb.m_velocity;
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, const glm::vec3& v) {
    if (btRigidBody* b = DynamicBody(m_impl->scene, rb.m_record)) {
        b->setLinearVelocity(Bt(v));
        // Bullet does not advance a sleeping body, so without this the new velocity would wait
        // until something else woke it.
        b->activate(true);
    }
}

glm::vec3 PhysicsWorld::AngularVelocity(const Rigidbody& rb) {
    BodyRecord* br = rb.m_record;
    if (btRigidBody* b = DynamicBody(m_impl->scene, br)) return Glm(b->getAngularVelocity());
    return br->builtKinematic ? br->kinematicAngularVelocity : rb.m_angularVelocity;
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& rb, const glm::vec3& w) {
    if (btRigidBody* b = DynamicBody(m_impl->scene, rb.m_record)) {
        b->setAngularVelocity(Bt(w));
        b->activate(true);
    }
}

glm::vec3 PhysicsWorld::CenterOfMass(const Rigidbody& rb) {
    if (btRigidBody* b = DynamicBody(m_impl->scene, rb.m_record)) return Glm(b->getCenterOfMassPosition());
    return rb.transform()->position();
}

glm::vec3 PhysicsWorld::Position(const Rigidbody& rb) {
    // A Transform moved by hand since the last step is where the body will be.
    BodyRecord* br = rb.m_record;
    // Equal versions mean the Transform has not changed since the last physics write-back, so the
    // simulated pose is the current one.
    if (DynamicBody(m_impl->scene, br) && br->writtenVersion == rb.transform()->version())
        return m_impl->scene.BodyObjectPose(br).p;
    return rb.transform()->position();
}

glm::quat PhysicsWorld::Rotation(const Rigidbody& rb) {
    BodyRecord* br = rb.m_record;
    if (DynamicBody(m_impl->scene, br) && br->writtenVersion == rb.transform()->version())
        return m_impl->scene.BodyObjectPose(br).q;
    return rb.transform()->rotation();
}

void PhysicsWorld::Teleport(Rigidbody& rb, const glm::vec3* p, const glm::quat* q) {
    BodyRecord* br = rb.m_record;
    // Flushing first lets the dynamic and kinematic tests below see pending changes.
    m_impl->scene.Flush();
    Transform* t = rb.transform();
    if (p) t->SetPosition(*p);
    if (q) t->SetRotation(*q);
    // A pending Move target would otherwise still apply and take the body away from where it was
    // just placed.
    br->hasMoveTarget = false;
    if (BulletScene::IsDynamic(br))
        m_impl->scene.SyncForQueries(); // places the body where its Transform now is
    else if (br->builtKinematic)
        m_impl->scene.PlaceKinematic(br);
}

void PhysicsWorld::Move(Rigidbody& rb, const glm::vec3* p, const glm::quat* q) {
    BodyRecord* br = rb.m_record;
    // The first Move seeds the target from the Transform, and later ones replace only the part
    // they are given. Move with only p, then with only q, therefore keeps both.
    if (!br->hasMoveTarget) br->moveTarget = {rb.transform()->position(), rb.transform()->rotation()};
    if (p) br->moveTarget.p = *p;
    if (q) br->moveTarget.q = glm::normalize(*q);
    br->hasMoveTarget = true;
}

void PhysicsWorld::AddForce(Rigidbody& rb, const glm::vec3& f, ForceMode mode) {
    BodyRecord* br = rb.m_record;
    btRigidBody* b = DynamicBody(m_impl->scene, br);
    if (!b) return;
    switch (mode) {
    // Forces are only summed here for the next step, while impulses and velocity changes act at
    // once. With mass 2, an acceleration of 10 adds a force of 20, and an impulse of 10 adds a
    // speed of 5.
    case ForceMode::Force: br->force += f; break;
    case ForceMode::Acceleration: br->force += f * rb.mass(); break;
    case ForceMode::Impulse:
        b->setLinearVelocity(b->getLinearVelocity() + Bt(f / rb.mass()) * b->getLinearFactor());
        break;
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + Bt(f) * b->getLinearFactor()); break;
    }
    b->activate(true);
}

void PhysicsWorld::AddForceAtPosition(Rigidbody& rb, const glm::vec3& f, const glm::vec3& point, ForceMode mode) {
    BodyRecord* br = rb.m_record;
    btRigidBody* b = DynamicBody(m_impl->scene, br);
    if (!b) return;
    glm::vec3 arm = point - Glm(b->getCenterOfMassPosition());
    // The mass-free modes act like the matching mass-scaled ones.
    glm::vec3 force = (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) ? f * rb.mass() : f;
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        br->force += force;
        // An arm of (1, 0, 0) and a force of (0, 10, 0) give a torque of (0, 0, 10); a force aimed
        // through the centre of mass gives none.
        br->torque += glm::cross(arm, force);
    } else {
        // Bullet expects the point relative to the centre of mass, hence arm and not the world
        // point.
        b->applyImpulse(Bt(force), Bt(arm));
    }
    b->activate(true);
}

void PhysicsWorld::AddTorque(Rigidbody& rb, const glm::vec3& t, ForceMode mode) {
    BodyRecord* br = rb.m_record;
    btRigidBody* b = DynamicBody(m_impl->scene, br);
    if (!b) return;
    // Refreshes the world inertia from the current orientation, which the Acceleration and Impulse
    // cases use.
    b->updateInertiaTensor();
    switch (mode) {
    case ForceMode::Force: br->torque += t; break;
    // Torque is inertia times angular acceleration. Bullet keeps the inverse inertia, so it is
    // inverted back first.
    case ForceMode::Acceleration: br->torque += Glm(b->getInvInertiaTensorWorld().inverse() * Bt(t)); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(Bt(t)); break;
    case ForceMode::VelocityChange:
        b->setAngularVelocity(b->getAngularVelocity() + Bt(t) * b->getAngularFactor());
        break;
    }
    b->activate(true);
}

void PhysicsWorld::Sleep(Rigidbody& rb) {
    if (btRigidBody* b = DynamicBody(m_impl->scene, rb.m_record)) {
        // Velocities are cleared so that the body does not resume its old motion when it is woken.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->forceActivationState(ISLAND_SLEEPING);
    }
}

void PhysicsWorld::WakeUp(Rigidbody& rb) {
    if (btRigidBody* b = DynamicBody(m_impl->scene, rb.m_record)) b->activate(true);
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) {
    btRigidBody* b = DynamicBody(m_impl->scene, rb.m_record);
    // A body that is not dynamic is reported as awake.
    return b && !b->isActive();
}

} // namespace engine
