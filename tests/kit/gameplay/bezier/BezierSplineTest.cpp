/*
 * Checks the spline's curve formulas, length measurement, handle constraints and coordinate spaces
 * against values worked out by hand. Each test starts from the default curve, whose control points
 * lie at x = 1, 2, 3 and 4, and then edits it. Control points are indexed so that multiples of
 * three are anchors and their neighbours are handles; the setters move further points to keep the
 * handle modes and the loop intact.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/math/Quat.h"
#include "engine/scene/GameObject.h"
#include "kit/gameplay/bezier/Spline.h"
#include "tests/support/HeadlessWorld.h"

using VTGameplay::Spline;

namespace {

std::string Show(const glm::vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

::testing::AssertionResult VecNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    if (glm::length(a - b) < tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Show(a) << " vs " << Show(b);
}

struct BezierFixture : ::testing::Test {
    haul::test::HeadlessWorld world;
    Spline* spline = nullptr;
    void SetUp() override {
        spline = engine::GameObject::Create("Spline")->AddComponent<Spline>();
        spline->Reset();
    }
    // Two straight curves along x: the first 3 units, the second 1 unit.
    void MakeThreeToOne() {
        // Seven points make two curves that share the anchor at x = 3. The handles sit at the
        // thirds of each curve, so x grows evenly with the parameter. The distribution is computed
        // after the points are set, because it depends on their lengths.
        spline->SetPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3.3333f, 0, 0}, {3.6667f, 0, 0}, {4, 0, 0}});
        spline->CalculateDistribution();
    }
};

} // namespace

TEST_F(BezierFixture, ResetGivesOneStraightCurve) {
    EXPECT_EQ(spline->CurveCount(), 1);
    EXPECT_EQ(spline->ControlPointCount(), 4);
    EXPECT_TRUE(VecNear(spline->GetPoint(0.5f), {2.5f, 0, 0}, 1e-4f));
    EXPECT_TRUE(VecNear(spline->GetPoint(1.0f), {4, 0, 0}, 1e-4f));
    // Parameters outside 0 to 1 are clamped to the end points, here x = 4 and x = 1.
    EXPECT_TRUE(VecNear(spline->GetPoint(2.0f), {4, 0, 0}, 1e-4f));
    EXPECT_TRUE(VecNear(spline->GetPoint(-1.0f), {1, 0, 0}, 1e-4f));
    EXPECT_EQ(spline->GetControlPointMode(0), Spline::Free);
}

TEST_F(BezierFixture, FormulasAndStepSizes) {
    const glm::vec3 p0(0, 0, 0), p1(0, 2, 0), p2(2, 2, 0), p3(2, 0, 0);
    // At t = 0.5 the cubic weighs its points 1, 3, 3, 1 over 8: x = (3*2 + 2) / 8 = 1 and y = (3*2
    // + 3*2) / 8 = 1.5.
    EXPECT_TRUE(VecNear(Spline::GetPoint(p0, p1, p2, p3, 0.5f), {1, 1.5f, 0}, 1e-4f));
    EXPECT_TRUE(VecNear(Spline::GetFirstDerivative(p0, p1, p2, p3, 0.5f), {3, 0, 0}, 1e-4f));
    EXPECT_TRUE(VecNear(Spline::GetPoint(p0, p1, p2, 0.5f), {0.5f, 1.5f, 0}, 1e-4f));
    EXPECT_TRUE(VecNear(Spline::GetPoint(p0, p1, p2, 3.0f), (p2), 1e-4f)) << "points clamp t";
    // At t = 1.5 the factor 2(1 - t) is -1 and 2t is 3, which gives (6, -2, 0). With t clamped to
    // 1 it would be (4, 0, 0).
    EXPECT_TRUE(
        VecNear(Spline::GetFirstDerivative(p0, p1, p2, 1.5f), (2.0f * -0.5f * (p1 - p0) + 3.0f * (p2 - p1)), 1e-4f))
        << "the quadratic derivative does not clamp";
    struct Case {
        float accuracy, step;
    };
    // The step is 1 / accuracy kept within 0.001 and 0.2: 100 gives 0.01, 5000 would give 0.0002
    // and is raised, 2 would give 0.5 and is lowered. Zero and negative accuracy take the coarsest
    // step.
    for (Case c : {Case{0, 0.2f}, Case{-5, 0.2f}, Case{100, 0.01f}, Case{5000, 0.001f}, Case{2, 0.2f}}) {
        SCOPED_TRACE(c.accuracy);
        EXPECT_FLOAT_EQ(Spline::AccuracyToStepSize(c.accuracy), c.step);
    }
}

TEST_F(BezierFixture, LengthsAndDistribution) {
    MakeThreeToOne();
    EXPECT_NEAR(spline->GetLengthApproximately(0, 1), 4.0f, 1e-3f);
    EXPECT_FLOAT_EQ(spline->GetLengthApproximately(1, 0), spline->GetLengthApproximately(0, 1));
    // Raw parameters give each curve an equal share, so 0 to 0.5 covers just the first curve, 3
    // units long. Swapped bounds measure the same stretch.
    EXPECT_NEAR(spline->GetLengthApproximately(0, 0.5f), 3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(spline->GetLengthApproximately(0.3f, 0.3f), 0.0f);
    ASSERT_EQ(spline->SegmentDistribution().size(), 2u);
    // Each entry is a curve's share of the total length: 3/4 and 1/4.
    EXPECT_NEAR(spline->SegmentDistribution()[0], 0.75f, 1e-3f);
    EXPECT_NEAR(spline->SegmentDistribution()[1], 0.25f, 1e-3f);

    spline->SetDistributedEvaluation(true);
    // With distributed evaluation the parameter is a share of length: 0.75 is the end of the first
    // curve, 0.375 its middle, and 0.875 the middle of the second at x = 3.5.
    EXPECT_TRUE(VecNear(spline->GetPoint(0.75f), {3, 0, 0}, 1e-3f));
    EXPECT_TRUE(VecNear(spline->GetPoint(0.375f), {1.5f, 0, 0}, 1e-3f));
    EXPECT_TRUE(VecNear(spline->GetPoint(0.875f), {3.5f, 0, 0}, 1e-3f));
    spline->SetDistributedEvaluation(false);
    EXPECT_TRUE(VecNear(spline->GetPoint(0.75f), {3.5f, 0, 0}, 1e-3f)) << "raw parameters give each curve half";
}

TEST_F(BezierFixture, ClosestPointNeverSamplesParameterOne) {
    float t = 0.0f;
    glm::vec3 p = spline->FindClosestPoint({4, 0, 0}, t);
    // The default search samples in steps of 0.01 and stops before 1, so even a target on the end
    // point yields 0.99, the point at x = 3.97. The parameter comes back through t.
    EXPECT_NEAR(t, 0.99f, 1e-5f);
    EXPECT_TRUE(VecNear(p, (spline->GetPoint(0.99f)), 1e-4f));
    // Accuracy 10 samples every 0.1; x = 2.5 on the default curve is exactly t = 0.5, one of the
    // samples.
    spline->FindClosestPoint({2.5f, 1, 0}, t, 10);
    EXPECT_NEAR(t, 0.5f, 1e-5f);
}

TEST_F(BezierFixture, AlignedAndMirroredHandles) {
    // The argument counts anchors, not control points. Index 0 and an index beyond the last anchor
    // leave the spline unchanged.
    spline->AddPointAtIndex(0);
    EXPECT_EQ(spline->ControlPointCount(), 4) << "anchor 0 cannot be split off";
    spline->AddPointAtIndex(2);
    EXPECT_EQ(spline->ControlPointCount(), 4) << "past the last curve";

    spline->AddPointAtIndex(1); // anchor 1 at the midpoint of the anchors, handles one unit along x
    ASSERT_EQ(spline->ControlPointCount(), 7);
    // One mode is kept per anchor, so seven control points have three modes.
    ASSERT_EQ(spline->Modes().size(), 3u);
    EXPECT_TRUE(VecNear(spline->GetControlPoint(3), {2.5f, 0, 0}, 1e-4f));
    EXPECT_TRUE(VecNear(spline->GetControlPoint(2), {1.5f, 0, 0}, 1e-4f));
    EXPECT_TRUE(VecNear(spline->GetControlPoint(4), {3.5f, 0, 0}, 1e-4f));

    spline->SetControlPointMode(3, Spline::Aligned);
    // The edited handle is now 2 units below the anchor at (2.5, 0). Its partner turns to point
    // straight up but keeps its length of 1, hence (2.5, 1).
    spline->SetControlPoint(2, {2.5f, -2, 0}); // edited handle straight below the anchor
    EXPECT_TRUE(VecNear(spline->GetControlPoint(2), {2.5f, -2, 0}, 1e-4f));
    EXPECT_TRUE(VecNear(spline->GetControlPoint(4), {2.5f, 1, 0}, 1e-4f)) << "aligned: opposite way, own length (1)";

    // Changing the mode applies the constraint at once: handle 2 stays, and handle 4 moves to the
    // same distance on the other side.
    spline->SetControlPointMode(3, Spline::Mirrored);
    EXPECT_TRUE(VecNear(spline->GetControlPoint(4), {2.5f, 2, 0}, 1e-4f))
        << "mirrored: exact opposite of the kept handle";
    spline->SetControlPoint(4, {4.5f, 0, 0});
    EXPECT_TRUE(VecNear(spline->GetControlPoint(2), {0.5f, 0, 0}, 1e-4f)) << "editing the other handle moves the first";
}

// Two insertions at anchor 1 give ten control points in three curves.
TEST_F(BezierFixture, MovingAnAnchorCarriesItsHandlesAndLoopJoinsTheEnds) {
    spline->AddPointAtIndex(1);
    spline->AddPointAtIndex(1);
    ASSERT_EQ(spline->CurveCount(), 3);
    spline->SetControlPoint(3, spline->GetControlPoint(3) + glm::vec3(0, 5, 0));
    // The anchor went up by 5, yet the offsets to its handles are still one unit along x, so both
    // handles moved with it.
    EXPECT_TRUE(VecNear(spline->GetControlPoint(2) - spline->GetControlPoint(3), {-1, 0, 0}, 1e-4f));
    EXPECT_TRUE(VecNear(spline->GetControlPoint(4) - spline->GetControlPoint(3), {1, 0, 0}, 1e-4f));

    spline->SetLoop(true);
    const int last = spline->ControlPointCount() - 1;
    EXPECT_TRUE(VecNear(spline->GetControlPoint(last), (spline->GetControlPoint(0)), 1e-4f));
    // Read after SetLoop, because joining the ends may already have moved points. In a loop the
    // handle before the last anchor belongs to the joint just as handle 1 does.
    glm::vec3 h1 = spline->GetControlPoint(1), hLast = spline->GetControlPoint(last - 1);
    const glm::vec3 delta(0, 0, 2);
    // Moving either half of the joint has to move four points: both end anchors and the handle
    // next to each.
    spline->SetControlPoint(0, spline->GetControlPoint(0) + delta);
    EXPECT_TRUE(VecNear(spline->GetControlPoint(last), (spline->GetControlPoint(0)), 1e-4f));
    EXPECT_TRUE(VecNear(spline->GetControlPoint(1), (h1 + delta), 1e-4f));
    EXPECT_TRUE(VecNear(spline->GetControlPoint(last - 1), (hLast + delta), 1e-4f));
}

TEST_F(BezierFixture, WorldSpaceAndDegenerateSplines) {
    engine::Transform* t = spline->transform();
    t->SetPosition({0, 10, 0});
    t->SetRotation(engine::Quat::Euler(0, 90, 0));
    spline->SetWorldSpace(true);
    // The first local point (1, 0, 0) turns to (0, 0, -1) and is then shifted up by 10.
    EXPECT_TRUE(VecNear(spline->GetPoint(0.0f), {0, 10, -1}, 1e-4f)) << "local +X turns to world -Z";
    EXPECT_TRUE(VecNear(glm::normalize(spline->GetVelocity(0.5f)), {0, 0, -1}, 1e-4f));
    // The given world point equals the transform's position, so the stored local point is the
    // origin.
    spline->SetControlPoint(0, {0, 10, 0});
    EXPECT_TRUE(VecNear(spline->GetControlPoint(0), {0, 0, 0}, 1e-4f)) << "world points are stored local";

    // One point is too few for a curve: evaluation returns that point and the velocity is zero.
    spline->SetPoints({{1, 2, 3}});
    EXPECT_TRUE(VecNear(spline->GetPointInternal(0.5f, true), {1, 2, 3}, 1e-4f));
    EXPECT_TRUE(VecNear(spline->GetVelocity(0.5f), {0, 0, 0}, 1e-4f));
    // No result is checked; the call has to cope with a spline that has no complete curve.
    spline->CalculateDistribution();
    spline->SetPoints({});
    // InitSpline fills an empty spline with the four default points again.
    spline->InitSpline();
    EXPECT_EQ(spline->ControlPointCount(), 4);
}
