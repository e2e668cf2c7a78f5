#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/spline/SplineKnot.h"

namespace engine {

/// How a distance beyond the ends of a spline is brought back onto it.
enum class SplineClamping {
    CLAMP = 0,     ///< held at the start or the end
    LOOP = 1,      ///< wraps around (for closed tracks)
    PING_PONG = 2, ///< bounces back from the ends
};

/// A piecewise cubic Bezier curve through a list of knots, optionally closed, with banking: the
/// curve behind engine::SplineContainer, the track's spline (the kit's VTGameplay::Spline is a
/// separate anchor-and-handle curve for the kit's own helpers).
/// Pure math: coordinates are the spline's own (its object's local space); no engine objects.
///
/// Parameters: a *relative position* t is the share of the length from the start, 0..1, so
/// t = distance / Length() exactly; a *distance* is in world units along the curve from the
/// first knot. Every query clamps t to 0..1 and distances to 0..Length().
///
/// Exact queries evaluate the curve itself (the arc-length inversion is solved to about
/// 1e-5 units). Cached queries interpolate samples taken every 1 / CacheDensity() units:
/// cheaper, and within a few thousandths of a unit on track-like curves.
///
/// Up vectors keep the track level across its width (world up projected off the tangent),
/// then roll by the knots' banking. Orientation is the rotation whose forward (+Z) is the
/// tangent and whose up (+Y) is that up vector.
///
/// Editing marks the curve dirty. The arc-length table and cache are rebuilt by Refresh(), or
/// on the first query that needs them, so a query never reads a stale cache. Not thread-safe
/// (queries may rebuild the cache).
class SplineCurve {
public:
    static constexpr float DEFAULT_CACHE_DENSITY = 2.0f; // samples per world unit

    SplineCurve() = default;
    explicit SplineCurve(std::vector<SplineKnot> knots, bool closed = false);

    /// Reads {"closed":false, "cacheDensity":2, "knots":[{"position":[x,y,z], "roll":deg,
    /// "tangentIn":[x,y,z], "tangentOut":[x,y,z]}, ...]}. Only "knots" and each knot's
    /// "position" are required. Giving one tangent makes the other its mirror. At least two
    /// knots (three when closed); neighbouring knots must not coincide, and a closed curve must
    /// not repeat its first knot at the end (it joins its ends itself). On failure `out` is left
    /// unchanged, the result is false and `error` names the JSON path of the fault.
    static bool FromJson(const nlohmann::json& json, SplineCurve& out, std::string& error);
    nlohmann::json ToJson() const;

    // --- Editing (each marks the curve dirty) ---
    bool Closed() const { return m_closed; }
    void SetClosed(bool closed);
    int KnotCount() const { return static_cast<int>(m_knots.size()); }
    const std::vector<SplineKnot>& Knots() const { return m_knots; }
    /// Knot i; i must be in 0..KnotCount()-1.
    const SplineKnot& Knot(int i) const { return m_knots[static_cast<size_t>(i)]; }
    void SetKnots(std::vector<SplineKnot> knots);
    /// Out-of-range indices are ignored.
    void SetKnot(int i, const SplineKnot& knot);
    void SetKnotPosition(int i, const glm::vec3& position);
    void SetKnotRoll(int i, float rollDegrees);
    void AddKnot(const SplineKnot& knot);
    /// Inserts before index i (i == KnotCount() appends).
    void InsertKnot(int i, const SplineKnot& knot);
    void RemoveKnot(int i);
    void Clear();
    /// Samples per world unit of the cache (clamped to 0.01..100).
    float CacheDensity() const { return m_cacheDensity; }
    void SetCacheDensity(float samplesPerUnit);

    // --- Cache ---
    /// True after an edit until the cache is rebuilt.
    bool Dirty() const { return m_dirty; }
    void SetDirty();
    /// Rebuilds the handles, the arc-length table and the cache now.
    void Refresh();
    /// Bumped on every edit; lets dependants (meshes, placed objects) see that the shape changed.
    uint64_t Revision() const { return m_revision; }
    /// Marks dirty with a revision above `seen`: for a curve replacing one whose revision
    /// dependants have already seen.
    void AdvanceRevisionPast(uint64_t seen);

    // --- Measures ---
    /// Needs at least two knots to have a length; fewer give a curve of length 0.
    bool IsValid() const { return m_knots.size() >= 2; }
    int SegmentCount() const;
    float Length() const;
    /// distance / Length(), clamped to 0..1 (0 for a curve of no length).
    float DistanceToRelative(float distance) const;
    /// As above, bringing out-of-range distances back by the given rule first.
    float DistanceToRelative(float distance, SplineClamping clamping) const;
    float RelativeToDistance(float t) const;
    /// A distance brought into 0..Length() by the rule.
    float ClampDistance(float distance, SplineClamping clamping) const;
    /// Distance of knot i from the start (a closed curve's knot 0 is at 0).
    float KnotDistance(int i) const;
    /// Relative position of the point on the curve nearest to `point`.
    float NearestRelative(const glm::vec3& point) const;

    // --- Exact evaluation at a relative position ---
    glm::vec3 EvaluatePosition(float t) const;
    /// Unit direction of travel.
    glm::vec3 EvaluateTangent(float t) const;
    /// Position and tangent with one arc-length lookup (the cheap way to get both).
    void Evaluate(float t, glm::vec3& position, glm::vec3& tangent) const;
    glm::vec3 EvaluateUp(float t) const;
    glm::quat EvaluateOrientation(float t) const;

    // --- Cached evaluation at a relative position ---
    glm::vec3 EvaluatePositionCached(float t) const;
    glm::vec3 EvaluateTangentCached(float t) const;
    glm::vec3 EvaluateUpCached(float t) const;
    /// With inverse, the rotation that maps the curve's frame back onto the axes.
    glm::quat EvaluateOrientationCached(float t, bool inverse = false) const;

    // --- Addressed by distance from the start (exact) ---
    glm::vec3 PositionAtDistance(float distance) const;
    glm::vec3 TangentAtDistance(float distance) const;
    glm::vec3 UpAtDistance(float distance) const;
    glm::quat OrientationAtDistance(float distance) const;

private:
    static constexpr int SUBDIVISIONS = 16; // arc-length table entries per segment

    struct Segment {
        glm::vec3 p0, p1, p2, p3;
        float rollStart = 0.0f, rollEnd = 0.0f;
        float start = 0.0f; // distance of p0 from the curve's start
        float length = 0.0f;
        std::array<float, SUBDIVISIONS + 1> cumulative{}; // arc length at u = k / SUBDIVISIONS
    };
    struct Sample {
        glm::vec3 position, tangent, up;
    };
    struct Location {
        int segment = 0;
        float u = 0.0f;
    };

    void MarkEdited();
    void EnsureCache() const;
    void Rebuild() const;
    void BuildSegments() const;
    void BuildCache() const;
    Location Locate(float distance) const;
    glm::vec3 PointAt(const Location& at) const;
    glm::vec3 TangentAt(const Location& at) const;
    glm::vec3 UpAt(const Location& at, const glm::vec3& tangent, const glm::vec3& hint) const;
    float RollAt(const Location& at) const;
    float SampleCoordinate(float t, int& index) const;

    std::vector<SplineKnot> m_knots;
    bool m_closed = false;
    float m_cacheDensity = DEFAULT_CACHE_DENSITY;
    uint64_t m_revision = 1;

    // Derived state, rebuilt on demand by const queries.
    mutable bool m_dirty = true;
    mutable float m_length = 0.0f;
    mutable std::vector<Segment> m_segments;
    mutable std::vector<Sample> m_samples;
};

} // namespace engine
