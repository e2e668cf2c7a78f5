/*
 * Evaluates, measures and edits a chain of cubic curves held in one point list. A parameter passes
 * through MapDistributed when length-proportional, then SelectCurve finds the curve and its local
 * parameter, and the cubic formula gives a local point that GetPoint may take to world space. The
 * length shares behind the distributed mode are measured with raw parameters and stored by
 * CalculateDistribution. Awake runs it, but the editing methods do not, so call it again after
 * changing points. Edits go through EnforceMode, which keeps the handles around an anchor in line
 * with its mode.
 */
#include "kit/gameplay/bezier/Spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Transform.h"

namespace VTGameplay {

using engine::Mathf;

// The length shares are not bound here because they are derived from the points and rebuilt in
// Awake.
void Spline::Reflect(engine::TypeBuilder<Spline>& b) {
    b.Field("m_points", &Spline::m_points)
        .Field("m_modes", &Spline::m_modes)
        .Field("m_loop", &Spline::m_loop)
        .Field("m_distributedEvaluation", &Spline::m_distributedEvaluation)
        .Field("m_isInWorldSpace", &Spline::m_isInWorldSpace)
        .Field("m_showDirection", &Spline::m_showDirection)
        .Field("m_directionColour", &Spline::m_directionColour)
        .Field("m_stepsPerCurve", &Spline::m_stepsPerCurve)
        .Field("m_directionScale", &Spline::m_directionScale)
        .Field("m_renderWhenNotSelected", &Spline::m_renderWhenNotSelected);
}

void Spline::Awake() { CalculateDistribution(); }

// --- Formulas ---

glm::vec3 Spline::GetPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t) {
    t = Mathf::Clamp01(t);
    float u = 1.0f - t;
    return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

glm::vec3 Spline::GetFirstDerivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t) {
    return 2.0f * (1.0f - t) * (p1 - p0) + 2.0f * t * (p2 - p1);
}

// The four weights sum to 1, so the result is a blend of the points; at t = 0.5 they are 1/8, 3/8,
// 3/8 and 1/8.
glm::vec3 Spline::GetPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                           float t) {
    t = Mathf::Clamp01(t);
    float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

glm::vec3 Spline::GetFirstDerivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                                     float t) {
    t = Mathf::Clamp01(t);
    float u = 1.0f - t;
    return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

// --- Evaluation ---

void Spline::SelectCurve(float t, int& firstPoint, float& local) const {
    const int count = ControlPointCount();
    const int curves = CurveCount();
    // Written as a negation so that NaN also ends here instead of reaching the integer cast below.
    if (!(t < 1.0f)) {
        firstPoint = count - 4;
        local = 1.0f;
        return;
    }
    float scaled = Mathf::Clamp01(t) * static_cast<float>(curves);
    int i = static_cast<int>(scaled);
    // Keeps firstPoint at count - 4 or lower, so the four points read from there stay inside the
    // list.
    if (i >= curves) {
        firstPoint = count - 4;
        local = 1.0f;
        return;
    }
    // Neighbouring curves share an anchor, hence the stride of 3. With 7 points (2 curves), t =
    // 0.75 scales to 1.5, giving firstPoint 3 and local 0.5.
    firstPoint = i * 3;
    local = scaled - static_cast<float>(i);
}

float Spline::MapDistributed(float t) const {
    const int n = CurveCount();
    // A table that does not match the curve count is stale or not yet built; t is then used as a
    // raw parameter.
    if (m_segmentDistribution.size() != static_cast<size_t>(n) || n == 0) return t;
    float before = 0.0f;
    int i = 0;
    for (; i < n; ++i) {
        float share = m_segmentDistribution[static_cast<size_t>(i)];
        if (before + share >= t) break;
        if (i == n - 1) break; // rounding left t past the sum: the last curve takes it
        before += share;
    }
    float share = m_segmentDistribution[static_cast<size_t>(i)];
    // A curve of no length has no inside; its start stands for all of it.
    float within = share > 0.0f ? (t - before) / share : 0.0f;
    // Turns the length share back into a raw parameter. With shares 0.25 and 0.75, t = 0.5 falls
    // in curve 1, a third of the way in, and gives (1 + 1/3) / 2, about 0.667.
    return (static_cast<float>(i) + within) / static_cast<float>(n);
}

glm::vec3 Spline::GetPointInternal(float t, bool distributed) const {
    if (ControlPointCount() < 4) return m_points.empty() ? glm::vec3(0.0f) : m_points.front();
    if (distributed && t < 1.0f) t = MapDistributed(t);
    int first;
    float local;
    SelectCurve(t, first, local);
    const size_t f = static_cast<size_t>(first);
    return GetPoint(m_points[f], m_points[f + 1], m_points[f + 2], m_points[f + 3], local);
}

glm::vec3 Spline::GetPoint(float t) const {
    glm::vec3 p = GetPointInternal(t, m_distributedEvaluation);
    return m_isInWorldSpace ? transform()->TransformPoint(p) : p;
}

glm::vec3 Spline::GetVelocity(float t) const {
    if (ControlPointCount() < 4) return glm::vec3(0.0f);
    int first;
    float local;
    SelectCurve(t, first, local);
    const size_t f = static_cast<size_t>(first);
    // This is the derivative by the curve's local parameter, not scaled by the curve count, so its
    // size depends on how the points are spaced.
    glm::vec3 d = GetFirstDerivative(m_points[f], m_points[f + 1], m_points[f + 2], m_points[f + 3], local);
    // TransformVector leaves out the object's position, which must not be added to a direction.
    return m_isInWorldSpace ? transform()->TransformVector(d) : d;
}

// --- Measures ---

float Spline::AccuracyToStepSize(float accuracy) {
    // Zero, negative and NaN accuracies get the coarsest step, 0.2. Otherwise 50 gives 0.02, and
    // 2000 is held at 0.001.
    if (!(accuracy > 0.0f)) return 0.2f;
    return Mathf::Clamp(1.0f / accuracy, 0.001f, 0.2f);
}

float Spline::GetLengthApproximately(float startT, float endT, float accuracy) const {
    float s = std::max(0.0f, std::min(startT, endT));
    float e = std::min(1.0f, std::max(startT, endT));
    // The step is a fraction of the range, so accuracy sets the piece count whatever the range: 0
    // to 0.5 at accuracy 50 steps by 0.01.
    float step = (e - s) * AccuracyToStepSize(accuracy);
    // Covers an empty range and one wholly outside 0..1; a step of zero would also keep the loop
    // below from ending.
    if (!(step > 0.0f)) return 0.0f;
    float length = 0.0f;
    // Raw parameters are required here, since CalculateDistribution builds the length shares from
    // these very measurements.
    glm::vec3 prev = GetPointInternal(s, false);
    // Parameters as s + k * step (not accumulated), so the piece count does not drift.
    for (int k = 1;; ++k) {
        float t = s + static_cast<float>(k) * step;
        if (!(t < e)) break;
        glm::vec3 p = GetPointInternal(t, false);
        length += glm::length(p - prev);
        prev = p;
    }
    // The last chord runs to e itself, so the end is reached exactly even when the steps do not
    // land on it.
    return length + glm::length(GetPointInternal(e, false) - prev);
}

void Spline::CalculateDistribution() {
    const int n = CurveCount();
    m_segmentDistribution.assign(static_cast<size_t>(std::max(0, n)), 0.0f);
    if (n <= 0 || ControlPointCount() < 4) return;
    float total = GetLengthApproximately(0.0f, 1.0f, 100.0f);
    for (int i = 0; i < n; ++i) {
        // The raw range i/n to (i+1)/n is exactly curve i. Each curve is sampled separately from
        // the total, so the shares add up to about 1, not necessarily exactly.
        float a = static_cast<float>(i) / static_cast<float>(n);
        float b = static_cast<float>(i + 1) / static_cast<float>(n);
        // A spline of no length would divide by zero; give every curve an equal share instead.
        m_segmentDistribution[static_cast<size_t>(i)] =
            total > 0.0f ? GetLengthApproximately(a, b, 100.0f) / total : 1.0f / static_cast<float>(n);
    }
}

glm::vec3 Spline::FindClosestPoint(const glm::vec3& position, float& t, float accuracy) const {
    t = -1.0f;
    float best = std::numeric_limits<float>::infinity();
    glm::vec3 result(0.0f);
    float step = AccuracyToStepSize(accuracy);
    for (int k = 0;; ++k) {
        float u = static_cast<float>(k) * step;
        if (!(u < 1.0f)) break;
        // Samples go through GetPoint, so position must be in the same space as its results, and
        // the returned t can be passed back to GetPoint.
        glm::vec3 p = GetPoint(u);
        glm::vec3 d = p - position;
        float sq = glm::dot(d, d);
        // Squared distances order the same way as distances and need no root; the strict
        // comparison keeps the earliest sample on a tie.
        if (sq < best) {
            best = sq;
            t = u;
            result = p;
        }
    }
    return result;
}

// --- Editing ---

Spline::BezierControlPointMode Spline::GetControlPointMode(int index) const {
    // Maps an anchor and its two handles to one mode entry: points 2, 3 and 4 all give 1. An index
    // past the mode list counts as Free.
    size_t m = static_cast<size_t>((index + 1) / 3);
    return m < m_modes.size() ? m_modes[m] : Free;
}

void Spline::SetControlPoint(int index, const glm::vec3& pointIn) {
    const int count = ControlPointCount();
    if (index < 0 || index >= count) return;
    glm::vec3 point = m_isInWorldSpace ? transform()->InverseTransformPoint(pointIn) : pointIn;
    auto at = [this](int i) -> glm::vec3& { return m_points[static_cast<size_t>(i)]; };
    // Multiples of 3 are anchors. Their handles move by the same delta, which keeps the shape
    // around the anchor.
    if (index % 3 == 0) {
        glm::vec3 delta = point - at(index);
        // In a loop the first and last points are one anchor stored twice. With 7 points, moving
        // point 0 also shifts handles 1 and 5 and puts point 6 in the same place.
        if (m_loop && index == 0 && count > 2) {
            at(1) += delta;
            at(count - 2) += delta;
            at(count - 1) = point;
        } else if (m_loop && index == count - 1 && count > 2) {
            at(0) = point;
            at(1) += delta;
            at(index - 1) += delta;
        } else {
            if (index > 0) at(index - 1) += delta;
            if (index + 1 < count) at(index + 1) += delta;
        }
    }
    at(index) = point;
    // Runs after the point is stored, because EnforceMode reads the list to place the opposite
    // handle.
    EnforceMode(index);
}

void Spline::SetControlPointMode(int index, BezierControlPointMode mode) {
    size_t m = static_cast<size_t>((index + 1) / 3);
    if (m >= m_modes.size()) return;
    m_modes[m] = mode;
    // The end anchors of a loop are the same place, so their modes must agree as well.
    if (m_loop) {
        if (m == 0)
            m_modes.back() = mode;
        else if (m == m_modes.size() - 1)
            m_modes.front() = mode;
    }
    EnforceMode(index);
}

void Spline::EnforceMode(int index) {
    const int count = ControlPointCount();
    const int m = (index + 1) / 3;
    if (m < 0 || static_cast<size_t>(m) >= m_modes.size() || count < 4) return;
    BezierControlPointMode mode = m_modes[static_cast<size_t>(m)];
    // Free handles need no correction, and an end anchor of an open spline has just one handle, so
    // there is no opposite to move.
    if (mode == Free || (!m_loop && (m == 0 || static_cast<size_t>(m) == m_modes.size() - 1))) return;

    const int middle = m * 3;
    if (middle >= count) return;
    int fixed, enforced;
    // The handle at index is kept and the other one moves: with 7 points, index 4 keeps 4 and
    // moves 2. Passing the anchor itself keeps the handle before it.
    if (index <= middle) {
        fixed = middle - 1;
        // Wraps to the handle before the closing anchor; count - 1 would be the duplicate of point
        // 0.
        if (fixed < 0) fixed = count - 2;
        enforced = middle + 1;
        if (enforced >= count) enforced = 1;
    } else {
        fixed = middle + 1;
        if (fixed >= count) fixed = 1;
        enforced = middle - 1;
        if (enforced < 0) enforced = count - 2;
    }
    const glm::vec3 anchor = m_points[static_cast<size_t>(middle)];
    glm::vec3 tangent = anchor - m_points[static_cast<size_t>(fixed)];
    // Aligned takes only the direction from the kept handle. With the anchor at the origin, the
    // kept handle at (-2,0,0) and the other at distance 1, Aligned gives (1,0,0) and Mirrored
    // (2,0,0).
    if (mode == Aligned)
        tangent = engine::Vec3::Normalized(tangent) * glm::length(anchor - m_points[static_cast<size_t>(enforced)]);
    m_points[static_cast<size_t>(enforced)] = anchor + tangent;
}

void Spline::SetLoop(bool loop) {
    // Set before SetControlPoint below, whose loop branch is what pulls the last point onto the
    // first. Turning the loop off leaves the points where they are.
    m_loop = loop;
    if (!loop || m_modes.empty() || m_points.empty()) return;
    m_modes.back() = m_modes.front();
    // SetControlPoint takes world points in world-space mode; hand it the anchor where it is.
    glm::vec3 first = m_isInWorldSpace ? transform()->TransformPoint(m_points.front()) : m_points.front();
    SetControlPoint(0, first);
}

void Spline::AddPointAtIndex(int anchorIndex) {
    const int count = ControlPointCount();
    // Anchor 0 has no curve before it to split, and the upper bound keeps index a inside the list.
    if (anchorIndex <= 0 || anchorIndex * 3 > count - 1) return;
    const size_t a = static_cast<size_t>(anchorIndex) * 3;
    glm::vec3 mid = (m_points[a - 3] + m_points[a]) * 0.5f;
    const glm::vec3 x(1.0f, 0.0f, 0.0f);
    // Inserting at a - 1 keeps both old handles beside their own anchors: for anchor 1, points 0,
    // 1, 2, 3 become 0, 1, new handle, new anchor, new handle, 2, 3.
    m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(a - 1), {mid - x, mid, mid + x});
    // The new anchor takes the mode of the anchor after it.
    size_t modeIndex = static_cast<size_t>(anchorIndex);
    BezierControlPointMode following = modeIndex < m_modes.size() ? m_modes[modeIndex] : Free;
    m_modes.insert(m_modes.begin() + static_cast<std::ptrdiff_t>(std::min(modeIndex, m_modes.size())), following);
    EnforceMode(ControlPointCount() - 4);
    // Restores the loop rule that the first and last points and modes are equal, then fits the
    // handles across the join.
    if (m_loop) {
        m_points.back() = m_points.front();
        if (!m_modes.empty()) m_modes.back() = m_modes.front();
        EnforceMode(0);
    }
}

void Spline::InitSpline() {
    // Existing points are left untouched, so this can be called on a spline that is already set
    // up.
    if (m_points.empty()) Reset();
}

void Spline::Reset() {
    m_points = {glm::vec3(1, 0, 0), glm::vec3(2, 0, 0), glm::vec3(3, 0, 0), glm::vec3(4, 0, 0)};
    // One mode per anchor, and four points have two anchors; the (index + 1) / 3 lookups rely on
    // that pairing.
    m_modes = {Free, Free};
}

} // namespace VTGameplay
