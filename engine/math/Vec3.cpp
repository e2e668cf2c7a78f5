/*
 * Supplies direction constants and vector arithmetic on top of glm. Lengths, projections and
 * angles all build on SqrMagnitude, and the operations that divide by a length test for a tiny one
 * first. The functions keep no state, so they can be called in any order.
 */
#include "engine/math/Vec3.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/math/Mathf.h"

namespace engine {

namespace {
// Below this length a vector has no usable direction.
constexpr float NORMALIZE_EPSILON = 1e-5f;
} // namespace

const glm::vec3 Vec3::ZERO{0.0f, 0.0f, 0.0f};
const glm::vec3 Vec3::ONE{1.0f, 1.0f, 1.0f};
const glm::vec3 Vec3::UP{0.0f, 1.0f, 0.0f};
const glm::vec3 Vec3::DOWN{0.0f, -1.0f, 0.0f};
const glm::vec3 Vec3::FORWARD{0.0f, 0.0f, 1.0f};
const glm::vec3 Vec3::BACK{0.0f, 0.0f, -1.0f};
const glm::vec3 Vec3::RIGHT{1.0f, 0.0f, 0.0f};
const glm::vec3 Vec3::LEFT{-1.0f, 0.0f, 0.0f};

float Vec3::Magnitude(const glm::vec3& v) { return std::sqrt(SqrMagnitude(v)); }
float Vec3::SqrMagnitude(const glm::vec3& v) { return glm::dot(v, v); }

glm::vec3 Vec3::Normalized(const glm::vec3& v) {
    float m = Magnitude(v);
    // The length is tested before dividing, so a zero vector yields ZERO instead of NaN.
    return m > NORMALIZE_EPSILON ? v / m : ZERO;
}

float Vec3::Distance(const glm::vec3& a, const glm::vec3& b) { return Magnitude(a - b); }
float Vec3::Dot(const glm::vec3& a, const glm::vec3& b) { return glm::dot(a, b); }
glm::vec3 Vec3::Cross(const glm::vec3& a, const glm::vec3& b) { return glm::cross(a, b); }

glm::vec3 Vec3::Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
glm::vec3 Vec3::LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }

glm::vec3 Vec3::MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta) {
    glm::vec3 d = target - current;
    float sq = SqrMagnitude(d);
    // Equal points return early because there is no direction to divide out. The sign test matters
    // as squaring hides it: a delta of -2 with the target 1 away steps 2 units further away
    // instead of landing on the target.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

glm::vec3 Vec3::ClampMagnitude(const glm::vec3& v, float maxLength) {
    float sq = SqrMagnitude(v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

glm::vec3 Vec3::Project(const glm::vec3& v, const glm::vec3& onNormal) {
    float sq = SqrMagnitude(onNormal);
    if (sq < Mathf::EPSILON) return ZERO;
    // Dividing by the squared length makes up for a normal of any length: (3,4,0) on (2,0,0) gives
    // 6 / 4 = 1.5, hence (3,0,0).
    return onNormal * (glm::dot(v, onNormal) / sq);
}

glm::vec3 Vec3::ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal) { return v - Project(v, planeNormal); }

float Vec3::Angle(const glm::vec3& from, const glm::vec3& to) {
    float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    float c = Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * Mathf::RAD2DEG;
}

float Vec3::SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    float a = Angle(from, to);
    // Exactly opposite vectors have a zero cross product and so give +180.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}

} // namespace engine
