// Ray casts through the Bullet scene: a broadphase walk with exact box tests, layer masks and
// trigger choice, reporting the engine's collider.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletTags.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::detail {

namespace {

// Rays of "infinite" length stop here: far beyond any level, short enough for float precision.
constexpr float MAX_RAY_LENGTH = 100000.0f;

// Keeps the closest hit whose collider passes the layer mask and trigger choice. A compound is
// checked twice: roughly by its merged layers before the cast, then by the child actually hit.
class RayCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(uint32_t mask, bool triggers) : m_mask(mask), m_triggers(triggers) {
        // Selects Bullet's GJK cast for convex shapes instead of its default sub-simplex one.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectTag* t = TagOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!t) return false;
        // One matching child is enough to cast against the whole body; addSingleResult sorts out
        // the others.
        if (t->body) return (t->body->layerBits & m_mask) != 0;
        return Accepts(t->collider);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ObjectTag* t = TagOf(r.m_collisionObject);
        int child = -1;
        // A shape part of -1 marks the triangle index as a child index, as the box test and
        // ChildRayAdapter below fill it in.
        if (t->body && r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1)
            child = r.m_localShapeInfo->m_triangleIndex;
        ColliderRecord* cr = Resolve(t, child);
        // Returning the old fraction leaves the ray at its length, so a rejected collider can't
        // hide one behind it.
        if (!cr || !Accepts(cr)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        m_hit = cr;
        // A local normal is turned by the object's rotation into world space.
        m_normal = normalInWorldSpace ? r.m_hitNormalLocal
                                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    ColliderRecord* m_hit = nullptr;
    btVector3 m_normal{0, 0, 0};

private:
    bool Accepts(const ColliderRecord* cr) const {
        if (cr->trigger && !m_triggers) return false;
        return (m_mask >> cr->layer) & 1u;
    }
    uint32_t m_mask;
    bool m_triggers;
};

/// Where a segment from `from` to `to` (local to a box of half extents `h`) first meets the box:
/// the fraction along it and the outward face normal; false when it misses or starts inside.
bool SegmentHitsBox(const btVector3& from, const btVector3& to, const btVector3& halfExtents, btScalar& fraction,
                    btVector3& normal) {
    // Grazing rays along a face count as hits, as Bullet's margins make them.
    const btVector3 h = halfExtents + btVector3(1e-4f, 1e-4f, 1e-4f);
    const btVector3 d = to - from;
    // The part of the segment inside the box, as fractions of its length. Each axis can only
    // narrow it, and once it is empty the segment misses.
    btScalar enter = 0, exit = 1;
    int enterAxis = -1;
    btScalar enterSign = 0;
    for (int a = 0; a < 3; ++a) {
        // A segment parallel to this pair of faces can't be divided by its movement; it must
        // already lie between them.
        if (btFabs(d[a]) < btScalar(1e-12)) {
            if (from[a] < -h[a] || from[a] > h[a]) return false;
            continue;
        }
        // On one axis with h = 1, going from -3 to 5 gives t0 = 2 / 8 = 0.25 and t1 = 0.5, so the
        // segment enters at a quarter through the low face, with normal -1.
        btScalar t0 = (-h[a] - from[a]) / d[a], t1 = (h[a] - from[a]) / d[a];
        btScalar sign = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            // Moving towards the negative side, the segment enters through the high face.
            sign = 1;
        }
        // The axis entered last decides the face. A start inside the box has no positive t0, so
        // enterAxis stays -1.
        if (t0 > enter) {
            enter = t0;
            enterAxis = a;
            enterSign = sign;
        }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    if (enterAxis < 0) return false; // starts inside: convex casts report no hit either
    fraction = enter;
    normal = btVector3(0, 0, 0);
    normal[enterAxis] = enterSign;
    return true;
}

/// A compound's non-box child cast through Bullet, reported as that child of the compound.
class ChildRayAdapter : public btCollisionWorld::RayResultCallback {
public:
    ChildRayAdapter(btCollisionWorld::RayResultCallback& outer, const btCollisionObject* object, int child,
                    const btMatrix3x3& childBasis)
        : m_outer(outer), m_object(object), m_child(child), m_basis(childBasis) {
        m_flags = outer.m_flags;
        // Starting from the outer fraction keeps children beyond the closest hit so far from being
        // reported.
        m_closestHitFraction = outer.m_closestHitFraction;
    }
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = m_child;
        // The child's own world rotation is used, since the object's alone would leave out how the
        // child is turned within the compound.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : m_basis * r.m_hitNormalLocal;
        btCollisionWorld::LocalRayResult rr(m_object, &info, n, r.m_hitFraction);
        // The outer callback may refuse this child, so its answer, not the raw fraction, becomes
        // the new limit.
        m_closestHitFraction = m_outer.addSingleResult(rr, true);
        return m_closestHitFraction;
    }

private:
    btCollisionWorld::RayResultCallback& m_outer;
    const btCollisionObject* m_object;
    int m_child;
    btMatrix3x3 m_basis;
};

/// Casts the ray against one object. Boxes (alone or as compound children) are met exactly:
/// Bullet's convex casts miss long, thin boxes now and then (a ground slab under a long track).
void RayAgainstObject(const btCollisionObject* obj, const btVector3& from, const btVector3& to,
                      btCollisionWorld::RayResultCallback& cb) {
    const btCollisionShape* shape = obj->getCollisionShape();
    const btTransform& xf = obj->getWorldTransform();
    auto box = [&](const btBoxShape* b, const btTransform& t, int child) {
        btScalar f;
        btVector3 n;
        // Moving the ray into the box's frame keeps lengths, so the fraction found there also
        // holds in world space.
        const btTransform inv = t.inverse();
        if (!SegmentHitsBox(inv * from, inv * to, b->getHalfExtentsWithMargin(), f, n)) return;
        if (f > cb.m_closestHitFraction) return;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        // A lone box passes no shape info, which the callback reads as no child.
        btCollisionWorld::LocalRayResult r(obj, child >= 0 ? &info : nullptr, t.getBasis() * n, f);
        cb.addSingleResult(r, true);
    };
    btTransform rayFrom, rayTo;
    rayFrom.setIdentity();
    rayTo.setIdentity();
    rayFrom.setOrigin(from);
    rayTo.setOrigin(to);
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        box(static_cast<const btBoxShape*>(shape), xf, -1);
        return;
    }
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            const btCollisionShape* c = compound->getChildShape(i);
            // Child transforms are relative to the body's frame and need the object's transform in
            // front.
            const btTransform t = xf * compound->getChildTransform(i);
            if (c->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                box(static_cast<const btBoxShape*>(c), t, i);
            } else {
                ChildRayAdapter adapter(cb, obj, i, t.getBasis());
                btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(obj), c, t, adapter);
            }
        }
        return;
    }
    btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(obj), shape, xf, cb);
}

/// Walks the broadphase along the ray and casts against each object the callback accepts.
class BroadphaseRay : public btBroadphaseRayCallback {
public:
    // Fills in the inverse direction, signs and length that the broadphase tree uses to skip boxes
    // off the ray. The two end points must differ, or there is no direction to normalise.
    BroadphaseRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb)
        : m_from(from), m_to(to), m_cb(cb) {
        btVector3 dir = (to - from).normalized();
        for (int a = 0; a < 3; ++a)
            m_rayDirectionInverse[a] = dir[a] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[a];
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        // As dir has unit length, this is the length of the ray.
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // At fraction 0 nothing can be nearer, so the object is skipped.
        if (m_cb.m_closestHitFraction == btScalar(0)) return false;
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (m_cb.needsCollision(obj->getBroadphaseHandle())) RayAgainstObject(obj, m_from, m_to, m_cb);
        return true;
    }

private:
    btVector3 m_from, m_to;
    btCollisionWorld::RayResultCallback& m_cb;
};

} // namespace

// Brings the scene up to date, casts along the normalised direction and turns the closest accepted
// fraction into a world-space hit. On a miss, hit is left unchanged.
bool BulletScene::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                          uint32_t layerMask, bool hitTriggers) {
    float len = std::sqrt(glm::dot(direction, direction));
    // Written as negated comparisons so that NaN is refused too.
    if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;
    SyncForQueries();
    glm::vec3 dir = direction / len;
    // An infinite distance times a zero direction component would be NaN, so the length is limited
    // before the end point is computed.
    float dist = std::min(maxDistance, MAX_RAY_LENGTH);
    btVector3 from = Bt(origin), to = Bt(origin + dir * dist);
    RayCallback cb(layerMask, hitTriggers);
    BroadphaseRay walk(from, to, cb);
    m_bt->broadphase.rayTest(from, to, walk);
    if (!cb.m_hit) return false;
    // The fraction refers to the limited length: 0.25 of 20 is 5 units.
    float d = cb.m_closestHitFraction * dist;
    hit.point = origin + dir * d;
    hit.distance = d;
    btVector3 nrm = cb.m_normal;
    // Without a usable normal, the hit faces back along the ray.
    hit.normal = nrm.length2() > 0 ? Glm(nrm.normalized()) : -dir;
    hit.collider = cb.m_hit->collider;
    hit.rigidbody = cb.m_hit->home ? cb.m_hit->home->rb : nullptr;
    // A collider belonging to a body reports the body's transform, which may be that of a parent
    // object.
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : hit.collider->transform();
    return true;
}

} // namespace engine::detail
