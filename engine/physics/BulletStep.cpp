// The physics step: poses in from the Transforms, kinematic slices and sub-steps, poses back out.
#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletTags.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {

// Brings Transform changes into Bullet in three passes: kinematic bodies, then colliders with
// their own static or kinematic object, then dynamic bodies. The first pass must lead, since
// applying a MovePosition target changes the Transforms that the collider pass reads. With
// stepping false, objects are placed but no velocities are worked out, and kinematic move targets
// stay pending.
void BulletScene::SyncPoses(float dt, bool stepping) {
    if (stepping) m_stepAcceleration = 0.0f;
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
            // A move from x = 0 to 0.1 in 0.02 s gives 5 units/s. The first step has no earlier
            // pose, so the velocity is left alone.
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
            // Pairs already found were let through under the old layer; a fresh proxy makes the
            // broadphase pair the object again.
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
            // Scale is built into the shape, and another home means another body or none, so both
            // need a rebuild instead of a move.
            if (!SameScale(t->lossyScale(), cr->builtScale) || FindHome(c) != cr->home) {
                cr->dirty = true;
                m_structureDirty = true;
                continue;
            }
            cr->target = ShapePose(c, cr->shape.get());
        }
        btRigidBody* o = cr->object.get();
        if (!stepping) {
            // cr->last is left alone here, so the next step still sees the whole move and derives
            // its velocity.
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
            // Taken out and added again so that the world files it under its new flags; -1 sets
            // all group and mask bits, leaving the choice of pairs to the filter callback.
            m_bt->world.removeRigidBody(o);
            o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            o->forceActivationState(DISABLE_DEACTIVATION);
            m_bt->world.addRigidBody(o, -1, -1);
        }
        // A solid that was still counts from zero: reaching 5 units/s in a 0.02 s step is 250
        // units/s^2, and stopping from 5 counts the same.
        const glm::vec3 before = cr->moving ? cr->linearVelocity : glm::vec3(0.0f);
        if (moving) {
            btVector3 lin, ang;
            btTransformUtil::calculateVelocity(Bt(cr->last), Bt(cr->target), dt, lin, ang);
            cr->linearVelocity = Glm(lin);
            cr->angularVelocity = Glm(ang);
        } else if (cr->moving) {
            // SubSteps writes the velocities of moving colliders alone, so a stopped one has to be
            // cleared here or it would keep dragging whatever touches it.
            cr->linearVelocity = cr->angularVelocity = glm::vec3(0.0f);
            o->setLinearVelocity(btVector3(0, 0, 0));
            o->setAngularVelocity(btVector3(0, 0, 0));
        }
        cr->moving = moving;
        // How hard the solids that carry bodies change speed decides this step's slices.
        if (!cr->trigger && dt > 0)
            m_stepAcceleration = std::max(m_stepAcceleration, glm::length(cr->linearVelocity - before) / dt);
    }

    // Dynamic bodies moved by hand teleport; children moved inside their body rebuild it.
    for (auto& brp : m_bodies) {
        BodyRecord* br = brp.get();
        if (!IsDynamic(br)) continue;
        Transform* t = br->rb->transform();
        // WriteBack records the version it leaves behind, so a different one means that something
        // else moved the Transform.
        bool bodyMoved = br->hasMoveTarget || t->version() != br->writtenVersion;
        if (br->hasMoveTarget) {
            t->SetPositionAndRotation(br->moveTarget.p, br->moveTarget.q);
            br->hasMoveTarget = false;
        }
        // The object's pose only for a body that moved or has a child that did: most of a
        // resting load has neither.
        Pose objectPose, inv;
        bool posed = false;
        auto pose = [&] {
            if (posed) return;
            objectPose = ObjectPose(t);
            inv = Inverse(objectPose);
            posed = true;
        };
        for (ColliderRecord* ch : br->children) {
            if (!ch) continue;
            Transform* ct = ch->collider->transform();
            uint64_t cv = ct->version();
            if (cv == ch->seenVersion && !bodyMoved) continue;
            ch->seenVersion = cv;
            if (!SameScale(ct->lossyScale(), ch->builtScale)) {
                ch->dirty = true;
                m_structureDirty = true;
                continue;
            }
            pose();
            // Compared in the body's own space, so moving together changes nothing: body at 10 and
            // child at 11 give 1, as do 20 and 21. A different offset changes the compound.
            if (!Same(Mul(inv, ShapePose(ch->collider, ch->shape.get())), ch->relative)) {
                br->dirty = true;
                m_structureDirty = true;
            }
        }
        if (bodyMoved) {
            pose();
            btTransform world = Bt(Mul(objectPose, br->principal));
            br->body->setWorldTransform(world);
            br->body->setInterpolationWorldTransform(world);
            // A sleeping body would otherwise hang at its new place without falling.
            br->body->activate(true);
            m_bt->world.updateSingleAabb(br->body.get());
            br->writtenVersion = t->version();
        }
    }
    if (m_structureDirty) Flush();
}

// Uses the contacts left from the previous step: a body asleep on a platform that starts to move
// must be woken to be carried along.
void BulletScene::WakeBodiesOnMovers() {
    int n = m_bt->dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = m_bt->dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        if (m->getBody0()->isActive() && m->getBody1()->isActive()) continue; // nothing to wake
        const ObjectTag* t0 = TagOf(m->getBody0());
        const ObjectTag* t1 = TagOf(m->getBody1());
        bool mover0 = t0->collider && t0->collider->moving, mover1 = t1->collider && t1->collider->moving;
        if (mover0 && t1->body && !m->getBody1()->isActive())
            const_cast<btCollisionObject*>(m->getBody1())->activate(true);
        if (mover1 && t0->body && !m->getBody0()->isActive())
            const_cast<btCollisionObject*>(m->getBody0())->activate(true);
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
    int n = SubstepCount();
    // With dt = 0.02 and n = 4, h is 0.005 and a runs 0, 0.25, 0.5, 0.75: movers sit at the start
    // of each slice and reach the target after the loop.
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
            // StepOnce goes past stepSimulation, where Bullet would derive kinematic velocities,
            // so they are set by hand; contacts use them to carry bodies.
            o->setLinearVelocity(Bt(cr->linearVelocity));
            o->setAngularVelocity(Bt(cr->angularVelocity));
        }
        for (auto& brp : m_bodies) {
            BodyRecord* br = brp.get();
            if (!IsDynamic(br)) continue;
            btRigidBody* b = br->body.get();
            if (!b->isActive()) continue;
            Rigidbody* rb = br->rb;
            // Drag 2 with h = 0.005 keeps 0.99 of the speed. The floor at zero makes very high
            // drag stop a body instead of reversing it.
            float ld = std::max(0.0f, 1.0f - rb->drag() * h);
            float ad = std::max(0.0f, 1.0f - rb->angularDrag() * h);
            if (ld != 1.0f) b->setLinearVelocity(b->getLinearVelocity() * ld);
            if (ad != 1.0f) b->setAngularVelocity(b->getAngularVelocity() * ad);
            // Applied again in each slice because StepOnce clears Bullet's forces.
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
        // The next step starts from here, so without a new move the collider counts as still.
        cr->last = cr->target;
    }
    for (auto& br : m_bodies) br->force = br->torque = glm::vec3(0.0f);
}

int BulletScene::SubstepCount() const {
    const int most = std::max(1, m_settings.substeps);
    const float per = m_settings.substepAcceleration;
    // Written as a negation so that NaN, like zero or less, also selects the full count.
    if (!(per > 0.0f)) return most;
    const float slices = std::ceil(m_stepAcceleration / per);
    // An acceleration of 250 with per = 100 gives 3 slices, or most if that is lower; no
    // acceleration gives 1. Comparing as floats first keeps a huge value out of the int cast.
    return slices >= static_cast<float>(most) ? most : std::max(1, static_cast<int>(slices));
}

void BulletScene::WriteBack() {
    for (auto& brp : m_bodies) {
        BodyRecord* br = brp.get();
        if (!IsDynamic(br) || !br->body->isActive()) continue;
        Transform* t = br->rb->transform();
        Pose p = BodyObjectPose(br);
        t->SetPositionAndRotation(p.p, p.q);
        // Moving the body's Transform also moves its children's, so both versions are noted;
        // otherwise the next SyncPoses would take this write for a move by hand.
        br->writtenVersion = t->version();
        for (ColliderRecord* ch : br->children)
            if (ch) ch->seenVersion = ch->collider->transform()->version();
    }
}

} // namespace engine::detail
