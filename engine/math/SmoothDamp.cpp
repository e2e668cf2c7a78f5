/*
 * Moves a value towards a target as a critically damped spring, for scalars, vectors and angles in
 * degrees. MakeDamping turns the smoothing time and step into shared coefficients; both spring
 * forms then advance the offset and velocity together and snap to the target on overshoot. The
 * angle form rewrites its target and runs the scalar one.
 */
#include "engine/math/SmoothDamp.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

namespace {

struct Damping {
    float smoothTime;
    float omega;
    float k; // approximation of exp(-omega * dt)
};

Damping MakeDamping(float smoothTime, float deltaTime) {
    Damping d;
    // The floor keeps omega finite: it is at most about 20000.
    d.smoothTime = std::max(0.0001f, smoothTime);
    d.omega = 2.0f / d.smoothTime;
    float x = d.omega * deltaTime;
    // With smoothTime 0.5 and deltaTime 0.1, x is 0.4 and k about 0.670.
    d.k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    return d;
}

} // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    Damping d = MakeDamping(smoothTime, deltaTime);
    float maxChange = maxSpeed * d.smoothTime;
    float c = Mathf::Clamp(current - target, -maxChange, maxChange);
    float temp = (velocity + d.omega * c) * deltaTime;
    velocity = (velocity - d.omega * temp) * d.k;
    float result = (current - c) + (c + temp) * d.k;
    bool approachingFromBelow = target - current > 0.0f;
    if (approachingFromBelow == (result > target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed) {
    Damping d = MakeDamping(smoothTime, deltaTime);
    float maxChange = maxSpeed * d.smoothTime;
    glm::vec3 c = current - target;
    float sq = glm::dot(c, c);
    // An infinite cap never satisfies this, so no division happens.
    if (sq > maxChange * maxChange) c = c / std::sqrt(sq) * maxChange;
    glm::vec3 temp = (velocity + d.omega * c) * deltaTime;
    velocity = (velocity - d.omega * temp) * d.k;
    glm::vec3 result = (current - c) + (c + temp) * d.k;
    if (glm::dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = glm::vec3(0.0f);
    }
    return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    // DeltaAngle yields (-180, 180]; the wrap keeps the spring on the short way round.
    target = current + Mathf::DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

} // namespace engine
