#pragma once
// Internal to engine/physics: conversions between the engine's and Bullet's maths types, and the
// rigid-pose arithmetic the Bullet scene keeps its records in.
#include <cmath>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/ShapeBuilder.h"
#include "engine/scene/Transform.h"

namespace engine::detail {

inline constexpr float POSE_EPSILON = 1e-6f;

inline btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat Glm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Bt(const Pose& p) { return btTransform(Bt(p.q), Bt(p.p)); }
inline Pose GlmPose(const btTransform& t) { return {Glm(t.getOrigin()), Glm(t.getRotation())}; }

inline Pose Mul(const Pose& a, const Pose& b) { return {a.p + a.q * b.p, glm::normalize(a.q * b.q)}; }
inline Pose Inverse(const Pose& a) {
    glm::quat iq = glm::inverse(a.q);
    return {iq * -a.p, iq};
}
inline bool Same(const Pose& a, const Pose& b) {
    glm::vec3 d = a.p - b.p;
    return glm::dot(d, d) <= POSE_EPSILON * POSE_EPSILON &&
           std::fabs(std::fabs(glm::dot(a.q, b.q)) - 1.0f) <= POSE_EPSILON;
}
inline Pose Lerp(const Pose& a, const Pose& b, float t) {
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    return {a.p + (b.p - a.p) * t, glm::slerp(a.q, b.q, t)};
}

inline Pose ObjectPose(const Transform* t) { return {t->position(), t->rotation()}; }

/// The collider's shape origin in world space (its object's pose moved by the scaled center).
inline Pose ShapePose(const Collider* c, const ShapeHolder* shape) {
    Pose p = ObjectPose(c->transform());
    if (shape) p.p += p.q * shape->offset;
    return p;
}

inline bool SameScale(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 d = a - b;
    return glm::dot(d, d) <= 1e-10f;
}

} // namespace engine::detail
