#pragma once
#include <cstdint>

namespace engine {

/// How AddForce / AddTorque values are applied to a rigid body.
enum class ForceMode {
    /// Continuous force in newtons (mass units x u/s^2), applied over the next physics step.
    Force = 0,
    /// Continuous acceleration in u/s^2, applied over the next physics step; ignores mass.
    Acceleration = 5,
    /// Instant impulse (mass units x u/s): the velocity changes at once by impulse / mass.
    Impulse = 1,
    /// Instant change of velocity in u/s; ignores mass.
    VelocityChange = 2,
};

/// Collision detection of a fast body. Continuous modes sweep the body's motion against the world
/// between steps so that it cannot pass through thin geometry.
enum class CollisionDetectionMode {
    Discrete = 0,
    Continuous = 1,
    ContinuousDynamic = 2,
    ContinuousSpeculative = 3,
};

/// Axes along which a rigid body may not move or turn (world axes). Bits combine.
enum RigidbodyConstraints : int {
    RIGIDBODY_CONSTRAINTS_NONE = 0,
    FREEZE_POSITION_X = 2,
    FREEZE_POSITION_Y = 4,
    FREEZE_POSITION_Z = 8,
    FREEZE_ROTATION_X = 16,
    FREEZE_ROTATION_Y = 32,
    FREEZE_ROTATION_Z = 64,
    FREEZE_POSITION = 14,
    FREEZE_ROTATION = 112,
    FREEZE_ALL = 126,
};

/// Whether a body's rendered pose is smoothed between physics steps. Stored for content; the
/// engine writes poses at every physics step.
enum class RigidbodyInterpolation {
    None = 0,
    Interpolate = 1,
    Extrapolate = 2,
};

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
    /// Follow Physics::queriesHitTriggers (true by default).
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};

} // namespace engine
