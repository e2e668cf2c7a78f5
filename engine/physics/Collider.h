#pragma once
#include "engine/render/Bounds.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class TypeBuilder;
class Rigidbody;
namespace detail {
struct ColliderRecord;
class BulletScene;
} // namespace detail

/// A collision shape on an object. It belongs to the nearest enabled Rigidbody on its object or
/// its parents (attachedRigidbody); without one it is static scenery. A trigger collider is not
/// solid: it reports colliders that overlap it through OnTriggerEnter / OnTriggerExit, sent to
/// the components of both colliders' objects (and of their rigid bodies' objects when those
/// differ). A pair reports only when at least one of the two has a rigid body and their layers
/// collide. Disabling, deactivating or destroying a collider ends its overlaps at once (Exit).
class Collider : public Component {
public:
    ~Collider() override;

    static void Reflect(TypeBuilder<Collider>& t);

    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);

    /// The rigid body this collider moves with, or nullptr for static colliders.
    Rigidbody* attachedRigidbody() const;

    /// World axis-aligned box around the collider as its Transform places it now; empty (zero
    /// size at the object's position) while the collider is disabled or inactive.
    Bounds bounds() const;
    /// The same box whether or not the collider is enabled.
    Bounds ComputeWorldBounds() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Box around the shape in the object's local coordinates (center included, unscaled).
    virtual Bounds LocalBounds() const = 0;
    /// Tells the physics world that the shape's parameters changed (rebuilt at the next step).
    void ShapeChanged();

    bool m_isTrigger = false;

private:
    friend class PhysicsWorld;
    friend class detail::BulletScene;
    detail::ColliderRecord* m_record = nullptr;
};

} // namespace engine
