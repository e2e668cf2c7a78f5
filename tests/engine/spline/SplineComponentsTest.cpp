/*
 * Tests the spline container's world-space queries and the controller that carries an object along
 * the spline. The fixture puts a 100-unit spline and a controller on separate objects; a test
 * links them with SetSpline, sets position, speed or clamping, and compares the controller's
 * distance and transform with worked values, stepping the world in 0.1 s frames where movement
 * matters. Edits to the spline, its destruction and its absence are covered as well.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/SplineContainer.h"
#include "engine/spline/SplineController.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-3f) {
    EXPECT_LT(glm::length(a - b), tol) << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y << ","
                                       << b.z << ")";
}

// A 100-unit straight along +Z with a banked hump in the middle.
SplineCurve Straight() {
    // The knots lie on one line, so distance along the curve equals z, and the roll of 20 degrees
    // at the middle knot alters the up vector but no position.
    return SplineCurve({SplineKnot({0, 0, 0}), SplineKnot({0, 0, 50}, 20.0f), SplineKnot({0, 0, 100})});
}

struct SplineFixture : ::testing::Test {
    haul::test::HeadlessWorld world{0.1f};
    SplineContainer* spline = nullptr;
    SplineController* controller = nullptr;

    void SetUp() override {
        spline = GameObject::Create("Track")->AddComponent<SplineContainer>();
        spline->SetCurve(Straight());
        controller = GameObject::Create("Car")->AddComponent<SplineController>();
    }
};

// Copies the position inside AfterUpdate, so a test can tell whether the hook ran before or after
// that frame's move.
struct Counting : SplineController {
    int after = 0;
    float positionSeen = -1.0f;
    void AfterUpdate() override {
        ++after;
        positionSeen = AbsolutePosition();
    }
};

} // namespace

TEST_F(SplineFixture, WorldQueriesFollowAMovedRotatedScaledObject) {
    Transform* t = spline->transform();
    t->SetPosition({10, 5, 0});
    t->SetRotation(Quat::Euler(0, 90, 0)); // spline +Z becomes world +X
    t->SetLocalScale({2, 2, 2});

    glm::vec3 p, tan, up;
    spline->EvaluateWorld(0.5f, false, p, tan, up);
    // Halfway is local z = 50; scaled by 2 it is 100, and turned onto +X and moved by the object's
    // 10 it ends at x = 110.
    ExpectNear(p, {10 + 100, 5, 0});
    ExpectNear(tan, Vec3::RIGHT);
    // Banking of 20 degrees leans the up to the left of travel; travel is +X, so left is +Z.
    EXPECT_NEAR(Vec3::Angle(up, Vec3::UP), 20.0f, 0.1f);
    EXPECT_GT(up.z, 0.0f);
    // Distance is measured in the spline's own units: 25 along it lies 50 away in the world at
    // scale 2.
    ExpectNear(spline->WorldPositionAtDistance(25.0f), {10 + 50, 5, 0});
    glm::quat q = spline->WorldOrientationAtDistance(50.0f);
    ExpectNear(q * Vec3::FORWARD, Vec3::RIGHT);

    glm::vec3 pc, tanc, upc;
    spline->EvaluateWorld(0.5f, true, pc, tanc, upc);
    ExpectNear(pc, p, 1e-2f);
    ExpectNear(tanc, tan, 1e-2f);
}

TEST_F(SplineFixture, ControllerMovesBySpeedAndFacesAlongTheSpline) {
    controller->SetSpline(spline);
    controller->SetSpeed(10.0f);
    world.Step(1); // Start places at 0, then the first Update moves by 10 * 0.1
    EXPECT_NEAR(controller->AbsolutePosition(), 1.0f, 1e-4f);
    world.Step(9);
    EXPECT_NEAR(controller->AbsolutePosition(), 10.0f, 1e-3f);
    EXPECT_NEAR(controller->RelativePosition(), 0.1f, 1e-4f);
    ExpectNear(controller->transform()->position(), {0, 0, 10});
    ExpectNear(controller->transform()->forward(), Vec3::FORWARD);

    // Moves the transform right away; no Step stands between this call and the checks.
    controller->SetAbsolutePosition(50.0f);
    ExpectNear(controller->transform()->position(), {0, 0, 50});
    EXPECT_NEAR(Vec3::Angle(controller->transform()->up(), Vec3::UP), 20.0f, 0.1f) << "banked curve tilts the body";
}

TEST_F(SplineFixture, ClampingAtTheEndsAndTeleports) {
    controller->SetSpline(spline);
    struct Case {
        const char* name;
        SplineClamping rule;
        float from, teleport;
        SplineDirection dir;
        float expected;
        SplineDirection after;
    };
    // Traced on the 100-unit curve: looping takes 95 + 10 = 105 to 5 and 5 - 10 = -5 to 95, while
    // ping-pong folds 105 back to 95 and turns the direction round.
    const Case cases[] = {
        {"clamp at end", SplineClamping::CLAMP, 95, 10, SplineDirection::FORWARD, 100, SplineDirection::FORWARD},
        {"clamp at start", SplineClamping::CLAMP, 5, 10, SplineDirection::BACKWARD, 0, SplineDirection::FORWARD},
        {"loop past end", SplineClamping::LOOP, 95, 10, SplineDirection::FORWARD, 5, SplineDirection::FORWARD},
        {"loop before start", SplineClamping::LOOP, 5, 10, SplineDirection::BACKWARD, 95, SplineDirection::FORWARD},
        {"ping-pong bounces", SplineClamping::PING_PONG, 95, 10, SplineDirection::FORWARD, 95,
         SplineDirection::BACKWARD},
        {"teleport inside", SplineClamping::CLAMP, 40, 2.5f, SplineDirection::BACKWARD, 37.5f,
         SplineDirection::FORWARD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller->SetClamping(c.rule);
        // Set again for each case because the ping-pong bounce leaves the controller facing
        // backward. A backward teleport, by contrast, leaves the travel direction as it was.
        controller->SetDirection(SplineDirection::FORWARD);
        controller->SetAbsolutePosition(c.from);
        controller->TeleportBy(c.teleport, c.dir);
        EXPECT_NEAR(controller->AbsolutePosition(), c.expected, 1e-3f);
        EXPECT_EQ(controller->Direction(), c.after);
        ExpectNear(controller->transform()->position(), {0, 0, c.expected});
    }
}

TEST_F(SplineFixture, ClosedSplineWrapsEvenWhenClamped) {
    SplineCurve ring({SplineKnot({0, 0, 0}), SplineKnot({20, 0, 20}), SplineKnot({0, 0, 40}), SplineKnot({-20, 0, 20})},
                     true);
    spline->SetCurve(ring);
    controller->SetSpline(spline);
    float L = spline->Length();
    controller->SetAbsolutePosition(L - 1.0f);
    // L - 1 + 3 is 2 past the joint, so on a closed curve it lands at 2 instead of stopping at L.
    controller->TeleportBy(3.0f, SplineDirection::FORWARD);
    EXPECT_NEAR(controller->AbsolutePosition(), 2.0f, 1e-3f);
}

TEST_F(SplineFixture, SettingTheSameSplineKeepsStateAndNoSplineDoesNothing) {
    Counting* c = GameObject::Create("Counting")->AddComponent<Counting>();
    c->transform()->SetPosition({7, 7, 7});
    world.Step(2);
    EXPECT_EQ(c->after, 2) << "the after-update step runs even without a spline";
    ExpectNear(c->transform()->position(), {7, 7, 7});

    c->SetSpline(spline);
    c->SetAbsolutePosition(30.0f);
    c->SetSpeed(5.0f);
    // Passing the spline it already has must not reset the position to the start.
    c->SetSpline(spline);
    EXPECT_NEAR(c->AbsolutePosition(), 30.0f, 1e-5f);
    world.Step(1);
    // 30 + 5 * 0.1 = 30.5; a hook run before the move would have seen 30.
    EXPECT_NEAR(c->positionSeen, 30.5f, 1e-4f) << "after-update sees the moved position";
}

TEST_F(SplineFixture, EditedSplineIsPickedUpOnTheNextPlacement) {
    controller->SetSpline(spline);
    controller->SetAbsolutePosition(0.0f);
    ExpectNear(controller->transform()->position(), {0, 0, 0});
    // Changes the curve without telling the controller. The curve stays dirty until a query
    // rebuilds it, so the flag clears as the controller places itself in the next frame.
    spline->Curve().SetKnotPosition(0, {0, 10, 0});
    EXPECT_TRUE(spline->Dirty());
    world.Step(1);
    EXPECT_NEAR(controller->transform()->position().y, 10.0f, 1e-3f);
    EXPECT_FALSE(spline->Dirty());
}

TEST_F(SplineFixture, DestroyedSplineReadsAsAbsent) {
    controller->SetSpline(spline);
    controller->SetAbsolutePosition(20.0f);
    Destroy(spline->gameObject());
    world.Step(1);
    // Destruction completes at the end of that frame, after which the stored reference reads null
    // instead of pointing at a dead object.
    EXPECT_EQ(controller->Spline(), nullptr);
    world.Step(1); // no crash, object stays where it was
    ExpectNear(controller->transform()->position(), {0, 0, 20});
}
