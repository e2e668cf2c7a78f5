#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace VTGameplay {

/// The kit's own piecewise cubic Bezier curve on a scene component: anchors joined by cubic
/// segments, two handles per anchor, optional loop, and a per-anchor handle constraint. It
/// serves the kit's placers, drawers and pattern movers; the track is engine::SplineContainer
/// (engine/spline), which this is not.
///
/// Control points are stored in this object's local space, ordered anchor, handle, handle,
/// anchor, ... (3 x curves + 1 of them). Curve c runs through points 3c .. 3c + 3; anchor i is
/// point 3i and its handles are 3i - 1 and 3i + 1. Parameters t run 0..1 over the whole spline,
/// either raw (each curve an equal share) or distributed (each curve a share of its length).
/// Indices passed in must be valid; a spline with fewer than four points evaluates to its first
/// point (or the origin).
class Spline : public engine::Component {
public:
    enum BezierControlPointMode {
        Free = 0,     ///< handles independent
        Aligned = 1,  ///< handles point opposite ways, each keeping its own length
        Mirrored = 2, ///< handles are exact opposites
    };

    static void Reflect(engine::TypeBuilder<Spline>& b);

    /// Builds the length shares of the curves.
    void Awake() override;

    int ControlPointCount() const { return static_cast<int>(m_points.size()); }
    int CurveCount() const { return (ControlPointCount() - 1) / 3; }
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop);
    /// The list itself, no copy; edits through it bypass the mode constraints.
    std::vector<glm::vec3>& Points() { return m_points; }
    void SetPoints(std::vector<glm::vec3> points) { m_points = std::move(points); }

    glm::vec3 GetControlPoint(int index) const { return m_points[static_cast<size_t>(index)]; }
    /// Moves a point (given in world space when IsInWorldSpace()); an anchor carries its handles.
    void SetControlPoint(int index, const glm::vec3& point);
    BezierControlPointMode GetControlPointMode(int index) const;
    void SetControlPointMode(int index, BezierControlPointMode mode);
    /// Re-applies the anchor's mode, keeping the handle at `index` and moving the opposite one.
    void EnforceMode(int index);

    /// Point at t (distributed when so set; world space when so set).
    glm::vec3 GetPoint(float t) const;
    /// Point at t in local space, by raw or length-proportional parameter.
    glm::vec3 GetPointInternal(float t, bool distributed) const;
    /// Direction of travel at raw parameter t: the curve's first derivative, in the same space
    /// as GetPoint (local, or world when IsInWorldSpace()).
    glm::vec3 GetVelocity(float t) const;

    static glm::vec3 GetPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t);
    static glm::vec3 GetFirstDerivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t);
    static glm::vec3 GetPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                              float t);
    static glm::vec3 GetFirstDerivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                        const glm::vec3& p3, float t);

    /// Polyline length between raw parameters a and b (either order), local space, in about
    /// `accuracy` pieces (5..1000).
    float GetLengthApproximately(float startT, float endT, float accuracy = 50.0f) const;
    /// The sampled point (of GetPoint) nearest to position; t receives its parameter (-1 when
    /// nothing was sampled). Parameter 1 is never sampled.
    glm::vec3 FindClosestPoint(const glm::vec3& position, float& t, float accuracy = 100.0f) const;
    static float AccuracyToStepSize(float accuracy);
    /// Rebuilds the per-curve length shares.
    void CalculateDistribution();
    /// Splits the curve ending at anchor i (1..CurveCount()) with a new anchor halfway between.
    void AddPointAtIndex(int anchorIndex);
    /// Reset() when there are no points.
    void InitSpline();
    /// One straight curve along x from (1,0,0) to (4,0,0), both modes Free.
    void Reset();

    bool IsInWorldSpace() const { return m_isInWorldSpace; }
    void SetWorldSpace(bool world) { m_isInWorldSpace = world; }
    bool DistributedEvaluation() const { return m_distributedEvaluation; }
    void SetDistributedEvaluation(bool distributed) { m_distributedEvaluation = distributed; }
    bool ShowDirection() const { return m_showDirection; }
    bool RenderWhenNotSelected() const { return m_renderWhenNotSelected; }
    engine::Color GetDirectionColour() const { return m_directionColour; }
    float GetDirectionScale() const { return m_directionScale; }
    int GetDirectionStepSize() const { return m_stepsPerCurve; }
    const std::vector<float>& SegmentDistribution() const { return m_segmentDistribution; }
    const std::vector<BezierControlPointMode>& Modes() const { return m_modes; }

private:
    // Curve index and local parameter for a raw parameter (t >= 1 gives the last curve at 1).
    void SelectCurve(float t, int& firstPoint, float& local) const;
    float MapDistributed(float t) const;

    std::vector<glm::vec3> m_points;
    std::vector<BezierControlPointMode> m_modes;
    bool m_loop = false;
    bool m_distributedEvaluation = false;
    bool m_isInWorldSpace = false;
    bool m_showDirection = false;
    engine::Color m_directionColour = engine::Color(0.0f, 1.0f, 0.0f, 1.0f);
    int m_stepsPerCurve = 10;
    float m_directionScale = 0.5f;
    bool m_renderWhenNotSelected = false;
    std::vector<float> m_segmentDistribution;
};

} // namespace VTGameplay
