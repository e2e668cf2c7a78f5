#pragma once
// Internal to engine/physics: from a Bullet object back to the engine's records.
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "engine/physics/PhysicsRecords.h"

namespace engine::detail {

inline ObjectTag* TagOf(const btCollisionObject* o) { return static_cast<ObjectTag*>(o->getUserPointer()); }

inline BodyRecord* HomeOf(const ObjectTag* t) { return t->body ? t->body : t->collider->home; }

/// The collider a contact or ray hit names: the object's own collider, or a compound child.
inline ColliderRecord* Resolve(const ObjectTag* t, int childIndex) {
    if (t->collider) return t->collider;
    const BodyRecord* b = t->body;
    if (!b) return nullptr;
    if (b->children.size() == 1) return b->children[0];
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= b->children.size()) return nullptr;
    return b->children[static_cast<size_t>(childIndex)];
}

} // namespace engine::detail
