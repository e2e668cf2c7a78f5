/*
 * Builds, measures and blends rotations held as glm quaternions. Input directions and axes are
 * normalised first, and a zero vector selects a fallback instead of reaching the trigonometry. The
 * methods lean on each other for special cases: LookRotation falls back to FromToRotation, which
 * uses AngleAxis for opposite directions. RotateTowards measures with Angle and then moves with
 * SlerpUnclamped.
 */
#include "engine/math/Quat.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/math/Mathf.h"
#include "engine/math/Vec3.h"

namespace engine {

namespace {

// The axis must have unit length, or the result is not a unit quaternion. glm's constructor takes
// w first: 90 degrees about Y gives w = y = 0.7071 from the half angle of 45.
glm::quat AxisRotation(float degrees, const glm::vec3& unitAxis) {
    float half = Mathf::Deg2Rad(degrees) * 0.5f;
    float s = std::sin(half);
    return glm::quat(std::cos(half), unitAxis.x * s, unitAxis.y * s, unitAxis.z * s);
}

float WrapDegrees(float d) {
    d = Mathf::Repeat(d, 360.0f);
    // Repeat may return exactly 360 through rounding; fold it to 0.
    return d >= 360.0f ? 0.0f : d;
}

} // namespace

glm::quat Quat::Euler(const glm::vec3& degrees) {
    glm::quat qx = AxisRotation(degrees.x, glm::vec3(1.0f, 0.0f, 0.0f));
    glm::quat qy = AxisRotation(degrees.y, glm::vec3(0.0f, 1.0f, 0.0f));
    glm::quat qz = AxisRotation(degrees.z, glm::vec3(0.0f, 0.0f, 1.0f));
    // The rightmost factor acts first, so Z is applied, then X, then Y.
    return qy * qx * qz;
}

glm::vec3 Quat::EulerAngles(const glm::quat& qIn) {
    glm::mat3 m = glm::mat3_cast(Normalize(qIn));
    // glm matrices are column-major: m[col][row]. R = Ry * Rx * Rz gives R(1,2) = -sin(x).
    float r12 = m[2][1];
    // Rounding can push the entry slightly past 1, where asin would return NaN.
    float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Both arguments of each atan2 carry the factor cos(x), which cancels out. Within about 0.06
    // degrees of a pole that factor is nearly zero and the angles would be mostly rounding noise.
    if (std::fabs(sx) < 0.9999995f) {
        y = std::atan2(m[2][0], m[2][2]); // R(0,2), R(2,2)
        z = std::atan2(m[0][1], m[1][1]); // R(1,0), R(1,1)
    } else {
        // Gimbal lock: only y +- z is defined; put it all in y.
        z = 0.0f;
        y = std::atan2(-m[0][2], m[0][0]); // -R(2,0), R(0,0)
    }
    return glm::vec3(WrapDegrees(Mathf::Rad2Deg(x)), WrapDegrees(Mathf::Rad2Deg(y)), WrapDegrees(Mathf::Rad2Deg(z)));
}

glm::quat Quat::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    glm::vec3 f = Vec3::Normalized(forward);
    if (f == Vec3::ZERO) return Identity();
    glm::vec3 r = Vec3::Normalized(glm::cross(up, f));
    // The cross product vanishes when up is zero or parallel to f, leaving no sideways axis to
    // build on.
    if (r == Vec3::ZERO) return FromToRotation(Vec3::FORWARD, f);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: images of +X, +Y, +Z
    return Normalize(glm::quat_cast(m));
}

glm::quat Quat::AngleAxis(float degrees, const glm::vec3& axis) {
    glm::vec3 a = Vec3::Normalized(axis);
    if (a == Vec3::ZERO) return Identity();
    return AxisRotation(degrees, a);
}

float Quat::Angle(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, so the sign is dropped. The dot product is the cosine of
    // half the angle, hence the doubling below.
    float d = std::fabs(glm::dot(Normalize(a), Normalize(b)));
    // Rotations closer than about 0.16 degrees count as equal, which also makes RotateTowards
    // return its target outright.
    if (d > 1.0f - 1e-6f) return 0.0f;
    return std::acos(d) * 2.0f * Mathf::RAD2DEG;
}

glm::quat Quat::FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 a = Vec3::Normalized(from);
    glm::vec3 b = Vec3::Normalized(to);
    if (a == Vec3::ZERO || b == Vec3::ZERO) return Identity();
    float c = glm::dot(a, b);
    // Near 180 degrees both 1 + c and the cross product approach zero, so the construction below
    // would have nothing to normalise.
    if (c < -0.999999f) {
        // Opposite directions: any axis perpendicular to a works; pick a stable one.
        glm::vec3 axis = glm::cross(Vec3::RIGHT, a);
        // RIGHT gives no usable axis when a itself lies along X; UP is then perpendicular to it.
        if (Vec3::SqrMagnitude(axis) < 1e-6f) axis = glm::cross(Vec3::UP, a);
        return AngleAxis(180.0f, axis);
    }
    glm::vec3 axis = glm::cross(a, b);
    // Half-angle construction: q = (1 + cos, sin * axis) normalised.
    return Normalize(glm::quat(1.0f + c, axis.x, axis.y, axis.z));
}

glm::quat Quat::Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

glm::quat Quat::SlerpUnclamped(const glm::quat& a, const glm::quat& bIn, float t) {
    glm::quat b = bIn;
    float d = glm::dot(a, b);
    // Negating b keeps its rotation but takes the shorter arc.
    if (d < 0.0f) {
        b = -b;
        d = -d;
    }
    // For nearly equal inputs sin(theta) is close to zero and the division below loses precision,
    // so a normalised linear blend is used.
    if (d > 0.9995f)
        return Normalize(
            glm::quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
    float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Normalize(glm::quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb));
}

glm::quat Quat::RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. The cap at 1 prevents overshoot, while a
    // negative limit turns away from the target.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

glm::quat Quat::Inverse(const glm::quat& q) { return glm::inverse(q); }

glm::quat Quat::Normalize(const glm::quat& q) {
    float len = std::sqrt(glm::dot(q, q));
    // A quaternion of almost no length has no usable direction, so identity replaces the division.
    if (len < 1e-12f) return Identity();
    return q / len;
}

} // namespace engine
