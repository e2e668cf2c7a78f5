#pragma once
// Internal to engine/physics: the Bullet objects behind a BulletScene.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletPairFilter.h"
#include "engine/physics/BulletScene.h"

namespace engine::detail {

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

/// Bullet fills its pools of contact manifolds and pair algorithms when the world is made; its
/// defaults (4096 of each, some 4 MB) take as long as the rest of the world's set-up. A level's
/// contacts need a few hundred, and past the pools Bullet takes more from the heap.
inline btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

struct BulletScene::Bullet {
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SteppingWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
};

} // namespace engine::detail
