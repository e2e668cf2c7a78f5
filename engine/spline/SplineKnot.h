#pragma once
#include <glm/vec3.hpp>

namespace engine {

/// One control point of a SplineCurve, in the spline's own coordinates.
struct SplineKnot {
    glm::vec3 position{0.0f};
    /// Banking in degrees about the direction of travel. Positive tilts the up vector towards the
    /// left of travel (the lean for a left-hand curve); blended smoothly to the next knot's roll.
    float roll = 0.0f;
    /// When set, tangentIn/tangentOut are the Bezier handles (offsets from position, so
    /// tangentIn usually points backwards). When clear, handles are derived from the neighbours
    /// so that the curve passes smoothly through every knot without overshooting.
    bool explicitTangents = false;
    glm::vec3 tangentIn{0.0f};
    glm::vec3 tangentOut{0.0f};

    SplineKnot() = default;
    explicit SplineKnot(const glm::vec3& p, float rollDegrees = 0.0f) : position(p), roll(rollDegrees) {}
    SplineKnot(const glm::vec3& p, const glm::vec3& in, const glm::vec3& out, float rollDegrees = 0.0f)
        : position(p), roll(rollDegrees), explicitTangents(true), tangentIn(in), tangentOut(out) {}
};

} // namespace engine
