/*
 * Checks where vehicles end up on a spline: the gaps of the trailer chain, clamping at the ends,
 * the first placement, banked and moved splines, and chains or splines that lead nowhere. Each
 * test builds its vehicles with the fixture, changes gaps or motion through the test access and
 * then steps, because transforms follow only when the world runs. Distance and transform are
 * checked separately, since a distance may lie outside the spline while the position may not.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineContainer.h"
#include "game/flow/GameplayEvents.h"
#include "tests/game/vehicles/VehicleFixture.h"
#include "tests/support/game/VehicleTestAccess.h"

using Access = VehicleTestAccess;

class VehiclePlacementTest : public VehicleTest {};

TEST_F(VehiclePlacementTest, TrailersFollowAtTheGapsOfTheVehicleInFront) {
    struct Case {
        const char* name;
        float gaps[3]; // of the truck, trailer 1, trailer 2
        // Of the three trailers, front first. Gaps of 10, 4 and 10 give 50 - 10 = 40, 40 - 4 = 36
        // and 36 - 10 = 26.
        float expected[3];
    };
    const Case cases[] = {
        {"default gaps", {10, 10, 10}, {40, 30, 20}},
        {"a trailer's gap moves the one behind it, not itself", {10, 4, 10}, {40, 36, 26}},
        {"the truck's gap moves the whole chain", {15, 10, 10}, {35, 25, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the world of the previous case's truck, trailers and track. It must come before
        // the new objects are made, and pointers from the last round are dead after it.
        engine::Runtime::Get().Clear();
        engine::SplineContainer* spline = MakeStraightSpline(1000.0f);
        MakeTrack(spline, 100.0f, 95.0f);
        TruckController* truck = MakeTruck(spline);
        TrailerController* t1 = MakeTrailer(truck, truck);
        TrailerController* t2 = MakeTrailer(truck, t1);
        TrailerController* t3 = MakeTrailer(truck, t2);
        Access::SetGap(*truck, c.gaps[0]);
        Access::SetGap(*t1, c.gaps[1]);
        Access::SetGap(*t2, c.gaps[2]);
        // The trailers were made after the frame that MakeTruck runs, so they still have to start
        // and be placed with the new gaps.
        Step(2);
        const TrailerController* trailers[] = {t1, t2, t3};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(trailers[i]->GetTruckController(), truck);
            EXPECT_FLOAT_EQ(Access::SplinePos(*trailers[i]), c.expected[i]);
            EXPECT_NEAR(trailers[i]->transform()->position().z, c.expected[i], 1e-3f);
        }
    }
}

TEST_F(VehiclePlacementTest, TrailersKeepTheirGapsWhileTheTruckDrives) {
    engine::SplineContainer* spline = MakeStraightSpline(2000.0f);
    MakeTrack(spline, 100.0f, 95.0f);
    TruckController* truck = MakeTruck(spline);
    // The rear trailer is made first, so it steps before the one it follows: the chain is
    // worked out anew from the truck either way.
    TrailerController* t2 = MakeTrailer(truck, nullptr);
    TrailerController* t1 = MakeTrailer(truck, truck);
    // A second Setup gives the rear trailer its link, now that the trailer it follows exists.
    t2->Setup(truck, t1);
    GameplayEvents::SendGameStartedEvent();
    Hold(true);
    // Checked after every single step, because a trailer lagging one frame behind would be off by
    // speed times 0.02, which is 0.2 units at a speed of 10.
    for (int i = 0; i < 100; ++i) {
        Step();
        ASSERT_FLOAT_EQ(t1->DistanceAlongSpline(), truck->DistanceAlongSpline() - 10.0f);
        ASSERT_FLOAT_EQ(t2->DistanceAlongSpline(), truck->DistanceAlongSpline() - 20.0f);
        ASSERT_FLOAT_EQ(Access::SplinePos(*t2), truck->DistanceAlongSpline() - 20.0f);
    }
    // Makes sure the truck really moved on from 50, as the gaps would hold just as well for one
    // standing still.
    EXPECT_GT(truck->DistanceAlongSpline(), 60.0f);
}

TEST_F(VehiclePlacementTest, DistancesOffTheSplineAreClampedToItsEnds) {
    engine::SplineContainer* spline = MakeStraightSpline(100.0f);
    MakeTrack(spline, 10.0f, 5.0f);
    TruckController* truck = MakeTruck(spline);
    TrailerController* t1 = MakeTrailer(truck, truck);
    TrailerController* t2 = MakeTrailer(truck, t1);
    Access::SetGap(*truck, 30.0f);
    Access::SetGap(*t1, 30.0f);
    Step(2);
    // The distances are 50 - 30 = 20 and 20 - 30 = -10. The stored distance keeps its negative
    // value, and only the position is held at the start of the spline.
    EXPECT_FLOAT_EQ(t2->DistanceAlongSpline(), -10.0f);
    EXPECT_NEAR(t2->transform()->position().z, 0.0f, 1e-4f);

    // The same at the far end: 250 on a 100-unit spline puts the truck at 100.
    Access::SetMotion(*truck, 250.0f, 0.0f);
    Step();
    EXPECT_NEAR(truck->transform()->position().z, 100.0f, 1e-3f);
}

TEST_F(VehiclePlacementTest, TheFirstPlacementMovesTheRootThenOnlyTheVehicle) {
    // The bend keeps the track's direction off the world axes, so the check of the root's forward
    // direction below cannot pass with an unturned root.
    engine::SplineContainer* spline = MakeSpline({{0, 0, 0}, {300, 0, 300}, {300, 0, 800}});
    MakeTrack(spline, 100.0f, 95.0f);
    engine::GameObject* root = engine::GameObject::Create("Truck");
    root->transform()->SetPosition({-40.0f, 3.0f, 7.0f});
    engine::GameObject* body = engine::GameObject::Create("Body", root->transform());
    engine::GameObject* cab = engine::GameObject::Create("Cab", root->transform());
    // The cab is a sibling of the body, so it moves only when the root does and shows whether the
    // root was moved again.
    cab->transform()->SetLocalPosition({0.0f, 2.0f, 0.0f});
    auto* truck = body->AddComponent<TruckController>();
    truck->SetSpline(spline);
    truck->Setup();
    Step();

    glm::vec3 p, tangent, up;
    truck->GetInterpolatedSourcePosition(spline->DistanceToRelative(50.0f), p, tangent, up);
    EXPECT_NEAR(glm::distance(root->transform()->position(), p), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(body->transform()->position(), p), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(root->transform()->forward(), tangent), 1.0f, 1e-4f);
    const glm::vec3 rootAfterFirst = root->transform()->position();
    const glm::vec3 cabAfterFirst = cab->transform()->position();

    GameplayEvents::SendGameStartedEvent();
    Hold(true);
    Simulate(2.0f);
    EXPECT_GT(truck->DistanceAlongSpline(), 55.0f);
    // Compared exactly, without a tolerance: after the first placement the root must not be
    // written at all, while the body alone travels along the track.
    EXPECT_EQ(root->transform()->position(), rootAfterFirst);
    EXPECT_EQ(cab->transform()->position(), cabAfterFirst);
    truck->GetInterpolatedSourcePosition(spline->DistanceToRelative(truck->DistanceAlongSpline()), p, tangent, up);
    // The body sits where the last physics step put it, just behind the distance now.
    EXPECT_LT(glm::distance(body->transform()->position(), p), truck->Speed() * DT + 1e-3f);
}

TEST_F(VehiclePlacementTest, BankedCurvesTiltTheVehicle) {
    // A banked curve: the knots roll 30 degrees.
    engine::SplineContainer* spline = MakeSpline({{0, 0, 0}, {100, 0, 100}, {100, 0, 300}}, {30.0f, 30.0f, 30.0f});
    MakeTrack(spline, 10.0f, 5.0f);
    // Both ways of evaluating the spline must give the same tilt, so each gets a new truck on the
    // same spline.
    for (bool useCache : {false, true}) {
        SCOPED_TRACE(useCache ? "cached" : "exact");
        TruckController* truck = MakeTruck(spline);
        Access::SetUseCache(*truck, useCache);
        Access::SetMotion(*truck, 120.0f, 0.0f);
        Step(2);
        float t = spline->DistanceToRelative(120.0f);
        glm::vec3 splineUp = spline->ToWorldDirection(spline->EvaluateUpCached(t));
        EXPECT_NEAR(glm::dot(truck->transform()->up(), splineUp), 1.0f, 1e-3f);
        // An upright vehicle would have 1 here, and a roll of 30 degrees on this level track gives
        // cos 30 = 0.866, so 0.9 tells the two apart.
        EXPECT_LT(truck->transform()->up().y, 0.9f) << "tilted away from the world up";
    }
}

TEST_F(VehiclePlacementTest, TheSplineObjectsTransformCarriesTheVehicle) {
    engine::SplineContainer* spline = MakeStraightSpline(500.0f);
    spline->transform()->SetPosition({10.0f, 0.0f, 0.0f});
    spline->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f}); // +Z of the spline runs along world +X
    MakeTrack(spline, 10.0f, 5.0f);
    TruckController* truck = MakeTruck(spline);
    Step();
    glm::vec3 pos = truck->transform()->position();
    // The spline starts at x = 10 and runs along +X, so a start distance of 50 comes out at x = 60
    // with z still 0.
    EXPECT_NEAR(pos.x, 10.0f + TruckController::START_DISTANCE, 1e-3f);
    EXPECT_NEAR(pos.z, 0.0f, 1e-3f);
    EXPECT_NEAR(truck->transform()->forward().x, 1.0f, 1e-4f);
}

TEST_F(VehiclePlacementTest, TrailersLinkedInALoopStayPut) {
    engine::SplineContainer* spline = MakeStraightSpline(500.0f);
    MakeTrack(spline, 10.0f, 5.0f);
    TruckController* truck = MakeTruck(spline);
    TrailerController* a = MakeTrailer(truck, nullptr);
    TrailerController* b = MakeTrailer(truck, a);
    // The first of the pair can only be linked once the second exists, which closes the ring of
    // two; the third trailer follows itself.
    a->Setup(truck, b);
    TrailerController* self = MakeTrailer(truck, nullptr);
    self->Setup(truck, self);
    Step(2);
    // Following the links from any of these never reaches the truck, so there is no distance to
    // count back from and the result is 0 instead of an endless walk.
    for (TrailerController* t : {a, b, self}) EXPECT_EQ(t->DistanceAlongSpline(), 0.0f);
}

TEST_F(VehiclePlacementTest, AVehicleWithoutASplineStaysPut) {
    engine::GameObject* root = engine::GameObject::Create("Trailer");
    engine::GameObject* body = engine::GameObject::Create("Body", root->transform());
    body->transform()->SetPosition({1.0f, 2.0f, 3.0f});
    auto* trailer = body->AddComponent<TrailerController>();
    // Setup is never called here, so the trailer runs its frames with no spline, no truck and
    // nothing in front.
    Step(3);
    EXPECT_EQ(trailer->DistanceAlongSpline(), 0.0f);
    EXPECT_EQ(body->transform()->position(), glm::vec3(1.0f, 2.0f, 3.0f));
    // Filled with ones beforehand, so the zero expected below proves that the call writes the
    // position even without a spline.
    glm::vec3 p{1.0f}, tangent{1.0f}, up{1.0f};
    trailer->GetInterpolatedSourcePosition(0.5f, p, tangent, up);
    EXPECT_EQ(p, glm::vec3(0.0f));
}
