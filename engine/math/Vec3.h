#pragma once
#include <glm/vec3.hpp>

namespace engine {

/// Vector helpers with the engine's (Unity-like) semantics: Y up, +Z forward, +X right,
/// left-handed; angles in degrees. Degenerate (near-zero) inputs give zero results, never NaN.
struct Vec3 {
    static const glm::vec3 ZERO;
    static const glm::vec3 ONE;
    static const glm::vec3 UP;
    static const glm::vec3 DOWN;
    static const glm::vec3 FORWARD;
    static const glm::vec3 BACK;
    static const glm::vec3 RIGHT;
    static const glm::vec3 LEFT;

    static float Magnitude(const glm::vec3& v);
    static float SqrMagnitude(const glm::vec3& v);
    /// Unit vector along v, or zero when v is too short to have a direction.
    static glm::vec3 Normalized(const glm::vec3& v);
    static float Distance(const glm::vec3& a, const glm::vec3& b);
    static float Dot(const glm::vec3& a, const glm::vec3& b);
    static glm::vec3 Cross(const glm::vec3& a, const glm::vec3& b);

    static glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
    static glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);
    /// Moves current towards target by at most maxDistanceDelta.
    static glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);
    /// v shortened to maxLength if longer.
    static glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);

    /// Component of v along onNormal (which need not be unit length).
    static glm::vec3 Project(const glm::vec3& v, const glm::vec3& onNormal);
    /// v with its component along planeNormal removed.
    static glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal);

    /// Unsigned angle between two directions, degrees in [0, 180].
    static float Angle(const glm::vec3& from, const glm::vec3& to);
    /// Angle from -> to, signed by the side of axis the rotation turns about: SignedAngle(FORWARD,
    /// RIGHT, UP) is +90, matching Quat::Euler(0, 90, 0).
    static float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
};

} // namespace engine
