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

struct BulletScene::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SteppingWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
};

} // namespace engine::detail
