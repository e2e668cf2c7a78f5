#include "engine/physics/BulletScene.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeBuilder.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {

ColliderRecord::ColliderRecord() = default;
ColliderRecord::~ColliderRecord() = default;
BodyRecord::BodyRecord() = default;
BodyRecord::~BodyRecord() = default;

namespace {

// Rays of "infinite" length stop here: far beyond any level, short enough for float precision.
constexpr float MAX_RAY_LENGTH = 100000.0f;
// Contacts deeper than this (negative distance) count as a trigger overlap; touching counts too.
constexpr float TRIGGER_CONTACT_DISTANCE = 0.0f;
constexpr float POSE_EPSILON = 1e-6f;

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat Glm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
btTransform Bt(const Pose& p) { return btTransform(Bt(p.q), Bt(p.p)); }
Pose GlmPose(const btTransform& t) { return {Glm(t.getOrigin()), Glm(t.getRotation())}; }

Pose Mul(const Pose& a, const Pose& b) { return {a.p + a.q * b.p, glm::normalize(a.q * b.q)}; }
Pose Inverse(const Pose& a) {
    glm::quat iq = glm::inverse(a.q);
    return {iq * -a.p, iq};
}
bool Same(const Pose& a, const Pose& b) {
    glm::vec3 d = a.p - b.p;
    return glm::dot(d, d) <= POSE_EPSILON * POSE_EPSILON && std::fabs(std::fabs(glm::dot(a.q, b.q)) - 1.0f) <= POSE_EPSILON;
}
Pose Lerp(const Pose& a, const Pose& b, float t) {
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    return {a.p + (b.p - a.p) * t, glm::slerp(a.q, b.q, t)};
}

Pose ObjectPose(const Transform* t) { return {t->position(), t->rotation()}; }

/// The collider's shape origin in world space (its object's pose moved by the scaled center).
Pose ShapePose(const Collider* c, const detail::ShapeHolder* shape) {
    Pose p = ObjectPose(c->transform());
    if (shape) p.p += p.q * shape->offset;
    return p;
}

bool SameScale(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 d = a - b;
    return glm::dot(d, d) <= 1e-10f;
}

ObjectTag* TagOf(const btCollisionObject* o) { return static_cast<ObjectTag*>(o->getUserPointer()); }

BodyRecord* HomeOf(const ObjectTag* t) { return t->body ? t->body : t->collider->home; }

/// The collider a contact or ray hit names: the object's own collider, or a compound child.
ColliderRecord* Resolve(const ObjectTag* t, int childIndex) {
    if (t->collider) return t->collider;
    const BodyRecord* b = t->body;
    if (b->children.size() == 1) return b->children[0];
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= b->children.size()) return nullptr;
    return b->children[static_cast<size_t>(childIndex)];
}

/// Unity-style combination: the mean of the two surfaces.
btScalar MeanCombine(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar MeanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

/// Bullet's world with a single step that the engine drives itself (sub-steps, kinematic
/// slices) instead of Bullet's own accumulator.
class SteppingWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void StepOnce(btScalar dt) {
        applyGravity();
        internalSingleStepSimulation(dt);
        clearForces();
    }
};

/// Which pairs of simulation objects may touch: not two parts of one body, not two non-dynamic
/// solids, triggers only with a rigid body on one side, and only layers that collide.
class PairFilter : public btOverlapFilterCallback {
public:
    const PhysicsSettings* settings = nullptr;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return Allowed(TagOf(static_cast<btCollisionObject*>(p0->m_clientObject)),
                       TagOf(static_cast<btCollisionObject*>(p1->m_clientObject)));
    }

    bool Allowed(const ObjectTag* t0, const ObjectTag* t1) const {
        if (!t0 || !t1) return false;
        BodyRecord* h0 = HomeOf(t0);
        BodyRecord* h1 = HomeOf(t1);
        if (h0 && h0 == h1) return false;
        if ((h0 && !h0->rb->detectCollisions()) || (h1 && !h1->rb->detectCollisions())) return false;
        bool dyn0 = t0->body != nullptr, dyn1 = t1->body != nullptr;
        bool trig0 = t0->collider && t0->collider->trigger, trig1 = t1->collider && t1->collider->trigger;
        if (!dyn0 && !dyn1) {
            if (!trig0 && !trig1) return false;
            if (!h0 && !h1) return false;
        }
        return (Mask(t0) & Bits(t1)) != 0;
    }

    uint32_t Bits(const ObjectTag* t) const { return t->body ? t->body->layerBits : 1u << t->collider->layer; }
    uint32_t Mask(const ObjectTag* t) const {
        return t->body ? t->body->collideMask : settings->CollisionMask(t->collider->layer);
    }
};

/// Activates sleeping dynamic bodies whose bounds overlap a box (something under or beside
/// them appeared, vanished or moved).
class WakeCallback : public btBroadphaseAabbCallback {
public:
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        ObjectTag* t = TagOf(o);
        if (t && t->body) o->activate(true);
        return true;
    }
};

class RayCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(uint32_t mask, bool triggers) : m_mask(mask), m_triggers(triggers) {
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectTag* t = TagOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!t) return false;
        if (t->body) return (t->body->layerBits & m_mask) != 0;
        return Accepts(t->collider);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ObjectTag* t = TagOf(r.m_collisionObject);
        int child = -1;
        if (t->body && r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1)
            child = r.m_localShapeInfo->m_triangleIndex;
        ColliderRecord* cr = Resolve(t, child);
        if (!cr || !Accepts(cr)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        m_hit = cr;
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
    btScalar enter = 0, exit = 1;
    int enterAxis = -1;
    btScalar enterSign = 0;
    for (int a = 0; a < 3; ++a) {
        if (btFabs(d[a]) < btScalar(1e-12)) {
            if (from[a] < -h[a] || from[a] > h[a]) return false;
            continue;
        }
        btScalar t0 = (-h[a] - from[a]) / d[a], t1 = (h[a] - from[a]) / d[a];
        btScalar sign = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        if (t0 > enter) {
            enter = t0;
            enterAxis = a;
            enterSign = sign;
        }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    if (enterAxis < 0) return false;  // starts inside: convex casts report no hit either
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
        m_closestHitFraction = outer.m_closestHitFraction;
    }
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = m_child;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : m_basis * r.m_hitNormalLocal;
        btCollisionWorld::LocalRayResult rr(m_object, &info, n, r.m_hitFraction);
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
        const btTransform inv = t.inverse();
        if (!SegmentHitsBox(inv * from, inv * to, b->getHalfExtentsWithMargin(), f, n)) return;
        if (f > cb.m_closestHitFraction) return;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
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
    BroadphaseRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb)
        : m_from(from), m_to(to), m_cb(cb) {
        btVector3 dir = (to - from).normalized();
        for (int a = 0; a < 3; ++a) m_rayDirectionInverse[a] = dir[a] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[a];
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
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

struct BulletScene::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SteppingWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
};

Pose BulletScene::BodyObjectPose(const BodyRecord* br) const {
    return Mul(GlmPose(br->body->getWorldTransform()), Inverse(br->principal));
}

// ================================================================ structure

BodyRecord* BulletScene::FindHome(const Collider* c) const {
    // Registered m_bodies only (a body queued for destruction still counts until it goes).
    for (Transform* t = c->transform(); t; t = t->parent())
        for (auto& comp : t->gameObject()->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (rb->m_record) return rb->m_record;
    return nullptr;
}

void BulletScene::MarkSubtreeDirty(GameObject* go) {
    for (Collider* c : go->GetComponentsInChildren<Collider>(true))
        if (c->m_record) c->m_record->dirty = true;
    m_structureDirty = true;
}

void BulletScene::AddObject(btRigidBody* o, bool wake) {
    m_bt->world.addRigidBody(o, -1, -1);
    ++m_objectCount;
    if (wake) {
        btVector3 mn, mx;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
        Wake(mn, mx);
    }
}

void BulletScene::RemoveObject(btRigidBody* o) {
    btVector3 mn, mx;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
    m_bt->world.removeRigidBody(o);
    --m_objectCount;
    Wake(mn, mx);
}

void BulletScene::Wake(const btVector3& mn, const btVector3& mx) {
    WakeCallback cb;
    btVector3 pad(0.05f, 0.05f, 0.05f);
    m_bt->broadphase.aabbTest(mn - pad, mx + pad, cb);
}

void BulletScene::DetachCollider(ColliderRecord* cr) {
    if (cr->object) {
        RemoveObject(cr->object.get());
        cr->object.reset();
    }
    if (BodyRecord* h = cr->home) {
        if (cr->role == ColliderRole::Child) {
            // The body's shape is made of its children's: it leaves the world until rebuilt.
            RemoveBodyFromWorld(h);
            h->compound.reset();
            for (auto& ch : h->children)
                if (ch == cr) ch = nullptr;
            h->dirty = true;
            m_structureDirty = true;
        } else if (cr->role == ColliderRole::Follower) {
            h->followers.erase(std::remove(h->followers.begin(), h->followers.end(), cr), h->followers.end());
        }
    }
    cr->home = nullptr;
    cr->role = ColliderRole::None;
    cr->childIndex = -1;
    cr->moving = false;
    cr->shape.reset();
}

void BulletScene::BuildCollider(ColliderRecord* cr) {
    DetachCollider(cr);
    Collider* c = cr->collider;
    Transform* t = c->transform();
    BodyRecord* home = FindHome(c);
    bool trigger = c->isTrigger();
    ColliderRole role = !home                         ? ColliderRole::Static
                        : home->rb->isKinematic()     ? ColliderRole::Kinematic
                        : trigger                     ? ColliderRole::Follower
                                                      : ColliderRole::Child;
    cr->trigger = trigger;
    cr->layer = c->gameObject()->layer() & 31;
    cr->builtScale = t->lossyScale();
    cr->seenVersion = t->version();
    cr->dirty = false;
    std::string problem;
    bool convexOnly = role == ColliderRole::Child || trigger;
    cr->shape = detail::ShapeBuilder::Build(*c, cr->builtScale, convexOnly, problem);
    if (!cr->shape) {
        Debug::LogWarning("Collider on '" + c->gameObject()->name() + "' " + problem + "; it takes no part in physics");
        return;
    }
    cr->home = home;
    cr->role = role;
    if (role == ColliderRole::Child) {
        cr->childIndex = static_cast<int>(home->children.size());
        home->children.push_back(cr);
        home->dirty = true;
        m_structureDirty = true;
        return;
    }
    Pose pose = ShapePose(c, cr->shape.get());
    if (role == ColliderRole::Follower) {
        home->followers.push_back(cr);
        cr->relative = Mul(Inverse(ObjectPose(home->rb->transform())), pose);
        if (IsDynamic(home)) pose = Mul(BodyObjectPose(home), cr->relative);
    }
    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, cr->shape->shape);
    ci.m_friction = m_settings.defaultFriction;
    ci.m_restitution = m_settings.defaultBounciness;
    cr->object = std::make_unique<btRigidBody>(ci);
    btRigidBody* o = cr->object.get();
    cr->tag = ObjectTag{nullptr, cr};
    o->setUserPointer(&cr->tag);
    int flags = o->getCollisionFlags();
    // Triggers stay awake so that a body asleep inside one is still seen entering it.
    if (role != ColliderRole::Static || trigger) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o->setActivationState(DISABLE_DEACTIVATION);
    }
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setWorldTransform(Bt(pose));
    o->setInterpolationWorldTransform(Bt(pose));
    cr->last = cr->target = pose;
    cr->moving = false;
    cr->promoted = false;
    AddObject(o, true);
}

void BulletScene::UpdateLayerBits(BodyRecord* br) {
    br->layerBits = 0;
    br->collideMask = 0;
    for (ColliderRecord* ch : br->children) {
        if (!ch) continue;
        br->layerBits |= 1u << ch->layer;
        br->collideMask |= m_settings.CollisionMask(ch->layer);
    }
}

void BulletScene::RemoveBodyFromWorld(BodyRecord* br) {
    if (!br->inWorld) return;
    if (!br->builtKinematic) {
        // Out of the world the component holds the state until the body is back.
        br->rb->m_velocity = Glm(br->body->getLinearVelocity());
        br->rb->m_angularVelocity = Glm(br->body->getAngularVelocity());
    }
    RemoveObject(br->body.get());
    br->inWorld = false;
}

void BulletScene::ConfigureDynamic(BodyRecord* br) {
    Rigidbody* rb = br->rb;
    btRigidBody* b = br->body.get();
    if (rb->useGravity()) {
        b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(Bt(m_settings.gravity));
    } else {
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
    }
    int c = rb->constraints();
    b->setLinearFactor(btVector3((c & FREEZE_POSITION_X) ? 0 : 1, (c & FREEZE_POSITION_Y) ? 0 : 1,
                                 (c & FREEZE_POSITION_Z) ? 0 : 1));
    b->setAngularFactor(btVector3((c & FREEZE_ROTATION_X) ? 0 : 1, (c & FREEZE_ROTATION_Y) ? 0 : 1,
                                  (c & FREEZE_ROTATION_Z) ? 0 : 1));
    // Continuous detection sweeps a sphere inside the shape; Bullet does it for single shapes.
    float r = 0.0f;
    if (rb->collisionDetectionMode() != CollisionDetectionMode::Discrete && b->getCollisionShape()->isConvex()) {
        for (ColliderRecord* ch : br->children)
            if (ch) r = ch->shape->inscribedRadius;
    }
    b->setCcdMotionThreshold(r > 0 ? r : 0);
    b->setCcdSweptSphereRadius(r * 0.8f);
    b->setSleepingThresholds(m_settings.sleepVelocity, m_settings.sleepVelocity);
    b->setDamping(0, 0);  // drag is applied by the engine (values above 1 are common)
}

void BulletScene::RebuildBody(BodyRecord* br) {
    br->dirty = false;
    Rigidbody* rb = br->rb;
    RemoveBodyFromWorld(br);
    glm::vec3 v(0.0f), w(0.0f);
    if (br->builtKinematic) {
        v = br->kinematicVelocity;
        w = br->kinematicAngularVelocity;
    } else {
        v = rb->m_velocity;
        w = rb->m_angularVelocity;
    }
    Pose objectPose = ObjectPose(rb->transform());
    if (rb->isKinematic()) {
        br->builtKinematic = true;
        br->children.clear();
        br->compound.reset();
        br->kinematicVelocity = v;
        br->kinematicAngularVelocity = w;
        br->lastPose = objectPose;
        br->hasLastPose = true;
        return;
    }
    br->builtKinematic = false;

    // Children in a compact order; their child index is their place.
    br->children.erase(std::remove(br->children.begin(), br->children.end(), nullptr), br->children.end());
    Pose inv = Inverse(objectPose);
    for (size_t i = 0; i < br->children.size(); ++i) {
        ColliderRecord* ch = br->children[i];
        ch->childIndex = static_cast<int>(i);
        ch->relative = Mul(inv, ShapePose(ch->collider, ch->shape.get()));
        ch->seenVersion = ch->collider->transform()->version();
    }

    float mass = rb->mass();
    btVector3 inertia(1, 1, 1);
    btCollisionShape* shape = nullptr;
    br->compound.reset();
    if (br->children.empty()) {
        if (!br->emptyShape) br->emptyShape = std::make_unique<btEmptyShape>();
        shape = br->emptyShape.get();
        br->principal = Pose{};
        inertia = btVector3(mass, mass, mass);
    } else if (br->children.size() == 1) {
        ColliderRecord* ch = br->children[0];
        shape = ch->shape->shape;
        br->principal = ch->relative;
        shape->calculateLocalInertia(mass, inertia);
    } else {
        auto tmp = std::make_unique<btCompoundShape>(false, static_cast<int>(br->children.size()));
        float volume = 0.0f;
        for (ColliderRecord* ch : br->children) {
            tmp->addChildShape(Bt(ch->relative), ch->shape->shape);
            volume += ch->shape->volume;
        }
        std::vector<btScalar> masses;
        for (ColliderRecord* ch : br->children)
            masses.push_back(volume > 0 ? mass * ch->shape->volume / volume : mass / static_cast<float>(br->children.size()));
        btTransform principal;
        tmp->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        br->principal = GlmPose(principal);
        Pose toPrincipal = Inverse(br->principal);
        br->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(br->children.size()));
        for (ColliderRecord* ch : br->children)
            br->compound->addChildShape(Bt(Mul(toPrincipal, ch->relative)), ch->shape->shape);
        shape = br->compound.get();
    }

    if (!br->body) {
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        br->body = std::make_unique<btRigidBody>(ci);
        br->tag = ObjectTag{br, nullptr};
        br->body->setUserPointer(&br->tag);
    } else {
        br->body->setCollisionShape(shape);
        br->body->setMassProps(mass, inertia);
    }
    btRigidBody* b = br->body.get();
    b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    if (br->children.empty()) b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    else b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    b->setFriction(m_settings.defaultFriction);
    b->setRestitution(m_settings.defaultBounciness);
    btTransform pose = Bt(Mul(objectPose, br->principal));
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    b->setLinearVelocity(Bt(v));
    b->setAngularVelocity(Bt(w));
    b->setInterpolationLinearVelocity(Bt(v));
    b->setInterpolationAngularVelocity(Bt(w));
    b->updateInertiaTensor();
    b->forceActivationState(ACTIVE_TAG);
    b->setDeactivationTime(0);
    UpdateLayerBits(br);
    ConfigureDynamic(br);
    AddObject(b, false);
    br->inWorld = true;
    br->writtenVersion = rb->transform()->version();
    for (ColliderRecord* f : br->followers) f->relative = Mul(Inverse(objectPose), ShapePose(f->collider, f->shape.get()));
}

void BulletScene::Flush() {
    // Rebuilding a collider can dirty its body and the reverse; settle in a few rounds.
    for (int round = 0; round < 4 && m_structureDirty; ++round) {
        m_structureDirty = false;
        for (auto& br : m_bodies)
            if (br->dirty && br->builtKinematic != br->rb->isKinematic())
                for (auto& cr : m_colliders)
                    if (cr->home == br.get()) cr->dirty = true;
        for (size_t i = 0; i < m_colliders.size(); ++i)
            if (m_colliders[i]->dirty) BuildCollider(m_colliders[i].get());
        for (auto& br : m_bodies)
            if (br->dirty) RebuildBody(br.get());
    }
    if (m_refreshProxies) {
        m_refreshProxies = false;
        for (auto& br : m_bodies) UpdateLayerBits(br.get());
        btCollisionObjectArray& objs = m_bt->world.getCollisionObjectArray();
        for (int i = 0; i < objs.size(); ++i) m_bt->world.refreshBroadphaseProxy(objs[i]);
    }
}

// ================================================================ per step

void BulletScene::SyncPoses(float dt, bool stepping) {
    // Kinematic bodies: MovePosition targets, and the velocity each moved with.
    for (auto& brp : m_bodies) {
        BodyRecord* br = brp.get();
        if (!br->builtKinematic) continue;
        Transform* t = br->rb->transform();
        if (br->hasMoveTarget && stepping) {
            t->SetPositionAndRotation(br->moveTarget.p, br->moveTarget.q);
            br->hasMoveTarget = false;
        }
        if (stepping) {
            Pose now = ObjectPose(t);
            if (br->hasLastPose && dt > 0) {
                btVector3 lin, ang;
                btTransformUtil::calculateVelocity(Bt(br->lastPose), Bt(now), dt, lin, ang);
                br->kinematicVelocity = Glm(lin);
                br->kinematicAngularVelocity = Glm(ang);
            }
            br->lastPose = now;
            br->hasLastPose = true;
        }
    }

    for (auto& crp : m_colliders) {
        ColliderRecord* cr = crp.get();
        Collider* c = cr->collider;
        int layer = c->gameObject()->layer() & 31;
        if (layer != cr->layer) {
            cr->layer = layer;
            if (cr->object) m_bt->world.refreshBroadphaseProxy(cr->object.get());
            if (cr->role == ColliderRole::Child && cr->home->inWorld) {
                UpdateLayerBits(cr->home);
                m_bt->world.refreshBroadphaseProxy(cr->home->body.get());
            }
        }
        if (cr->role != ColliderRole::Static && cr->role != ColliderRole::Kinematic) continue;
        Transform* t = c->transform();
        uint64_t v = t->version();
        if (v != cr->seenVersion) {
            cr->seenVersion = v;
            if (!SameScale(t->lossyScale(), cr->builtScale) || FindHome(c) != cr->home) {
                cr->dirty = true;
                m_structureDirty = true;
                continue;
            }
            cr->target = ShapePose(c, cr->shape.get());
        }
        btRigidBody* o = cr->object.get();
        if (!stepping) {
            if (!Same(Pose(GlmPose(o->getWorldTransform())), cr->target)) {
                o->setWorldTransform(Bt(cr->target));
                m_bt->world.updateSingleAabb(o);
            }
            continue;
        }
        bool moving = !Same(cr->last, cr->target);
        if (moving && cr->role == ColliderRole::Static && !cr->promoted) {
            // Static scenery that moves is carried as a kinematic object from now on.
            cr->promoted = true;
            m_bt->world.removeRigidBody(o);
            o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            o->forceActivationState(DISABLE_DEACTIVATION);
            m_bt->world.addRigidBody(o, -1, -1);
        }
        if (moving) {
            btVector3 lin, ang;
            btTransformUtil::calculateVelocity(Bt(cr->last), Bt(cr->target), dt, lin, ang);
            cr->linearVelocity = Glm(lin);
            cr->angularVelocity = Glm(ang);
        } else if (cr->moving) {
            cr->linearVelocity = cr->angularVelocity = glm::vec3(0.0f);
            o->setLinearVelocity(btVector3(0, 0, 0));
            o->setAngularVelocity(btVector3(0, 0, 0));
        }
        cr->moving = moving;
    }

    // Dynamic bodies moved by hand teleport; children moved inside their body rebuild it.
    for (auto& brp : m_bodies) {
        BodyRecord* br = brp.get();
        if (!IsDynamic(br)) continue;
        Transform* t = br->rb->transform();
        bool bodyMoved = br->hasMoveTarget || t->version() != br->writtenVersion;
        if (br->hasMoveTarget) {
            t->SetPositionAndRotation(br->moveTarget.p, br->moveTarget.q);
            br->hasMoveTarget = false;
        }
        Pose objectPose = ObjectPose(t);
        Pose inv = Inverse(objectPose);
        for (ColliderRecord* ch : br->children) {
            if (!ch) continue;
            Transform* ct = ch->collider->transform();
            uint64_t cv = ct->version();
            if (cv == ch->seenVersion && !bodyMoved) continue;
            ch->seenVersion = cv;
            if (!SameScale(ct->lossyScale(), ch->builtScale)) {
                ch->dirty = true;
                m_structureDirty = true;
            } else if (!Same(Mul(inv, ShapePose(ch->collider, ch->shape.get())), ch->relative)) {
                br->dirty = true;
                m_structureDirty = true;
            }
        }
        if (bodyMoved) {
            btTransform pose = Bt(Mul(objectPose, br->principal));
            br->body->setWorldTransform(pose);
            br->body->setInterpolationWorldTransform(pose);
            br->body->activate(true);
            m_bt->world.updateSingleAabb(br->body.get());
            br->writtenVersion = t->version();
        }
    }
    if (m_structureDirty) Flush();
}

void BulletScene::WakeBodiesOnMovers() {
    int n = m_bt->dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = m_bt->dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const ObjectTag* t0 = TagOf(m->getBody0());
        const ObjectTag* t1 = TagOf(m->getBody1());
        bool mover0 = t0->collider && t0->collider->moving, mover1 = t1->collider && t1->collider->moving;
        if (mover0 && t1->body && !m->getBody1()->isActive()) const_cast<btCollisionObject*>(m->getBody1())->activate(true);
        if (mover1 && t0->body && !m->getBody0()->isActive()) const_cast<btCollisionObject*>(m->getBody0())->activate(true);
    }
}

void BulletScene::FollowBodies() {
    for (auto& brp : m_bodies) {
        BodyRecord* br = brp.get();
        if (!IsDynamic(br) || br->followers.empty()) continue;
        Pose objectPose = BodyObjectPose(br);
        for (ColliderRecord* f : br->followers) {
            if (!f->object) continue;
            f->object->setWorldTransform(Bt(Mul(objectPose, f->relative)));
            m_bt->world.updateSingleAabb(f->object.get());
        }
    }
}

void BulletScene::SubSteps(float dt) {
    int n = std::max(1, m_settings.substeps);
    float h = dt / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(n);
        for (auto& crp : m_colliders) {
            ColliderRecord* cr = crp.get();
            if (!cr->moving) continue;
            btRigidBody* o = cr->object.get();
            btTransform pose = Bt(Lerp(cr->last, cr->target, a));
            o->setWorldTransform(pose);
            o->setInterpolationWorldTransform(pose);
            o->setLinearVelocity(Bt(cr->linearVelocity));
            o->setAngularVelocity(Bt(cr->angularVelocity));
        }
        for (auto& brp : m_bodies) {
            BodyRecord* br = brp.get();
            if (!IsDynamic(br)) continue;
            btRigidBody* b = br->body.get();
            if (!b->isActive()) continue;
            Rigidbody* rb = br->rb;
            float ld = std::max(0.0f, 1.0f - rb->drag() * h);
            float ad = std::max(0.0f, 1.0f - rb->angularDrag() * h);
            if (ld != 1.0f) b->setLinearVelocity(b->getLinearVelocity() * ld);
            if (ad != 1.0f) b->setAngularVelocity(b->getAngularVelocity() * ad);
            if (br->force != glm::vec3(0.0f)) b->applyCentralForce(Bt(br->force));
            if (br->torque != glm::vec3(0.0f)) b->applyTorque(Bt(br->torque));
        }
        m_bt->world.StepOnce(h);
        for (auto& brp : m_bodies) {
            BodyRecord* br = brp.get();
            if (!IsDynamic(br)) continue;
            btRigidBody* b = br->body.get();
            float maxW = br->rb->maxAngularVelocity();
            btVector3 w = b->getAngularVelocity();
            if (w.length2() > maxW * maxW) b->setAngularVelocity(w * (maxW / w.length()));
        }
        FollowBodies();
    }
    for (auto& crp : m_colliders) {
        ColliderRecord* cr = crp.get();
        if (!cr->moving) continue;
        btRigidBody* o = cr->object.get();
        o->setWorldTransform(Bt(cr->target));
        o->setInterpolationWorldTransform(Bt(cr->target));
        cr->last = cr->target;
    }
    for (auto& br : m_bodies) br->force = br->torque = glm::vec3(0.0f);
}

void BulletScene::WriteBack() {
    for (auto& brp : m_bodies) {
        BodyRecord* br = brp.get();
        if (!IsDynamic(br) || !br->body->isActive()) continue;
        Transform* t = br->rb->transform();
        Pose p = BodyObjectPose(br);
        t->SetPositionAndRotation(p.p, p.q);
        br->writtenVersion = t->version();
        for (ColliderRecord* ch : br->children)
            if (ch) ch->seenVersion = ch->collider->transform()->version();
    }
}

void BulletScene::UpdateTriggers() {
    std::vector<std::pair<Collider*, Collider*>> overlaps;
    int n = m_bt->dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = m_bt->dispatcher.getManifoldByIndexInternal(i);
        const ObjectTag* t0 = TagOf(m->getBody0());
        const ObjectTag* t1 = TagOf(m->getBody1());
        bool trig0 = t0->collider && t0->collider->trigger, trig1 = t1->collider && t1->collider->trigger;
        if (!trig0 && !trig1) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > TRIGGER_CONTACT_DISTANCE) continue;
            ColliderRecord* c0 = Resolve(t0, pt.m_index0);
            ColliderRecord* c1 = Resolve(t1, pt.m_index1);
            if (!c0 || !c1 || m_settings.Ignores(c0->layer, c1->layer)) continue;
            overlaps.emplace_back(c0->collider, c1->collider);
        }
    }
    m_triggers.Update(std::move(overlaps));
}

// ================================================================ the scene

BulletScene::BulletScene() : m_bt(std::make_unique<Bullet>()) {
    m_bt->filter.settings = &m_settings;
    m_bt->world.getPairCache()->setOverlapFilterCallback(&m_bt->filter);
    m_bt->world.setForceUpdateAllAabbs(false);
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

bool BulletScene::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                          uint32_t layerMask, bool hitTriggers) {
    float len = std::sqrt(glm::dot(direction, direction));
    if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;
    SyncForQueries();
    glm::vec3 dir = direction / len;
    float dist = std::min(maxDistance, MAX_RAY_LENGTH);
    btVector3 from = Bt(origin), to = Bt(origin + dir * dist);
    RayCallback cb(layerMask, hitTriggers);
    BroadphaseRay walk(from, to, cb);
    m_bt->broadphase.rayTest(from, to, walk);
    if (!cb.m_hit) return false;
    float d = cb.m_closestHitFraction * dist;
    hit.point = origin + dir * d;
    hit.distance = d;
    btVector3 nrm = cb.m_normal;
    hit.normal = nrm.length2() > 0 ? Glm(nrm.normalized()) : -dir;
    hit.collider = cb.m_hit->collider;
    hit.rigidbody = cb.m_hit->home ? cb.m_hit->home->rb : nullptr;
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : hit.collider->transform();
    return true;
}

// ---------------------------------------------------------------- registration

BodyRecord* BulletScene::AddBody(Rigidbody* rb) {
    auto br = std::make_unique<BodyRecord>();
    br->rb = rb;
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
            cr->home = nullptr;
            cr->role = ColliderRole::None;
            cr->moving = false;
            cr->dirty = true;
        }
    m_structureDirty = true;
    rb->m_record = nullptr;
    auto it = std::find_if(m_bodies.begin(), m_bodies.end(), [br](auto& p) { return p.get() == br; });
    if (it != m_bodies.end()) m_bodies.erase(it);
}

void BulletScene::BodyChanged(BodyRecord* br) {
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
        cr->last = cr->target = ShapePose(cr->collider, cr->shape.get());
        cr->object->setWorldTransform(Bt(cr->target));
        m_bt->world.updateSingleAabb(cr->object.get());
    }
}

} // namespace engine::detail
