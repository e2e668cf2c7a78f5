#pragma once
// Internal to engine/physics: which pairs of Bullet objects the broadphase lets meet.
#include <cstdint>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine::detail {

/// Which pairs of simulation objects may touch: not two parts of one body, not two non-dynamic
/// solids, triggers only with a rigid body on one side, and only layers that collide.
class PairFilter : public btOverlapFilterCallback {
public:
    const PhysicsSettings* settings = nullptr;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    bool Allowed(const ObjectTag* t0, const ObjectTag* t1) const;

private:
    uint32_t Bits(const ObjectTag* t) const;
    uint32_t Mask(const ObjectTag* t) const;
};

} // namespace engine::detail
