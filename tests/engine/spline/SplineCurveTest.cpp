/*
 * Tests the curve's geometry on its own, with no world or objects. Queries are compared with a
 * known shape, such as a line or a circle, or with a second query that should agree: by parameter
 * against by distance, cached against exact. The parameter runs from 0 to 1 in proportion to
 * length, and distance from 0 to Length(). Editing a curve marks it dirty, and later queries
 * rebuild it by themselves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/spline/SplineCurve.h"

using engine::Quat;
using engine::SplineClamping;
using engine::SplineCurve;
using engine::SplineKnot;
using engine::Vec3;

namespace {

constexpr float PI = 3.14159265f;

// Places knots at equal angles in the XZ plane, starting at +Z. With 4 knots, i = 1 gives a = PI /
// 2, the point (radius, 0, 0). The last knot stops short of the first because the closed flag
// joins them.
SplineCurve Circle(float radius, int knots) {
    std::vector<SplineKnot> k;
    for (int i = 0; i < knots; ++i) {
        float a = 2.0f * PI * i / knots;
        k.emplace_back(glm::vec3(radius * std::sin(a), 0.0f, radius * std::cos(a)));
    }
    return SplineCurve(std::move(k), true);
}

// A track-like curve: a climb, a banked left-hand bend, a descent.
SplineCurve Track() {
    return SplineCurve({SplineKnot({0, 0, 0}), SplineKnot({0, 0, 40}), SplineKnot({0, 8, 80}),
                        SplineKnot({-30, 10, 110}, 20.0f), SplineKnot({-70, 6, 120}, 20.0f), SplineKnot({-110, 0, 110}),
                        SplineKnot({-150, 0, 100})});
}

// The result is in degrees, so limits such as 0.5f below are degrees too.
float AngleBetween(const glm::vec3& a, const glm::vec3& b) { return Vec3::Angle(a, b); }

} // namespace

TEST(SplineCurve, StraightLineLengthAndArcLengthParameter) {
    // Unevenly spaced knots on a line: distance must still map linearly onto the line.
    SplineCurve line({SplineKnot({0, 0, 0}), SplineKnot({10, 0, 0}), SplineKnot({30, 0, 0})});
    EXPECT_NEAR(line.Length(), 30.0f, 1e-3f);
    for (float d : {0.0f, 3.0f, 10.0f, 15.0f, 29.0f, 30.0f}) {
        SCOPED_TRACE(d);
        glm::vec3 p = line.PositionAtDistance(d);
        // The second gap is twice the first, so a parameter spread evenly over the segments would
        // put distance 15 at x = 10, not 15.
        EXPECT_NEAR(p.x, d, 1e-3f);
        EXPECT_NEAR(p.y, 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(line.TangentAtDistance(d) - Vec3::RIGHT), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(line.UpAtDistance(d) - Vec3::UP), 0.0f, 1e-4f);
    }
    EXPECT_NEAR(line.KnotDistance(1), 10.0f, 1e-3f);
    EXPECT_NEAR(line.KnotDistance(2), 30.0f, 1e-3f);
}

TEST(SplineCurve, CircleLengthAndRoundness) {
    const float r = 50.0f;
    for (int knots : {4, 8, 16}) {
        SCOPED_TRACE(knots);
        SplineCurve c = Circle(r, knots);
        // Auto handles approximate a circle; more knots, closer fit.
        float tolerance = knots == 4 ? 0.002f : 0.0005f;
        // Compared as a ratio, so the tolerance is a share of the circumference: 0.002 of about
        // 314 is roughly 0.6 units.
        EXPECT_NEAR(c.Length() / (2.0f * PI * r), 1.0f, tolerance);
        for (int i = 0; i <= 64; ++i) {
            glm::vec3 p = c.EvaluatePosition(i / 64.0f);
            ASSERT_NEAR(glm::length(p) / r, 1.0f, tolerance) << "t=" << i / 64.0f;
        }
        EXPECT_NEAR(glm::length(c.EvaluatePosition(0.0f) - c.EvaluatePosition(1.0f)), 0.0f, 1e-3f);
        EXPECT_LT(AngleBetween(c.EvaluateTangent(0.0f), c.EvaluateTangent(1.0f)), 0.1f) << "smooth across the joint";
    }
}

TEST(SplineCurve, EqualDistancesAreEqualStepsAlongACurve) {
    SplineCurve track = Track();
    const float L = track.Length();
    const int steps = 400;
    float walked = 0.0f;
    glm::vec3 prev = track.PositionAtDistance(0.0f);
    for (int i = 1; i <= steps; ++i) {
        glm::vec3 p = track.PositionAtDistance(L * i / steps);
        float chord = glm::length(p - prev);
        // A chord is never longer than its arc, so steps come out slightly short in bends; the
        // small tolerance allows for that.
        ASSERT_NEAR(chord, L / steps, 0.01f) << "step " << i;
        walked += chord;
        prev = p;
    }
    EXPECT_NEAR(walked, L, 0.05f);
}

TEST(SplineCurve, DistanceAndRelativePositionRoundTripAndClamp) {
    SplineCurve track = Track();
    const float L = track.Length();
    struct Case {
        float distance, relative;
    };
    // Out-of-range distances clamp to the ends and NaN counts as the start, so it can't spread
    // into positions.
    const Case cases[] = {{-5.0f, 0.0f}, {0.0f, 0.0f}, {L * 0.25f, 0.25f}, {L, 1.0f}, {L + 10.0f, 1.0f}, {NAN, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(track.DistanceToRelative(c.distance), c.relative, 1e-6f);
    }
    for (float d : {1.0f, 50.0f, 123.4f, L - 1.0f}) {
        SCOPED_TRACE(d);
        EXPECT_NEAR(track.RelativeToDistance(track.DistanceToRelative(d)), d, 1e-3f);
        EXPECT_NEAR(glm::length(track.PositionAtDistance(d) - track.EvaluatePosition(d / L)), 0.0f, 1e-3f);
    }
    EXPECT_EQ(track.PositionAtDistance(-100.0f), track.EvaluatePosition(0.0f));
    EXPECT_EQ(track.PositionAtDistance(L + 100.0f), track.EvaluatePosition(1.0f));
    EXPECT_NEAR(glm::length(track.EvaluatePosition(1.0f) - glm::vec3(-150, 0, 100)), 0.0f, 1e-3f);

    EXPECT_NEAR(track.ClampDistance(L + 10.0f, SplineClamping::LOOP), 10.0f, 1e-3f);
    EXPECT_NEAR(track.ClampDistance(-10.0f, SplineClamping::LOOP), L - 10.0f, 1e-3f);
    // Ping-pong folds the 10 units of overshoot back from the end, where looping carries them on
    // from the start.
    EXPECT_NEAR(track.ClampDistance(L + 10.0f, SplineClamping::PING_PONG), L - 10.0f, 1e-3f);
    EXPECT_NEAR(track.ClampDistance(-10.0f, SplineClamping::CLAMP), 0.0f, 1e-6f);
}

TEST(SplineCurve, CachedAgreesWithExact) {
    SplineCurve track = Track();
    for (int i = 0; i <= 1000; ++i) {
        float t = i / 1000.0f;
        glm::vec3 p, tan;
        track.Evaluate(t, p, tan);
        ASSERT_LT(glm::length(track.EvaluatePositionCached(t) - p), 0.01f) << "t=" << t;
        ASSERT_LT(AngleBetween(track.EvaluateTangentCached(t), tan), 0.5f) << "t=" << t;
        ASSERT_LT(AngleBetween(track.EvaluateUpCached(t), track.EvaluateUp(t)), 0.5f) << "t=" << t;
        ASSERT_LT(Quat::Angle(track.EvaluateOrientationCached(t), track.EvaluateOrientation(t)), 0.5f) << "t=" << t;
    }
}

TEST(SplineCurve, OrientationLooksAlongTangentWithSplineUp) {
    SplineCurve track = Track();
    for (float t : {0.0f, 0.3f, 0.55f, 0.8f, 1.0f}) {
        SCOPED_TRACE(t);
        glm::quat q = track.EvaluateOrientationCached(t);
        EXPECT_LT(AngleBetween(q * Vec3::FORWARD, track.EvaluateTangentCached(t)), 0.01f);
        EXPECT_LT(AngleBetween(q * Vec3::UP, track.EvaluateUpCached(t)), 0.5f);
        // With true the rotation is inverted: it turns the tangent back onto FORWARD instead of
        // FORWARD onto the tangent.
        glm::quat inv = track.EvaluateOrientationCached(t, true);
        EXPECT_LT(AngleBetween(inv * track.EvaluateTangentCached(t), Vec3::FORWARD), 0.01f);
    }
}

TEST(SplineCurve, ClimbsKeepTheTrackLevelAcross) {
    SplineCurve track = Track();
    const float climb = track.KnotDistance(1) + 10.0f; // between knots 1 and 2, rising
    glm::vec3 t = track.TangentAtDistance(climb);
    glm::vec3 up = track.UpAtDistance(climb);
    EXPECT_GT(t.y, 0.05f);
    EXPECT_NEAR(glm::dot(up, t), 0.0f, 1e-4f);
    glm::vec3 across = glm::cross(Vec3::UP, t); // horizontal, to the right of travel
    // across is level, so a zero dot product means the up vector lies in the vertical plane
    // through the tangent.
    EXPECT_NEAR(glm::dot(up, Vec3::Normalized(across)), 0.0f, 1e-4f) << "no sideways tilt without roll";
    // For a tangent (0, s, c) heading +Z and rising, the upright perpendicular is (0, c, -s),
    // hence the negative z.
    EXPECT_LT(up.z, 0.0f) << "up leans back on a climb";
}

TEST(SplineCurve, BankingRollsTheUpVectorAboutTheTangent) {
    SplineCurve road({SplineKnot({0, 0, 0}), SplineKnot({0, 0, 50}, 30.0f), SplineKnot({0, 0, 100})});
    glm::vec3 up = road.UpAtDistance(50.0f);
    // The tangent is +Z here, so rolling by 30 degrees turns up within the XY plane: x is about
    // -0.5 and z stays 0.
    EXPECT_NEAR(Vec3::Angle(up, Vec3::UP), 30.0f, 0.01f);
    EXPECT_LT(up.x, 0.0f) << "positive roll leans to the left of travel";
    EXPECT_NEAR(up.z, 0.0f, 1e-4f);
    // Halfway between knots (in curve parameter) the smooth blend is at half the roll.
    EXPECT_NEAR(Vec3::Angle(road.UpAtDistance(25.0f), Vec3::UP), 15.0f, 0.5f);
    EXPECT_NEAR(Vec3::Angle(road.UpAtDistance(0.0f), Vec3::UP), 0.0f, 0.01f);
    glm::quat q = road.OrientationAtDistance(50.0f);
    EXPECT_NEAR(glm::length(q * Vec3::UP - up), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(q * Vec3::FORWARD - Vec3::FORWARD), 0.0f, 1e-4f);
}

TEST(SplineCurve, EditingMarksDirtyAndTheNextQuerySeesTheChange) {
    SplineCurve line({SplineKnot({0, 0, 0}), SplineKnot({0, 0, 10})});
    // A new curve starts dirty because nothing has been computed yet; Refresh or the first query
    // clears that.
    EXPECT_TRUE(line.Dirty());
    line.Refresh();
    EXPECT_FALSE(line.Dirty());
    EXPECT_NEAR(line.Length(), 10.0f, 1e-4f);
    uint64_t revision = line.Revision();

    line.SetKnotPosition(1, {0, 0, 20});
    EXPECT_TRUE(line.Dirty());
    EXPECT_GT(line.Revision(), revision);
    // Length rebuilds the dirty curve on its own, without a Refresh call, and that is why Dirty is
    // false again below.
    EXPECT_NEAR(line.Length(), 20.0f, 1e-4f) << "queries never read a stale cache";
    EXPECT_NEAR(line.EvaluatePositionCached(1.0f).z, 20.0f, 1e-4f);
    EXPECT_FALSE(line.Dirty());

    line.AddKnot(SplineKnot({0, 0, 30}));
    line.Refresh();
    EXPECT_NEAR(line.Length(), 30.0f, 1e-3f);
    // Leaves the knots at z = 20 and 30, so 10 units remain; the Length call after it needs no
    // Refresh.
    line.RemoveKnot(0);
    EXPECT_NEAR(line.Length(), 10.0f, 1e-3f);
}

TEST(SplineCurve, ExplicitTangentsShapeTheCurve) {
    // An S-bend: leave the first knot heading +X, arrive at the second heading +X too.
    SplineCurve s({SplineKnot({0, 0, 0}, {-5, 0, 0}, {5, 0, 0}), SplineKnot({10, 0, 10}, {-5, 0, 0}, {5, 0, 0})});
    EXPECT_LT(AngleBetween(s.EvaluateTangent(0.0f), Vec3::RIGHT), 0.01f);
    EXPECT_LT(AngleBetween(s.EvaluateTangent(1.0f), Vec3::RIGHT), 0.01f);
    // Both ends head along +X, yet the curve must still cross 10 units of z, so the tangent swings
    // towards +Z in the middle.
    EXPECT_GT(s.EvaluateTangent(0.5f).z, 0.5f);
    // Zero-length handles stall the derivative at the knot; the tangent is still defined.
    SplineCurve stalled({SplineKnot({0, 0, 0}, {0, 0, 0}, {0, 0, 0}), SplineKnot({0, 0, 10}, {0, 0, 0}, {0, 0, 0})});
    EXPECT_LT(AngleBetween(stalled.EvaluateTangent(0.0f), Vec3::FORWARD), 0.01f);
    EXPECT_NEAR(stalled.Length(), 10.0f, 1e-3f);
}

TEST(SplineCurve, DegenerateCurvesGiveFiniteAnswers) {
    SplineCurve empty;
    SplineCurve single({SplineKnot({1, 2, 3})});
    // Runs along UP itself, where the cross product of tangent and UP shrinks to nothing or nearly
    // so and gives no usable side direction.
    SplineCurve vertical({SplineKnot({0, 0, 0}), SplineKnot({0, 10, 0}), SplineKnot({0, 20, 0.001f})});
    for (const SplineCurve* c : {&empty, &single, &vertical}) {
        for (float t : {0.0f, 0.5f, 1.0f}) {
            glm::vec3 vals[] = {c->EvaluatePosition(t),       c->EvaluateTangent(t),       c->EvaluateUp(t),
                                c->EvaluatePositionCached(t), c->EvaluateTangentCached(t), c->EvaluateUpCached(t)};
            // A NaN or infinity in one component carries into the sum, so one test covers all
            // three.
            for (const glm::vec3& v : vals) ASSERT_TRUE(std::isfinite(v.x + v.y + v.z));
            glm::quat q = c->EvaluateOrientationCached(t);
            ASSERT_TRUE(std::isfinite(q.x + q.y + q.z + q.w));
        }
    }
    EXPECT_EQ(empty.Length(), 0.0f);
    // The length is 0 here, so distance divided by length has no value; the answer is 0.
    EXPECT_EQ(empty.DistanceToRelative(5.0f), 0.0f);
    EXPECT_EQ(single.EvaluatePosition(0.7f), glm::vec3(1, 2, 3));
    EXPECT_NEAR(glm::length(vertical.EvaluateUp(0.25f)), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(vertical.EvaluateUp(0.25f), vertical.EvaluateTangent(0.25f)), 0.0f, 1e-3f);
}

TEST(SplineCurve, NearestRelativeFindsTheClosestPoint) {
    SplineCurve track = Track();
    for (float t : {0.0f, 0.1f, 0.42f, 0.77f, 1.0f}) {
        SCOPED_TRACE(t);
        glm::vec3 p = track.EvaluatePosition(t);
        glm::vec3 side = Vec3::Normalized(glm::cross(track.EvaluateUp(t), track.EvaluateTangent(t)));
        // side is at right angles to the tangent, and half a unit is small against the bends, so
        // the shifted point is still closest to where it came from.
        EXPECT_NEAR(track.NearestRelative(p + side * 0.5f), t, 1e-4f);
    }
}
