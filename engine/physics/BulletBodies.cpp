// Body building: Bullet objects for colliders (static, kinematic parts, triggers) and one
// compound body per dynamic Rigidbody, rebuilt when what they are made of changes.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletTags.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {

namespace {

/// Activates sleeping dynamic bodies whose bounds overlap a box (something under or beside
/// them appeared, vanished or moved).
class WakeCallback : public btBroadphaseAabbCallback {
public:
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        ObjectTag* t = TagOf(o);
        // Only dynamic bodies carry a body in their tag; static, kinematic and trigger objects are
        // tagged with a collider and are passed over.
        if (t && t->body) o->activate(true);
        return true;
    }
};

} // namespace

// Climbs from the collider's own object through its parents and stops at the nearest Rigidbody
// that has a record. One without a record is passed over, so a body higher up can still become the
// home.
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
    // Flush looks at the dirty flags only while this is set.
    m_structureDirty = true;
}

void BulletScene::AddObject(btRigidBody* o, bool wake) {
    // All group and mask bits are set so that they exclude nothing; layers are judged through the
    // object's tag instead.
    m_bt->world.addRigidBody(o, -1, -1);
    ++m_objectCount;
    if (wake) {
        btVector3 mn, mx;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
        Wake(mn, mx);
    }
}

void BulletScene::RemoveObject(btRigidBody* o) {
    // The box is measured first and the waking done last, when the object has left the broadphase
    // and can't be found by the search itself.
    btVector3 mn, mx;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
    m_bt->world.removeRigidBody(o);
    --m_objectCount;
    Wake(mn, mx);
}

void BulletScene::Wake(const btVector3& mn, const btVector3& mx) {
    WakeCallback cb;
    // The margin catches bodies resting with a small gap: a slab whose top is at 1.00 also wakes a
    // body whose underside is at 1.04.
    btVector3 pad(0.05f, 0.05f, 0.05f);
    m_bt->broadphase.aabbTest(mn - pad, mx + pad, cb);
}

// Undoes BuildCollider according to the role the record had, leaving it without object, home or
// shape and ready to be built again. On a record that was never built it changes nothing of note.
void BulletScene::DetachCollider(ColliderRecord* cr) {
    if (cr->object) {
        // The world keeps a plain pointer to the object, so it must be removed before it is
        // destroyed.
        RemoveObject(cr->object.get());
        cr->object.reset();
    }
    if (BodyRecord* h = cr->home) {
        if (cr->role == ColliderRole::Child) {
            // The body's shape is made of its children's: it leaves the world until rebuilt.
            RemoveBodyFromWorld(h);
            h->compound.reset();
            // The slot is emptied rather than erased, so the other children's indices stay valid
            // until RebuildBody closes the gaps.
            for (auto& ch : h->children)
                if (ch == cr) ch = nullptr;
            h->dirty = true;
            m_structureDirty = true;
        } else if (cr->role == ColliderRole::Follower) {
            // A follower is no part of the body's shape, so the body can stay in the world.
            h->followers.erase(std::remove(h->followers.begin(), h->followers.end(), cr), h->followers.end());
        }
    }
    cr->home = nullptr;
    cr->role = ColliderRole::None;
    cr->childIndex = -1;
    cr->moving = false;
    // The shape goes last, once neither an object nor a body in the world uses it.
    cr->shape.reset();
}

// Detaches the record, then picks its role afresh from the home body and the trigger flag. Static,
// kinematic and follower colliders get a Bullet object of their own here; a child only joins its
// body's list and leaves the rest to RebuildBody.
void BulletScene::BuildCollider(ColliderRecord* cr) {
    DetachCollider(cr);
    Collider* c = cr->collider;
    Transform* t = c->transform();
    BodyRecord* home = FindHome(c);
    bool trigger = c->isTrigger();
    // A solid collider under a dynamic body becomes a Child and a trigger there a Follower. Under
    // a kinematic body both are Kinematic, and without a body both are Static.
    ColliderRole role = !home                     ? ColliderRole::Static
                        : home->rb->isKinematic() ? ColliderRole::Kinematic
                        : trigger                 ? ColliderRole::Follower
                                                  : ColliderRole::Child;
    cr->trigger = trigger;
    cr->layer = c->gameObject()->layer() & 31;
    cr->builtScale = t->lossyScale();
    cr->seenVersion = t->version();
    // Cleared before the shape is tried, so a collider that fails warns once and is not retried
    // until it is marked dirty again.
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
        // Flush handles bodies after colliders, so this body is rebuilt in the same round.
        home->dirty = true;
        m_structureDirty = true;
        return;
    }
    Pose pose = ShapePose(c, cr->shape.get());
    if (role == ColliderRole::Follower) {
        home->followers.push_back(cr);
        // The pose is stored relative to the body's object so that it can be reapplied as the body
        // moves. With no rotation, a body at x = 5 and a trigger at 7 give 2; if the simulated
        // body is at 5.3, the trigger starts at 7.3.
        cr->relative = Mul(Inverse(ObjectPose(home->rb->transform())), pose);
        if (IsDynamic(home)) pose = Mul(BodyObjectPose(home), cr->relative);
    }
    // Zero mass means that forces never move the object, and without a motion state its poses are
    // written directly.
    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, cr->shape->shape);
    ci.m_friction = m_settings.defaultFriction;
    ci.m_restitution = m_settings.defaultBounciness;
    cr->object = std::make_unique<btRigidBody>(ci);
    btRigidBody* o = cr->object.get();
    // The null body marks the object as non-dynamic for the wake search and the pair filter. The
    // tag lives in the record, which must therefore outlive the object.
    cr->tag = ObjectTag{nullptr, cr};
    o->setUserPointer(&cr->tag);
    int flags = o->getCollisionFlags();
    // Triggers stay awake so that a body asleep inside one is still seen entering it.
    if (role != ColliderRole::Static || trigger) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o->setActivationState(DISABLE_DEACTIVATION);
    }
    // Overlaps are still detected, but nothing is pushed.
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setWorldTransform(Bt(pose));
    // Bullet derives a kinematic object's velocity from the difference between these two
    // transforms, so they must start equal.
    o->setInterpolationWorldTransform(Bt(pose));
    cr->last = cr->target = pose;
    cr->moving = false;
    cr->promoted = false;
    AddObject(o, true);
}

// Merges the layers of all children, since the body meets the broadphase as one object: children
// on layers 0 and 3 give bits 1 | 8 = 9. A body without children ends up with zero in both fields.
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
    // A second call must not copy again, as the component's velocity may have been changed since
    // the first.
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
        // Bullet overwrites a body's gravity when it is added to the world unless this flag is
        // set, so the flag has to be right before AddObject.
        b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(Bt(m_settings.gravity));
    } else {
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
    }
    int c = rb->constraints();
    // A factor of 0 cancels movement along that axis, and 1 leaves it free.
    b->setLinearFactor(
        btVector3((c & FREEZE_POSITION_X) ? 0 : 1, (c & FREEZE_POSITION_Y) ? 0 : 1, (c & FREEZE_POSITION_Z) ? 0 : 1));
    b->setAngularFactor(
        btVector3((c & FREEZE_ROTATION_X) ? 0 : 1, (c & FREEZE_ROTATION_Y) ? 0 : 1, (c & FREEZE_ROTATION_Z) ? 0 : 1));
    // Continuous detection sweeps a sphere inside the shape; Bullet does it for single shapes.
    float r = 0.0f;
    // A compound is not convex, so a radius is only found for a body with a single child.
    if (rb->collisionDetectionMode() != CollisionDetectionMode::Discrete && b->getCollisionShape()->isConvex()) {
        for (ColliderRecord* ch : br->children)
            if (ch) r = ch->shape->inscribedRadius;
    }
    // A threshold of 0 turns the sweep off. With r = 0.5, a step longer than 0.5 sweeps a sphere
    // of radius 0.4.
    b->setCcdMotionThreshold(r > 0 ? r : 0);
    b->setCcdSweptSphereRadius(r * 0.8f);
    b->setSleepingThresholds(m_settings.sleepVelocity, m_settings.sleepVelocity);
    b->setDamping(0, 0); // drag is applied by the engine (values above 1 are common)
}

// Takes the body out of the world, saves its velocity, then either leaves it out as kinematic or
// gives it a new shape, mass and pose and adds it again. The child colliders must already have
// their shapes, which is why Flush builds colliders first.
void BulletScene::RebuildBody(BodyRecord* br) {
    br->dirty = false;
    Rigidbody* rb = br->rb;
    br->detectCollisions = rb->detectCollisions();
    // Must come before the velocities are read, because it copies the simulated ones into the
    // component.
    RemoveBodyFromWorld(br);
    glm::vec3 v(0.0f), w(0.0f);
    // builtKinematic still describes the previous build here and tells which place holds the
    // current velocity.
    if (br->builtKinematic) {
        v = br->kinematicVelocity;
        w = br->kinematicAngularVelocity;
    } else {
        v = rb->m_velocity;
        w = rb->m_angularVelocity;
    }
    Pose objectPose = ObjectPose(rb->transform());
    if (rb->isKinematic()) {
        // A kinematic body has no object of its own in the world; its colliders move as separate
        // objects. The velocity is kept for a later switch back to dynamic.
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
        // The inertia is set by hand because an empty shape has none to compute; it lets the body
        // still turn under torque.
        inertia = btVector3(mass, mass, mass);
    } else if (br->children.size() == 1) {
        ColliderRecord* ch = br->children[0];
        // A lone child's shape is used directly, without a compound, so it stays convex for the
        // sweep in ConfigureDynamic. The body's frame then coincides with the shape's, and
        // principal records where that lies in the object.
        shape = ch->shape->shape;
        br->principal = ch->relative;
        shape->calculateLocalInertia(mass, inertia);
    } else {
        // This compound serves only to find the centre of mass and the principal axes.
        auto tmp = std::make_unique<btCompoundShape>(false, static_cast<int>(br->children.size()));
        float volume = 0.0f;
        for (ColliderRecord* ch : br->children) {
            tmp->addChildShape(Bt(ch->relative), ch->shape->shape);
            volume += ch->shape->volume;
        }
        std::vector<btScalar> masses;
        // Mass is shared by volume: 6 over volumes 1 and 2 gives 2 and 4. If the volumes add up to
        // nothing, it is shared equally.
        for (ColliderRecord* ch : br->children)
            masses.push_back(volume > 0 ? mass * ch->shape->volume / volume
                                        : mass / static_cast<float>(br->children.size()));
        btTransform principal;
        tmp->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        br->principal = GlmPose(principal);
        Pose toPrincipal = Inverse(br->principal);
        // Bullet expects the body's origin at the centre of mass with diagonal inertia, so the
        // children are placed again relative to that frame. Equal children at x = 0 and 2 have
        // their centre at 1 and end up 1 unit to either side of it.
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
        // The existing body is reused, so its user pointer and tag stay valid.
        br->body->setCollisionShape(shape);
        br->body->setMassProps(mass, inertia);
    }
    btRigidBody* b = br->body.get();
    b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    if (br->children.empty())
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    else
        b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    b->setFriction(m_settings.defaultFriction);
    b->setRestitution(m_settings.defaultBounciness);
    // The body's frame is the principal one, so the object's pose is carried over by principal.
    btTransform pose = Bt(Mul(objectPose, br->principal));
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    b->setLinearVelocity(Bt(v));
    b->setAngularVelocity(Bt(w));
    b->setInterpolationLinearVelocity(Bt(v));
    b->setInterpolationAngularVelocity(Bt(w));
    // The world-space inertia depends on both the mass and the orientation just set.
    b->updateInertiaTensor();
    b->forceActivationState(ACTIVE_TAG);
    b->setDeactivationTime(0);
    // The layer bits must be ready before AddObject, since the pair filter reads them when the
    // broadphase forms pairs.
    UpdateLayerBits(br);
    ConfigureDynamic(br);
    AddObject(b, false);
    br->inWorld = true;
    br->writtenVersion = rb->transform()->version();
    // Followers are measured against the same object pose the body was just built from.
    for (ColliderRecord* f : br->followers)
        f->relative = Mul(Inverse(objectPose), ShapePose(f->collider, f->shape.get()));
}

void BulletScene::Flush() {
    // Rebuilding a collider can dirty its body and the reverse; settle in a few rounds.
    for (int round = 0; round < 4 && m_structureDirty; ++round) {
        // Cleared first, so that work raised during the round brings another one. Rebuilding a
        // child sets it again; the next round finds nothing dirty and the loop ends. If four
        // rounds are not enough, it stays set for the next call.
        m_structureDirty = false;
        // Switching between kinematic and dynamic changes the role of the body's colliders, so
        // they are all rebuilt.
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
        // The bits are renewed before the proxies, because refreshing a proxy forms its pairs
        // again through the filter.
        for (auto& br : m_bodies) UpdateLayerBits(br.get());
        btCollisionObjectArray& objs = m_bt->world.getCollisionObjectArray();
        for (int i = 0; i < objs.size(); ++i) m_bt->world.refreshBroadphaseProxy(objs[i]);
    }
}

} // namespace engine::detail
