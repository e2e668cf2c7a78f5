/*
 * Runs a cubic Bezier curve through a list of knots and answers queries about it by arc length.
 * Edits change the knots, mark the curve dirty and raise its revision; the next query rebuilds the
 * segments and then the samples. Exact queries turn a relative position into a distance, let
 * Locate find the segment and parameter, and evaluate there, while cached ones blend two
 * neighbouring samples. Const queries can therefore rewrite shared state, so a dirty curve must
 * not be queried from several threads at once. FromJson and ToJson convert the knots and settings.
 */
#include "engine/spline/SplineCurve.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/ContentError.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/LoadContext.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

namespace {

// Caps the memory of the sample cache. At the highest density of 100 per unit the cap is reached
// at a length of about 10486, and longer curves get wider spacing.
constexpr int MAX_SAMPLES = 1 << 20;
// Keeps short curves from losing their bends: three segments get at least 12 intervals whatever
// the density.
constexpr int MIN_SAMPLES_PER_SEGMENT = 4;
// |tangent.y| above this counts as vertical: world up no longer says which way is up.
constexpr float VERTICAL_LIMIT = 0.9999f;

// Clamps to 0..1; NaN becomes 0 so a bad input never poisons a position.
float ClampUnit(float t) { return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f; }

// Passes through p0 and p3 but is merely drawn towards p1 and p2: at u = 0.5 the weights are 1/8,
// 3/8, 3/8 and 1/8.
glm::vec3 BezierPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float u) {
    float v = 1.0f - u;
    return v * v * v * p0 + 3.0f * v * v * u * p1 + 3.0f * v * u * u * p2 + u * u * u * p3;
}

// Change per unit of u, not per unit of length. At u = 0 it is 3 * (p1 - p0), so a handle of zero
// length makes it vanish there; TangentAt and Locate both allow for that.
glm::vec3 BezierDerivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                           float u) {
    float v = 1.0f - u;
    return 3.0f * v * v * (p1 - p0) + 6.0f * v * u * (p2 - p1) + 3.0f * u * u * (p3 - p2);
}

// Arc length of the segment between parameters a and b (5-point Gauss-Legendre).
float ArcLength(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float a, float b) {
    static constexpr double NODES[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                        0.9061798459386640};
    static constexpr double WEIGHTS[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                          0.2369268850561891, 0.2369268850561891};
    // The nodes are given for -1..1 and are mapped onto a..b: for 0.25..0.5, half is 0.125 and mid
    // is 0.375. The sum is kept in double to limit rounding.
    double half = 0.5 * (static_cast<double>(b) - a);
    double mid = 0.5 * (static_cast<double>(b) + a);
    double sum = 0.0;
    for (int i = 0; i < 5; ++i) {
        float u = static_cast<float>(mid + half * NODES[i]);
        sum += WEIGHTS[i] * glm::length(BezierDerivative(p0, p1, p2, p3, u));
    }
    // The weights add up to 2, so a constant speed v gives 2 * v * half, which is v * (b - a).
    return static_cast<float>(sum * half);
}

// Direction from a to b, or zero when they coincide.
glm::vec3 DirectionTo(const glm::vec3& a, const glm::vec3& b) { return Vec3::Normalized(b - a); }

// Length of a Bezier handle leaving along unit `dir` over a chord: c / (3 cos^2(a / 2)), with a
// the angle between handle and chord. Exact for circular arcs, c / 3 on straights; the angle is
// capped at 90 degrees so a reversal cannot throw the handle far out.
float HandleLength(const glm::vec3& dir, const glm::vec3& chord) {
    float c = glm::length(chord);
    if (c <= 0.0f) return 0.0f;
    // The floor at 0 is the 90 degree cap. It also keeps the divisor below at 3 or more.
    float cosA = std::max(0.0f, glm::dot(dir, chord / c));
    // The same formula without the half angle, as 2 cos^2(a / 2) = 1 + cos a. A chord of 6 gives a
    // handle of 2 when straight and 4 at 90 degrees or more.
    return 2.0f * c / (3.0f * (1.0f + cosA));
}

} // namespace

SplineCurve::SplineCurve(std::vector<SplineKnot> knots, bool closed) : m_knots(std::move(knots)), m_closed(closed) {}

// --- Editing ---

void SplineCurve::MarkEdited() {
    // Rebuilding waits for the next query, so a run of edits costs one rebuild.
    m_dirty = true;
    ++m_revision;
}

void SplineCurve::SetClosed(bool closed) {
    // Setting the same value must not raise the revision, or followers would see a change that did
    // not happen.
    if (m_closed == closed) return;
    m_closed = closed;
    MarkEdited();
}

void SplineCurve::SetKnots(std::vector<SplineKnot> knots) {
    m_knots = std::move(knots);
    MarkEdited();
}

void SplineCurve::SetKnot(int i, const SplineKnot& knot) {
    // A bad index is ignored and leaves the revision alone, as in the other indexed edits.
    if (i < 0 || i >= KnotCount()) return;
    m_knots[static_cast<size_t>(i)] = knot;
    MarkEdited();
}

void SplineCurve::SetKnotPosition(int i, const glm::vec3& position) {
    if (i < 0 || i >= KnotCount()) return;
    m_knots[static_cast<size_t>(i)].position = position;
    MarkEdited();
}

void SplineCurve::SetKnotRoll(int i, float rollDegrees) {
    if (i < 0 || i >= KnotCount()) return;
    m_knots[static_cast<size_t>(i)].roll = rollDegrees;
    MarkEdited();
}

void SplineCurve::AddKnot(const SplineKnot& knot) {
    m_knots.push_back(knot);
    MarkEdited();
}

void SplineCurve::InsertKnot(int i, const SplineKnot& knot) {
    // i equal to KnotCount() is allowed here, unlike in the other indexed edits, and appends.
    if (i < 0 || i > KnotCount()) return;
    m_knots.insert(m_knots.begin() + i, knot);
    MarkEdited();
}

void SplineCurve::RemoveKnot(int i) {
    if (i < 0 || i >= KnotCount()) return;
    m_knots.erase(m_knots.begin() + i);
    MarkEdited();
}

void SplineCurve::Clear() {
    m_knots.clear();
    MarkEdited();
}

void SplineCurve::SetCacheDensity(float samplesPerUnit) {
    // Clamped before the comparison, so asking for 500 when the density is already 100 counts as
    // no change. NaN and infinities select the default.
    float d = std::isfinite(samplesPerUnit) ? Mathf::Clamp(samplesPerUnit, 0.01f, 100.0f) : DEFAULT_CACHE_DENSITY;
    if (d == m_cacheDensity) return;
    m_cacheDensity = d;
    MarkEdited();
}

void SplineCurve::SetDirty() { MarkEdited(); }

void SplineCurve::AdvanceRevisionPast(uint64_t seen) {
    m_dirty = true;
    // Ends up above both numbers: with an own revision of 1 and 5 already seen, the result is 6.
    m_revision = std::max(m_revision, seen) + 1;
}

// Rebuilds even when nothing is dirty; done ahead of time, it spares the next query the cost.
void SplineCurve::Refresh() { Rebuild(); }

void SplineCurve::EnsureCache() const {
    if (m_dirty) Rebuild();
}

void SplineCurve::Rebuild() const {
    // The order matters, because sampling reads m_segments and m_length. The dirty flag is still
    // set while both run, so neither may call a public query that uses EnsureCache: that would
    // start another rebuild without end.
    BuildSegments();
    BuildCache();
    m_dirty = false;
}

// --- Building ---

int SplineCurve::SegmentCount() const {
    int n = KnotCount();
    if (n < 2) return 0;
    // A closed curve has one more segment, from the last knot back to the first: four knots make 3
    // segments open and 4 closed.
    return m_closed ? n : n - 1;
}

void SplineCurve::BuildSegments() const {
    const int n = KnotCount();
    const int segments = SegmentCount();
    m_segments.assign(static_cast<size_t>(segments), Segment{});
    m_length = 0.0f;
    if (n < 2) return; // no segments; tested on n so the modulo below is plainly safe

    // Wraps at both ends, so with four knots index -1 is knot 3 and index 4 is knot 0. The extra +
    // n is needed because % keeps the sign of a negative index.
    auto pos = [&](int i) { return m_knots[static_cast<size_t>(((i % n) + n) % n)].position; };
    // Handles are held as offsets from their knot and become control points further down. `known`
    // records which knots already have theirs, so that the open ends can use them.
    std::vector<glm::vec3> in(static_cast<size_t>(n), glm::vec3(0.0f));
    std::vector<glm::vec3> out(static_cast<size_t>(n), glm::vec3(0.0f));
    std::vector<bool> known(static_cast<size_t>(n), false);

    // Knots with two neighbours: the handles lie along the line from the previous knot to the
    // next, each sized from its own segment's chord, so unequal spacing cannot overshoot.
    for (int i = 0; i < n; ++i) {
        const SplineKnot& k = m_knots[static_cast<size_t>(i)];
        // Handles given by the content are used as they stand, at the ends too, and need not be in
        // line with each other.
        if (k.explicitTangents) {
            in[static_cast<size_t>(i)] = k.tangentIn;
            out[static_cast<size_t>(i)] = k.tangentOut;
            known[static_cast<size_t>(i)] = true;
            continue;
        }
        bool interior = m_closed || (i > 0 && i < n - 1);
        if (!interior) continue;
        glm::vec3 prev = pos(i - 1), here = pos(i), next = pos(i + 1);
        // When the previous and next knots coincide, as on a path that goes out and back, there is
        // no line between them, so the direction comes from one neighbour. If all three coincide,
        // both handles stay zero.
        glm::vec3 dir = DirectionTo(prev, next);
        if (dir == Vec3::ZERO) dir = DirectionTo(here, next);
        if (dir == Vec3::ZERO) dir = DirectionTo(prev, here);
        // For knots at x = 0, 3 and 9, the middle one gets an out handle of 2 and an in handle of
        // -1, a third of each chord.
        out[static_cast<size_t>(i)] = dir * HandleLength(dir, next - here);
        in[static_cast<size_t>(i)] = -dir * HandleLength(dir, here - prev);
        known[static_cast<size_t>(i)] = true;
    }
    // Open ends aim at their neighbour's near handle, so the end segment bends evenly instead
    // of starting straight and turning late.
    if (!m_closed) {
        if (!known[0]) {
            // With just two automatic knots the neighbour has no handle yet, so the end aims at
            // the knot itself and the segment is a straight line.
            glm::vec3 target = known[1] ? pos(1) + in[1] : pos(1);
            glm::vec3 dir = DirectionTo(pos(0), target);
            if (dir == Vec3::ZERO) dir = DirectionTo(pos(0), pos(1));
            out[0] = dir * HandleLength(dir, pos(1) - pos(0));
            in[0] = -out[0];
        }
        const size_t last = static_cast<size_t>(n - 1);
        if (!known[last]) {
            glm::vec3 target = known[last - 1] ? pos(n - 2) + out[last - 1] : pos(n - 2);
            // Mirrors the first end: the direction points back into the curve, which is the way an
            // in handle lies.
            glm::vec3 dir = DirectionTo(pos(n - 1), target);
            if (dir == Vec3::ZERO) dir = DirectionTo(pos(n - 1), pos(n - 2));
            in[last] = dir * HandleLength(dir, pos(n - 2) - pos(n - 1));
            out[last] = -in[last];
        }
    }

    float start = 0.0f;
    for (int s = 0; s < segments; ++s) {
        // The modulo matters for the closing segment of a closed curve, where b comes back to knot
        // 0.
        int a = s, b = (s + 1) % n;
        Segment& seg = m_segments[static_cast<size_t>(s)];
        seg.p0 = pos(a);
        seg.p1 = seg.p0 + out[static_cast<size_t>(a)];
        seg.p3 = pos(b);
        seg.p2 = seg.p3 + in[static_cast<size_t>(b)];
        seg.rollStart = m_knots[static_cast<size_t>(a)].roll;
        seg.rollEnd = m_knots[static_cast<size_t>(b)].roll;
        // Starts never decrease from one segment to the next, which the binary search in Locate
        // depends on.
        seg.start = start;
        seg.cumulative[0] = 0.0f;
        // Table of the length reached at equal steps of u. Locate searches it to turn a distance
        // into a parameter, since equal steps of u do not cover equal lengths.
        for (int k = 1; k <= SUBDIVISIONS; ++k) {
            float u0 = static_cast<float>(k - 1) / SUBDIVISIONS;
            float u1 = static_cast<float>(k) / SUBDIVISIONS;
            seg.cumulative[static_cast<size_t>(k)] =
                seg.cumulative[static_cast<size_t>(k - 1)] + ArcLength(seg.p0, seg.p1, seg.p2, seg.p3, u0, u1);
        }
        seg.length = seg.cumulative[SUBDIVISIONS];
        start += seg.length;
    }
    m_length = start;
}

void SplineCurve::BuildCache() const {
    m_samples.clear();
    // A curve with no length still gets one sample, so cached queries can read front() without
    // checking for an empty list.
    if (m_segments.empty() || m_length <= 0.0f) {
        glm::vec3 p = m_knots.empty() ? glm::vec3(0.0f) : m_knots.front().position;
        m_samples.push_back({p, Vec3::FORWARD, Vec3::UP});
        return;
    }
    double wanted = std::ceil(static_cast<double>(m_length) * m_cacheDensity);
    int minimum = std::max(2, MIN_SAMPLES_PER_SEGMENT * static_cast<int>(m_segments.size()));
    // Clamped while still a double, because converting a value too large for int is undefined.
    // This counts intervals: length 50 at density 2 gives 100 intervals and 101 samples.
    int count = static_cast<int>(std::clamp(wanted, static_cast<double>(minimum), static_cast<double>(MAX_SAMPLES)));
    m_samples.reserve(static_cast<size_t>(count) + 1);
    glm::vec3 previousUp = Vec3::UP;
    for (int k = 0; k <= count; ++k) {
        // Multiplied in double before dividing, so the last sample falls exactly on m_length and
        // not just short of it.
        float d = static_cast<float>(static_cast<double>(m_length) * k / count);
        Location at = Locate(d);
        Sample s;
        s.position = PointAt(at);
        s.tangent = TangentAt(at);
        s.up = UpAt(at, s.tangent, previousUp);
        // Hands each up to the next sample as its hint, which UpAt reads only where the tangent is
        // close to vertical. Samples must therefore be built in order from the start.
        previousUp = s.up;
        m_samples.push_back(s);
    }
}

// --- Lookup ---

SplineCurve::Location SplineCurve::Locate(float distance) const {
    Location at;
    if (m_segments.empty()) return at;
    // Written so that NaN fails the comparison and becomes 0.
    float d = distance > 0.0f ? std::min(distance, m_length) : 0.0f;
    // Handled apart because the curve's end belongs to the last segment at u = 1. On a closed
    // curve this is the same point as distance 0.
    if (d >= m_length) {
        at.segment = static_cast<int>(m_segments.size()) - 1;
        at.u = 1.0f;
        return at;
    }
    // Finds the first segment that starts beyond d and steps back one. With starts 0, 4 and 9, d =
    // 4 finds the third and gives the second, so a knot belongs to the segment that leaves it.
    auto it = std::upper_bound(m_segments.begin(), m_segments.end(), d,
                               [](float v, const Segment& s) { return v < s.start; });
    at.segment = std::max(0, static_cast<int>(it - m_segments.begin()) - 1);
    const Segment& seg = m_segments[static_cast<size_t>(at.segment)];
    // No distance to divide up here, and the table below would be all zeros.
    if (seg.length <= 0.0f) return at;

    float local = d - seg.start;
    auto cit = std::upper_bound(seg.cumulative.begin(), seg.cumulative.end(), local);
    // The upper limit keeps j + 1 inside the table when rounding puts local at or past the
    // segment's last entry.
    int j = std::clamp(static_cast<int>(cit - seg.cumulative.begin()) - 1, 0, SUBDIVISIONS - 1);
    float lo = static_cast<float>(j) / SUBDIVISIONS;
    float hi = static_cast<float>(j + 1) / SUBDIVISIONS;
    float span = seg.cumulative[static_cast<size_t>(j) + 1] - seg.cumulative[static_cast<size_t>(j)];
    float target = local - seg.cumulative[static_cast<size_t>(j)];
    // First guess, as if the speed were constant within the sub-interval.
    float u = span > 0.0f ? lo + (hi - lo) * Mathf::Clamp01(target / span) : lo;
    // Newton on arc length: the table gives a start within one sub-interval, so a few steps
    // bring the error far below a millimetre.
    for (int iter = 0; iter < 6; ++iter) {
        // Signed error in length: positive means u is too far along. It is measured from lo, as
        // target is.
        float f = ArcLength(seg.p0, seg.p1, seg.p2, seg.p3, lo, u) - target;
        if (std::fabs(f) < 1e-6f) break;
        float speed = glm::length(BezierDerivative(seg.p0, seg.p1, seg.p2, seg.p3, u));
        // Near a stalled derivative the division would throw u far away, so the present estimate
        // is kept.
        if (speed < 1e-9f) break;
        // Length divided by length per u gives the correction in u. The answer lies in this
        // sub-interval, so an overshooting step is held inside it.
        u = Mathf::Clamp(u - f / speed, lo, hi);
    }
    at.u = u;
    return at;
}

glm::vec3 SplineCurve::PointAt(const Location& at) const {
    // Without segments the curve is a single point: its first knot, or the origin when it has
    // none.
    if (m_segments.empty()) return m_knots.empty() ? glm::vec3(0.0f) : m_knots.front().position;
    const Segment& s = m_segments[static_cast<size_t>(at.segment)];
    return BezierPoint(s.p0, s.p1, s.p2, s.p3, at.u);
}

glm::vec3 SplineCurve::TangentAt(const Location& at) const {
    if (m_segments.empty()) return Vec3::FORWARD;
    const Segment& s = m_segments[static_cast<size_t>(at.segment)];
    glm::vec3 t = Vec3::Normalized(BezierDerivative(s.p0, s.p1, s.p2, s.p3, at.u));
    if (t != Vec3::ZERO) return t;
    // A handle of zero length stalls the derivative at the knot; look just inside the segment.
    float nudged = at.u < 0.5f ? at.u + 1e-3f : at.u - 1e-3f;
    t = Vec3::Normalized(BezierDerivative(s.p0, s.p1, s.p2, s.p3, nudged));
    if (t != Vec3::ZERO) return t;
    // Last resorts: the straight line between the segment's knots, then a fixed direction, so
    // callers get a non-zero vector even from a collapsed segment.
    t = DirectionTo(s.p0, s.p3);
    return t != Vec3::ZERO ? t : Vec3::FORWARD;
}

float SplineCurve::RollAt(const Location& at) const {
    if (m_segments.empty()) return m_knots.empty() ? 0.0f : m_knots.front().roll;
    const Segment& s = m_segments[static_cast<size_t>(at.segment)];
    // Smoothstep: the banking rate is zero at every knot, so chained rolls join without kinks.
    float w = at.u * at.u * (3.0f - 2.0f * at.u);
    // Blends plain numbers, not the shortest way round: from 350 to 10 the roll passes through
    // 180. More than one full turn between two knots is possible for the same reason.
    return s.rollStart + (s.rollEnd - s.rollStart) * w;
}

glm::vec3 SplineCurve::UpAt(const Location& at, const glm::vec3& tangent, const glm::vec3& hint) const {
    glm::vec3 base;
    if (std::fabs(tangent.y) < VERTICAL_LIMIT) {
        // Removes from world up its part along the tangent. For the tangent (0, 0.6, 0.8) that
        // leaves (0, 0.64, -0.48), which normalises to (0, 0.8, -0.6).
        base = Vec3::Normalized(Vec3::UP - tangent * tangent.y);
    } else {
        // Here world up is nearly parallel to the tangent and would leave almost nothing, so the
        // caller's hint decides the heading. If the hint is parallel as well, a fixed axis stands
        // in.
        base = Vec3::Normalized(Vec3::ProjectOnPlane(hint, tangent));
        if (base == Vec3::ZERO) base = Vec3::Normalized(glm::cross(tangent, Vec3::RIGHT));
    }
    float roll = RollAt(at);
    // The turn is about the tangent, so the result stays perpendicular to it.
    if (roll != 0.0f) base = Quat::AngleAxis(roll, tangent) * base;
    return base;
}

float SplineCurve::SampleCoordinate(float t, int& index) const {
    int last = static_cast<int>(m_samples.size()) - 1;
    if (last <= 0) {
        index = 0;
        return 0.0f;
    }
    float f = ClampUnit(t) * static_cast<float>(last);
    // Held to last - 1 so that callers can read index + 1. With 101 samples, t = 0.255 gives index
    // 25 and fraction 0.5, and t = 1 gives index 99 and fraction 1.
    index = std::min(static_cast<int>(f), last - 1);
    return f - static_cast<float>(index);
}

// --- Measures ---

float SplineCurve::Length() const {
    EnsureCache();
    return m_length;
}

float SplineCurve::DistanceToRelative(float distance) const {
    float len = Length();
    if (len <= 0.0f) return 0.0f;
    // The division can round slightly past 1, and the distance may lie beyond the ends; both are
    // clamped.
    return ClampUnit(distance / len);
}

float SplineCurve::DistanceToRelative(float distance, SplineClamping clamping) const {
    // The rule is applied first, because the plain overload would pin a distance past the end to 1
    // and leave nothing to wrap.
    return DistanceToRelative(ClampDistance(distance, clamping));
}

float SplineCurve::RelativeToDistance(float t) const { return ClampUnit(t) * Length(); }

float SplineCurve::ClampDistance(float distance, SplineClamping clamping) const {
    float len = Length();
    // Answered before any rule is applied, so the rules get a positive length and a finite
    // distance.
    if (len <= 0.0f || !std::isfinite(distance)) return 0.0f;
    switch (clamping) {
    case SplineClamping::LOOP: return Mathf::Repeat(distance, len);
    case SplineClamping::PING_PONG: return Mathf::PingPong(distance, len);
    case SplineClamping::CLAMP: break;
    }
    return Mathf::Clamp(distance, 0.0f, len);
}

float SplineCurve::KnotDistance(int i) const {
    EnsureCache();
    if (i <= 0 || i >= KnotCount() || m_segments.empty()) return 0.0f;
    // Knot i starts segment i, except for the last knot of an open curve, which starts none. With
    // four open knots, knots 1 and 2 are answered here and knot 3 gets the whole length.
    if (i < static_cast<int>(m_segments.size())) return m_segments[static_cast<size_t>(i)].start;
    return m_length;
}

float SplineCurve::NearestRelative(const glm::vec3& point) const {
    EnsureCache();
    if (m_samples.size() < 2 || m_length <= 0.0f) return 0.0f;
    size_t best = 0;
    float bestSq = Mathf::POSITIVE_INFINITY;
    // This coarse pass picks the stretch to refine, so two branches about equally near are told
    // apart only as finely as the samples are spaced.
    for (size_t k = 0; k < m_samples.size(); ++k) {
        float sq = Vec3::SqrMagnitude(m_samples[k].position - point);
        if (sq < bestSq) {
            bestSq = sq;
            best = k;
        }
    }
    // Refine between the neighbouring samples with a golden-section search on the exact curve.
    float step = m_length / static_cast<float>(m_samples.size() - 1);
    // One sample spacing to each side of the best sample, cut off at the curve's ends.
    float lo = std::max(0.0f, (static_cast<float>(best) - 1.0f) * step);
    float hi = std::min(m_length, (static_cast<float>(best) + 1.0f) * step);
    auto cost = [&](float d) { return Vec3::SqrMagnitude(PointAt(Locate(d)) - point); };
    const float r = 0.6180339887f;
    // r satisfies r * r = 1 - r, so after each cut one inner point is already in place and one new
    // cost is needed. On 0..1 the points are 0.382 and 0.618; keeping 0..0.618 puts the old 0.382
    // where the new b belongs.
    float a = hi - r * (hi - lo), b = lo + r * (hi - lo);
    float fa = cost(a), fb = cost(b);
    // The step limit is needed on long curves: near distance 1000 neighbouring floats are about
    // 6e-5 apart, so the width test alone might not end the loop.
    for (int iter = 0; iter < 40 && hi - lo > 1e-5f; ++iter) {
        if (fa < fb) {
            hi = b;
            b = a;
            fb = fa;
            a = hi - r * (hi - lo);
            fa = cost(a);
        } else {
            lo = a;
            a = b;
            fa = fb;
            b = lo + r * (hi - lo);
            fb = cost(b);
        }
    }
    return ClampUnit(0.5f * (lo + hi) / m_length);
}

// --- Exact evaluation ---

glm::vec3 SplineCurve::EvaluatePosition(float t) const {
    // m_length is read directly below, so the rebuild has to come first.
    EnsureCache();
    return PointAt(Locate(ClampUnit(t) * m_length));
}

glm::vec3 SplineCurve::EvaluateTangent(float t) const {
    EnsureCache();
    return TangentAt(Locate(ClampUnit(t) * m_length));
}

void SplineCurve::Evaluate(float t, glm::vec3& position, glm::vec3& tangent) const {
    EnsureCache();
    // One Locate serves both results; it is the costly part, with its search and length integrals.
    Location at = Locate(ClampUnit(t) * m_length);
    position = PointAt(at);
    tangent = TangentAt(at);
}

glm::vec3 SplineCurve::EvaluateUp(float t) const {
    EnsureCache();
    Location at = Locate(ClampUnit(t) * m_length);
    glm::vec3 tangent = TangentAt(at);
    // The cached up only matters where the tangent is vertical and world up says nothing.
    glm::vec3 hint = std::fabs(tangent.y) < VERTICAL_LIMIT ? Vec3::UP : EvaluateUpCached(t);
    return UpAt(at, tangent, hint);
}

glm::quat SplineCurve::EvaluateOrientation(float t) const {
    // Tangent and up are looked up separately, so this runs Locate twice.
    glm::vec3 tangent = EvaluateTangent(t);
    return Quat::LookRotation(tangent, EvaluateUp(t));
}

// --- Cached evaluation ---

glm::vec3 SplineCurve::EvaluatePositionCached(float t) const {
    EnsureCache();
    int i;
    float a = SampleCoordinate(t, i);
    // With a single sample there is no neighbour at index + 1 to blend with.
    if (m_samples.size() < 2) return m_samples.front().position;
    // A straight line between samples, so on a bend the result cuts slightly inside the exact
    // curve; a higher cache density narrows the gap.
    return Vec3::LerpUnclamped(m_samples[static_cast<size_t>(i)].position,
                               m_samples[static_cast<size_t>(i) + 1].position, a);
}

glm::vec3 SplineCurve::EvaluateTangentCached(float t) const {
    EnsureCache();
    int i;
    float a = SampleCoordinate(t, i);
    if (m_samples.size() < 2) return m_samples.front().tangent;
    const Sample& s0 = m_samples[static_cast<size_t>(i)];
    // A blend of two unit vectors is shorter than 1, so it is normalised again. Opposite tangents
    // cancel out halfway, and the earlier sample's tangent is used there.
    glm::vec3 v = Vec3::Normalized(Vec3::LerpUnclamped(s0.tangent, m_samples[static_cast<size_t>(i) + 1].tangent, a));
    return v != Vec3::ZERO ? v : s0.tangent;
}

glm::vec3 SplineCurve::EvaluateUpCached(float t) const {
    EnsureCache();
    int i;
    float a = SampleCoordinate(t, i);
    if (m_samples.size() < 2) return m_samples.front().up;
    const Sample& s0 = m_samples[static_cast<size_t>(i)];
    // Blended apart from the tangent, so between samples the two need not be exactly
    // perpendicular.
    glm::vec3 v = Vec3::Normalized(Vec3::LerpUnclamped(s0.up, m_samples[static_cast<size_t>(i) + 1].up, a));
    return v != Vec3::ZERO ? v : s0.up;
}

glm::quat SplineCurve::EvaluateOrientationCached(float t, bool inverse) const {
    glm::quat q = Quat::LookRotation(EvaluateTangentCached(t), EvaluateUpCached(t));
    // For a unit quaternion the inverse is the opposite rotation, from world axes into the curve's
    // frame at t.
    return inverse ? glm::inverse(q) : q;
}

// --- By distance ---

glm::vec3 SplineCurve::PositionAtDistance(float distance) const {
    // DistanceToRelative pins distances past the ends, also on a closed curve. To wrap or bounce,
    // callers apply ClampDistance first.
    return EvaluatePosition(DistanceToRelative(distance));
}
glm::vec3 SplineCurve::TangentAtDistance(float distance) const { return EvaluateTangent(DistanceToRelative(distance)); }
glm::vec3 SplineCurve::UpAtDistance(float distance) const { return EvaluateUp(DistanceToRelative(distance)); }
glm::quat SplineCurve::OrientationAtDistance(float distance) const {
    return EvaluateOrientation(DistanceToRelative(distance));
}

// --- JSON ---

namespace {

bool ReadFloat(const nlohmann::json& j, const std::string& where, float& out, std::string& error) {
    if (!j.is_number()) {
        error = where + ": expected a number";
        return false;
    }
    // Checked as a double, so a value too large for float is refused before it is narrowed.
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e7) {
        error = where + ": must be a finite number within +-1e7";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// Through the content's own vector codec, so a curve takes [x, y, z] and {"x": ...} alike.
bool ReadVec3(const nlohmann::json& j, const std::string& where, glm::vec3& out, std::string& error) {
    glm::vec3 v(0.0f);
    try {
        LoadContext ctx("spline", false);
        FieldCodec<glm::vec3>::Read(j, v, ctx, where);
    } catch (const ContentError& e) {
        error = e.jsonPath() + ": " + e.message();
        return false;
    }
    for (int i = 0; i < 3; ++i)
        if (std::fabs(v[i]) > 1e7f) {
            // Names the component the way the content wrote it: "knots[2].position[1]" for an
            // array, "knots[2].position.y" for an object.
            const std::string part = j.is_object() ? "." + std::string(1, "xyz"[i]) : "[" + std::to_string(i) + "]";
            error = where + part + ": must be a finite number within +-1e7";
            return false;
        }
    out = v;
    return true;
}

nlohmann::json Vec3ToJson(const glm::vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

} // namespace

bool SplineCurve::FromJson(const nlohmann::json& json, SplineCurve& out, std::string& error) {
    error.clear();
    if (!json.is_object()) {
        error = "spline: expected an object with \"knots\"";
        return false;
    }
    // Everything is read into locals, and `out` is replaced at the very end, so a failure at any
    // point leaves the caller's curve as it was.
    bool closed = false;
    float density = DEFAULT_CACHE_DENSITY;
    const nlohmann::json* knotsJson = nullptr;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& name = it.key();
        if (name == "closed") {
            if (!it->is_boolean()) {
                error = "closed: expected true or false";
                return false;
            }
            closed = it->get<bool>();
        } else if (name == "cacheDensity") {
            if (!ReadFloat(*it, "cacheDensity", density, error)) return false;
            if (density < 0.01f || density > 100.0f) {
                error = "cacheDensity: must be between 0.01 and 100 samples per unit";
                return false;
            }
        } else if (name == "knots") {
            // Just remembered for now: the smallest allowed count depends on "closed", which may
            // come later in the object.
            knotsJson = &*it;
        } else {
            error = "spline: unknown field \"" + name + "\"";
            return false;
        }
    }
    if (!knotsJson || !knotsJson->is_array()) {
        error = "knots: expected an array of knots";
        return false;
    }
    // Two knots joined into a loop would only run out and back, so a closed curve needs a third.
    const size_t minimum = closed ? 3 : 2;
    if (knotsJson->size() < minimum) {
        error = std::string("knots: ") +
                (closed ? "a closed spline needs at least 3 knots" : "a spline needs at least 2 knots");
        return false;
    }

    std::vector<SplineKnot> knots;
    knots.reserve(knotsJson->size());
    for (size_t i = 0; i < knotsJson->size(); ++i) {
        const nlohmann::json& k = (*knotsJson)[i];
        const std::string where = "knots[" + std::to_string(i) + "]";
        if (!k.is_object()) {
            error = where + ": expected an object";
            return false;
        }
        SplineKnot knot;
        bool hasPosition = false, hasIn = false, hasOut = false;
        for (auto it = k.begin(); it != k.end(); ++it) {
            const std::string& name = it.key();
            if (name == "position") {
                if (!ReadVec3(*it, where + ".position", knot.position, error)) return false;
                hasPosition = true;
            } else if (name == "roll") {
                if (!ReadFloat(*it, where + ".roll", knot.roll, error)) return false;
            } else if (name == "tangentIn") {
                if (!ReadVec3(*it, where + ".tangentIn", knot.tangentIn, error)) return false;
                hasIn = true;
            } else if (name == "tangentOut") {
                if (!ReadVec3(*it, where + ".tangentOut", knot.tangentOut, error)) return false;
                hasOut = true;
            } else {
                error = where + ": unknown field \"" + name + "\"";
                return false;
            }
        }
        if (!hasPosition) {
            error = where + ": missing \"position\"";
            return false;
        }
        if (hasIn || hasOut) {
            knot.explicitTangents = true;
            // A single given handle is mirrored to keep the curve smooth through the knot: a
            // tangentOut of (0, 0, 2) alone gives a tangentIn of (0, 0, -2).
            if (!hasIn) knot.tangentIn = -knot.tangentOut;
            if (!hasOut) knot.tangentOut = -knot.tangentIn;
        }
        // Equal neighbours would make a segment whose chord has no length or direction. The test
        // is exact, so knots that are merely very close are accepted. A non-empty list means i is
        // at least 1, so i - 1 is valid.
        if (!knots.empty() && knots.back().position == knot.position) {
            error = where + ".position: same as knots[" + std::to_string(i - 1) + "]";
            return false;
        }
        knots.push_back(knot);
    }
    // The closing segment would have no chord for the same reason.
    if (closed && knots.back().position == knots.front().position) {
        error = "knots[" + std::to_string(knots.size() - 1) +
                "].position: same as knots[0]; a closed spline joins its ends itself";
        return false;
    }
    SplineCurve curve(std::move(knots), closed);
    // Set directly, as the range was checked above.
    curve.m_cacheDensity = density;
    // Dependants compare revisions; the replacement must never reuse the one they saw.
    curve.AdvanceRevisionPast(out.m_revision);
    out = std::move(curve);
    return true;
}

nlohmann::json SplineCurve::ToJson() const {
    nlohmann::json knots = nlohmann::json::array();
    for (const SplineKnot& k : m_knots) {
        nlohmann::json j = {{"position", Vec3ToJson(k.position)}};
        // Fields at their defaults are left out, and FromJson fills in the same values when it
        // reads the result back.
        if (k.roll != 0.0f) j["roll"] = k.roll;
        // Both handles are written even if the content gave one, because the mirrored one is by
        // now an ordinary value.
        if (k.explicitTangents) {
            j["tangentIn"] = Vec3ToJson(k.tangentIn);
            j["tangentOut"] = Vec3ToJson(k.tangentOut);
        }
        knots.push_back(std::move(j));
    }
    nlohmann::json j = {{"closed", m_closed}, {"knots", std::move(knots)}};
    if (m_cacheDensity != DEFAULT_CACHE_DENSITY) j["cacheDensity"] = m_cacheDensity;
    return j;
}

} // namespace engine
