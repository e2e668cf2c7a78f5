#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// Rotation helpers with the engine's (Unity-like) conventions: Y up, +Z forward, +X right,
/// left-handed; angles in degrees; Euler angles apply Z, then X, then Y. Quaternions are glm's
/// (component order x, y, z, w); q * v rotates v.
struct Quat {
    static glm::quat Identity() { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }

    /// Rotation about Z by euler.z, then X by euler.x, then Y by euler.y (degrees):
    /// Euler(0, 90, 0) turns FORWARD to RIGHT, Euler(90, 0, 0) turns FORWARD to DOWN.
    static glm::quat Euler(const glm::vec3& degrees);
    static glm::quat Euler(float x, float y, float z) { return Euler(glm::vec3(x, y, z)); }
    /// Euler angles (degrees, each in [0, 360)) that Euler() maps back to q. At the poles
    /// (x = +-90) the roll is folded into y and z is 0.
    static glm::vec3 EulerAngles(const glm::quat& q);

    /// Rotation whose forward (+Z) is `forward` and whose up (+Y) is as close to `up` as the
    /// forward allows. Zero forward gives identity; an up parallel to forward falls back to the
    /// shortest turn from FORWARD.
    static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));
    /// Rotation by angle degrees about axis (need not be unit; zero gives identity).
    static glm::quat AngleAxis(float degrees, const glm::vec3& axis);
    /// Angle in degrees between two rotations, in [0, 180].
    static float Angle(const glm::quat& a, const glm::quat& b);
    /// Shortest rotation turning direction `from` onto direction `to`.
    static glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
    /// Spherical interpolation along the shorter arc; t clamped to 0..1.
    static glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
    static glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
    /// Turns from towards to by at most maxDegreesDelta.
    static glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta);
    static glm::quat Inverse(const glm::quat& q);
    static glm::quat Normalize(const glm::quat& q);
};

} // namespace engine
