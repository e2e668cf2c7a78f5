/*
 * Gives a rigid body component one interface over two sources of state. While the body has a
 * record and a world is installed, calls go to that world, which holds the live velocities and
 * pose; otherwise the stored fields and the Transform answer. Setters of content fields store the
 * value first and notify the world afterwards, so it can read the new value from the component.
 * Setting a velocity or applying a force or torque does nothing on a kinematic body.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// Keeps the divisor in AddForce above zero: SetMass(0) or a negative mass stores 1e-7.
constexpr float MIN_MASS = 1e-7f;

/// The world simulating rb, or nullptr when it is not in one.
PhysicsWorld* WorldOf(const detail::BodyRecord* record) { return record ? PhysicsWorld::Current() : nullptr; }
} // namespace

// A body destroyed while still recorded must leave the world first, or the world would be left
// with a pointer to freed memory.
Rigidbody::~Rigidbody() {
    if (PhysicsWorld* w = WorldOf(m_record)) w->RemoveRigidbody(this);
}

// A body that already has a record is not added a second time. With no world installed nothing
// happens here; AdoptEnabledComponents brings such bodies in later.
void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && !m_record) w->AddRigidbody(this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = WorldOf(m_record)) w->RemoveRigidbody(this);
}

void Rigidbody::SetMass(float mass) {
    m_mass = std::max(mass, MIN_MASS);
    if (PhysicsWorld* w = WorldOf(m_record)) w->RigidbodyChanged(this);
}

void Rigidbody::SetUseGravity(bool use) {
    m_useGravity = use;
    if (PhysicsWorld* w = WorldOf(m_record)) w->RigidbodyGravityChanged(this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (m_isKinematic == kinematic) return;
    // The velocity it had carries over into the new mode.
    if (PhysicsWorld* w = WorldOf(m_record)) {
        // Both reads must come before the flag changes and RigidbodyChanged runs, while the world
        // still answers for the old mode.
        m_velocity = w->Velocity(*this);
        m_angularVelocity = w->AngularVelocity(*this);
    }
    m_isKinematic = kinematic;
    if (PhysicsWorld* w = WorldOf(m_record)) w->RigidbodyChanged(this);
}

void Rigidbody::SetDetectCollisions(bool detect) {
    if (m_detectCollisions == detect) return;
    m_detectCollisions = detect;
    if (PhysicsWorld* w = WorldOf(m_record)) w->RigidbodyChanged(this);
}

void Rigidbody::SetConstraints(int constraints) {
    m_constraints = constraints;
    if (PhysicsWorld* w = WorldOf(m_record)) w->RigidbodyConstraintsChanged(this);
}

// Shares the constraints notification, so the world's handler for that has to cover the detection
// mode too.
void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    m_collisionDetectionMode = mode;
    if (PhysicsWorld* w = WorldOf(m_record)) w->RigidbodyConstraintsChanged(this);
}

glm::vec3 Rigidbody::velocity() const {
    if (PhysicsWorld* w = WorldOf(m_record)) return w->Velocity(*this);
    return m_velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (m_isKinematic) return;
    if (PhysicsWorld* w = WorldOf(m_record)) return w->SetVelocity(*this, v);
    m_velocity = v;
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (PhysicsWorld* w = WorldOf(m_record)) return w->AngularVelocity(*this);
    return m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& av) {
    if (m_isKinematic) return;
    if (PhysicsWorld* w = WorldOf(m_record)) return w->SetAngularVelocity(*this, av);
    m_angularVelocity = av;
}

// Adds the turning part, angular velocity cross the arm from the centre of mass. Moving at (1,0,0)
// and turning at (0,0,2), a point 3 units along x from the centre moves at (1,6,0).
glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

glm::vec3 Rigidbody::position() const {
    if (PhysicsWorld* w = WorldOf(m_record)) return w->Position(*this);
    return transform()->position();
}

glm::quat Rigidbody::rotation() const {
    if (PhysicsWorld* w = WorldOf(m_record)) return w->Rotation(*this);
    return transform()->rotation();
}

void Rigidbody::SetPosition(const glm::vec3& p) {
    if (PhysicsWorld* w = WorldOf(m_record)) return w->Teleport(*this, &p, nullptr);
    transform()->SetPosition(p);
}

void Rigidbody::SetRotation(const glm::quat& q) {
    if (PhysicsWorld* w = WorldOf(m_record)) return w->Teleport(*this, nullptr, &q);
    transform()->SetRotation(q);
}

// Without a world there is no step to travel over, so the Transform is placed at once, as in
// SetPosition.
void Rigidbody::MovePosition(const glm::vec3& p) {
    if (PhysicsWorld* w = WorldOf(m_record)) return w->Move(*this, &p, nullptr);
    transform()->SetPosition(p);
}

void Rigidbody::MoveRotation(const glm::quat& q) {
    if (PhysicsWorld* w = WorldOf(m_record)) return w->Move(*this, nullptr, &q);
    transform()->SetRotation(q);
}

// Without a world the object's own position serves as the centre, which GetPointVelocity then
// measures from.
glm::vec3 Rigidbody::worldCenterOfMass() const {
    if (PhysicsWorld* w = WorldOf(m_record)) return w->CenterOfMass(*this);
    return transform()->position();
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (m_isKinematic) return;
    if (PhysicsWorld* w = WorldOf(m_record)) return w->AddForce(*this, force, mode);
    // Outside a world only the instant modes mean anything: they change the stored velocity.
    if (mode == ForceMode::VelocityChange) m_velocity += force;
    // With mass 2, an impulse of 10 along x adds 5 u/s along x. Force and Acceleration fall
    // through without effect.
    if (mode == ForceMode::Impulse) m_velocity += force / m_mass;
}

void Rigidbody::AddRelativeForce(const glm::vec3& localForce, ForceMode mode) {
    AddForce(transform()->TransformDirection(localForce), mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    if (m_isKinematic) return;
    if (PhysicsWorld* w = WorldOf(m_record)) return w->AddForceAtPosition(*this, force, worldPoint, mode);
    // Without a world the point is ignored: the push changes linear velocity only and adds no
    // spin.
    AddForce(force, mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (m_isKinematic) return;
    if (PhysicsWorld* w = WorldOf(m_record)) return w->AddTorque(*this, torque, mode);
    // An Impulse would need the inertia tensor, which this class does not hold, so only
    // VelocityChange has an effect here.
    if (mode == ForceMode::VelocityChange) m_angularVelocity += torque;
}

void Rigidbody::AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode) {
    AddTorque(transform()->TransformDirection(localTorque), mode);
}

void Rigidbody::Sleep() {
    if (PhysicsWorld* w = WorldOf(m_record)) w->Sleep(*this);
}

void Rigidbody::WakeUp() {
    if (PhysicsWorld* w = WorldOf(m_record)) w->WakeUp(*this);
}

bool Rigidbody::IsSleeping() const {
    if (PhysicsWorld* w = WorldOf(m_record)) return w->IsSleeping(*this);
    return false;
}

} // namespace engine
