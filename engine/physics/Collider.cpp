/*
 * Ties a collider's lifetime to the physics world: it registers when enabled, leaves when disabled
 * or destroyed, and asks for a rebuild when its shape or trigger flag changes, with a non-null
 * m_record as the sign that it is registered.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

Collider::~Collider() {
    // Normally gone at OnDisable; a collider freed while enabled leaves without hooks (it is
    // half destroyed).
    if (m_record)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(this, false);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && !m_record) w->AddCollider(this);
}

void Collider::OnDisable() {
    if (m_record)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(this, true);
}

void Collider::SetIsTrigger(bool trigger) {
    // Setting the same value again costs no rebuild.
    if (m_isTrigger == trigger) return;
    m_isTrigger = trigger;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (m_record)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderChanged(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The search starts at the collider's own object, so the nearest body wins; a disabled one is
    // passed over and the parents above it are tried.
    for (Transform* t = transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>())
            if (rb->enabled()) return rb;
    return nullptr;
}

Bounds Collider::ComputeWorldBounds() const { return LocalBounds().Transformed(transform()->localToWorldMatrix()); }

Bounds Collider::bounds() const {
    if (!isActiveAndEnabled()) return Bounds(transform()->position(), glm::vec3(0.0f));
    return ComputeWorldBounds();
}

} // namespace engine
