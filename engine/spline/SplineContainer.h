#pragma once
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Component.h"
#include "engine/spline/SplineCurve.h"

namespace engine {

template <class T>
class TypeBuilder;

/// Scene component holding a spline in its object's local space: the track that vehicles,
/// the camera and placed objects follow. The queries mirror SplineCurve's and answer in the
/// spline's own coordinates; the To World helpers convert through this object's transform
/// (points with position, rotation and scale; directions with rotation only).
/// Not the kit's VTGameplay::Spline (kit/gameplay/bezier/Spline.h: editable anchors and handles for the
/// kit's placers and drawers); the track and everything that follows it use this one.
class SplineContainer : public Component {
public:
    /// Content fields: "m_curve" (the curve's JSON form).
    static void Reflect(TypeBuilder<SplineContainer>& b);

    /// Editing through this reference marks the curve dirty; queries rebuild it on demand.
    SplineCurve& Curve() { return m_curve; }
    const SplineCurve& Curve() const { return m_curve; }
    void SetCurve(SplineCurve curve);
    /// Replaces the curve from its JSON form (SplineCurve::FromJson); keeps it on failure.
    bool LoadJson(const nlohmann::json& json, std::string& error);

    // --- Measures and cache ---
    float Length() const { return m_curve.Length(); }
    bool Closed() const { return m_curve.Closed(); }
    /// Relative position 0..1 for a distance from the start; clamped to the ends.
    float DistanceToRelative(float distance) const { return m_curve.DistanceToRelative(distance); }
    float RelativeToDistance(float t) const { return m_curve.RelativeToDistance(t); }
    bool Dirty() const { return m_curve.Dirty(); }
    void Refresh() { m_curve.Refresh(); }

    // --- Evaluation at a relative position, spline coordinates ---
    glm::vec3 EvaluatePosition(float t) const { return m_curve.EvaluatePosition(t); }
    glm::vec3 EvaluatePositionCached(float t) const { return m_curve.EvaluatePositionCached(t); }
    glm::vec3 EvaluateTangent(float t) const { return m_curve.EvaluateTangent(t); }
    /// Exact position and tangent with one lookup.
    void Evaluate(float t, glm::vec3& position, glm::vec3& tangent) const { m_curve.Evaluate(t, position, tangent); }
    glm::vec3 EvaluateTangentCached(float t) const { return m_curve.EvaluateTangentCached(t); }
    glm::vec3 EvaluateUp(float t) const { return m_curve.EvaluateUp(t); }
    glm::vec3 EvaluateUpCached(float t) const { return m_curve.EvaluateUpCached(t); }
    glm::quat EvaluateOrientation(float t) const { return m_curve.EvaluateOrientation(t); }
    glm::quat EvaluateOrientationCached(float t, bool inverse = false) const {
        return m_curve.EvaluateOrientationCached(t, inverse);
    }

    // --- Evaluation by distance from the start, spline coordinates ---
    glm::vec3 PositionAtDistance(float distance) const { return m_curve.PositionAtDistance(distance); }
    glm::vec3 TangentAtDistance(float distance) const { return m_curve.TangentAtDistance(distance); }
    glm::vec3 UpAtDistance(float distance) const { return m_curve.UpAtDistance(distance); }
    glm::quat OrientationAtDistance(float distance) const { return m_curve.OrientationAtDistance(distance); }

    // --- Spline coordinates to world ---
    glm::vec3 ToWorldPoint(const glm::vec3& point) const;
    glm::vec3 ToWorldDirection(const glm::vec3& direction) const;
    glm::quat ToWorldRotation(const glm::quat& rotation) const;

    /// World position, unit tangent and up at relative position t: position and tangent from
    /// the cache or exact, the up always cached. This is how followers sit on the track.
    void EvaluateWorld(float t, bool useCache, glm::vec3& position, glm::vec3& tangent, glm::vec3& up) const;
    glm::vec3 WorldPositionAtDistance(float distance) const;
    glm::quat WorldOrientationAtDistance(float distance) const;

private:
    SplineCurve m_curve;
};

} // namespace engine
