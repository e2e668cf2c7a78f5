/*
 * Decides whether two tagged objects may form a broadphase pair. Allowed first rules out pairs by
 * body and trigger state, then compares layers, using a body's merged bits or a lone collider's
 * own layer. Those merged bits must be current when a pair is tested.
 */
#include "engine/physics/BulletPairFilter.h"

#include "engine/physics/BulletTags.h"

namespace engine::detail {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return Allowed(TagOf(static_cast<btCollisionObject*>(p0->m_clientObject)),
                   TagOf(static_cast<btCollisionObject*>(p1->m_clientObject)));
}

bool PairFilter::Allowed(const ObjectTag* t0, const ObjectTag* t1) const {
    if (!t0 || !t1) return false;
    BodyRecord* h0 = HomeOf(t0);
    BodyRecord* h1 = HomeOf(t1);
    // Two null homes are equal as well, but mean no body rather than a shared one.
    if (h0 && h0 == h1) return false;
    if ((h0 && !h0->detectCollisions) || (h1 && !h1->detectCollisions)) return false;
    bool dyn0 = t0->body != nullptr, dyn1 = t1->body != nullptr;
    bool trig0 = t0->collider && t0->collider->trigger, trig1 = t1->collider && t1->collider->trigger;
    if (!dyn0 && !dyn1) {
        if (!trig0 && !trig1) return false;
        // Of two non-dynamic objects, at least one must belong to a Rigidbody.
        if (!h0 && !h1) return false;
    }
    return (Mask(t0) & Bits(t1)) != 0;
}

uint32_t PairFilter::Bits(const ObjectTag* t) const { return t->body ? t->body->layerBits : 1u << t->collider->layer; }

uint32_t PairFilter::Mask(const ObjectTag* t) const {
    return t->body ? t->body->collideMask : settings->CollisionMask(t->collider->layer);
}

} // namespace engine::detail
