#pragma once
#include <glm/vec3.hpp>

#include "engine/math/Mathf.h"

namespace engine {

/// Critically damped spring step from current towards target.
///   velocity:   the caller's state, carried between calls (units per second); updated in place.
///   smoothTime: roughly the time to reach the target, seconds (floored at 0.0001).
///   deltaTime:  the step, seconds. A zero step returns current and keeps the velocity.
///   maxSpeed:   caps the distance worked on per call at maxSpeed * smoothTime; none by default.
/// The result never passes the target: when it would, it is the target and velocity becomes 0.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Mathf::POSITIVE_INFINITY);

/// Vector form: the distance cap limits the length of the offset, and "passing" the target
/// means moving beyond it along the original direction of travel.
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed = Mathf::POSITIVE_INFINITY);

/// Angle form (degrees): damps towards the target wrapped to within 180 degrees of current,
/// so it always turns the short way round. The result is not wrapped.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = Mathf::POSITIVE_INFINITY);

} // namespace engine
