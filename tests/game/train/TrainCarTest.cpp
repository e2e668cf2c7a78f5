/*
 * Puts the templated train on straight and bent splines and checks its cars: their spacing and how
 * drift is corrected, the skid sparks, the tilt, and what derailing does to them. Tests that need
 * motion call StartDriving first, then hold the screen or place the train at a chosen speed, and
 * step the world between checks. The others call the cars directly or step a train that is still
 * waiting at the start.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineController.h"
#include "tests/game/train/TrainFixture.h"
#include "tests/game/train/TrainTestAccess.h"

using Access = TrainTestAccess;
using Side = TrainCar::Side;

namespace {
// Each emitting system adds 1 and each silent one 0, so an empty list gives 0.
int Playing(const std::vector<engine::Ref<engine::ParticleSystem>>& systems) {
    int n = 0;
    for (const auto& ps : systems) n += ps->isEmitting();
    return n;
}
} // namespace

TEST_F(TrainTest, SetupPutsTheCarsNoseToTailWithTheirAxlesEitherSide) {
    Train* train = SpawnTrain(MakeStraight(600.0f));
    ASSERT_EQ(train->CarCount(), 3) << "locomotive and tender from the template, one carriage added";
    for (int i = 0; i < train->CarCount(); ++i) {
        SCOPED_TRACE(i);
        TrainCar* car = train->GetCar(i);
        EXPECT_EQ(car->CarriageNumber(), i);
        // The middle of the first car is half a car length behind the train's own Position; every
        // further car sits one car length plus one gap behind the car ahead. The axles are then
        // expected half of AxisDistance to either side of this point.
        const float body =
            train->Position - train->CarSize * 0.5f - static_cast<float>(i) * (train->CarSize + train->CarGap);
        EXPECT_FLOAT_EQ(car->Position(), body);
        EXPECT_FLOAT_EQ(car->FrontAxisController()->AbsolutePosition(), body + train->AxisDistance * 0.5f);
        EXPECT_FLOAT_EQ(car->BackAxisController()->AbsolutePosition(), body - train->AxisDistance * 0.5f);
        EXPECT_NEAR(car->BodyTransform()->position().z, body, 1e-3f);
    }
}

TEST_F(TrainTest, CarsAndAxlesKeepTheirSpacingThroughBends) {
    Train* train = SpawnTrain(MakeBend(150.0f, 60.0f, 120.0f, 300.0f));
    StartDriving();
    Hold(true);
    for (int frame = 0; frame < 60 * 6; ++frame) {
        Step();
        // Derailed cars are no longer kept in line, so the spacing checks end here. Leaving early
        // can still fail the test through the distance check after the loop.
        if (train->HasFallenOff()) break;
        for (int i = 0; i < train->CarCount(); ++i) {
            TrainCar* car = train->GetCar(i);
            const float f = car->FrontAxisController()->AbsolutePosition();
            const float b = car->BackAxisController()->AbsolutePosition();
            // Drift smaller than Limit is left uncorrected by design, so the spacing may be off by
            // that much, plus a little slack.
            ASSERT_LT(std::fabs(f - b - train->AxisDistance), train->Limit + 0.05f) << "frame " << frame;
            if (i > 0) {
                const float gap = train->GetCar(i - 1)->Position() - car->Position();
                ASSERT_LT(std::fabs(gap - train->CarSize - train->CarGap), train->Limit + 0.05f) << "frame " << frame;
            }
        }
    }
    // The bend starts at 150 and its arc is about 126 long (60 × 2.09 rad), so passing 200 proves
    // that the spacing was checked well inside the curve.
    EXPECT_GT(train->DistanceTravelled(), 200.0f);
}

TEST_F(TrainTest, DriftedAxlesAndCarsAreSnappedBackFromTheLimitOn) {
    Train* train = SpawnTrain(MakeStraight(600.0f));
    TrainCar* car = train->GetCar(1);
    const float w = car->Position();
    // Positions are given around the car's middle w, with 8 as the right axle spacing and 4 to
    // either side. Only the axle that is out of place should move: in the third row the spacing is
    // 8.3, and the back axle goes from w - 4.3 to w - 4.
    struct Case {
        float front, back, expectFront, expectBack;
    } cases[] = {{w + 4.5f, w - 4.0f, w + 4.0f, w - 4.0f},  // spacing 8.5: the front axle goes back
                 {w + 4.1f, w - 4.0f, w + 4.1f, w - 4.0f},  // 8.1: left alone
                 {w + 4.0f, w - 4.3f, w + 4.0f, w - 4.0f}}; // the back axle comes forward
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.front - w << " / " << c.back - w);
        car->FrontAxisController()->SetAbsolutePosition(c.front);
        car->BackAxisController()->SetAbsolutePosition(c.back);
        Step(); // waiting at the start: speed 0, so only the correction moves them
        EXPECT_NEAR(car->FrontAxisController()->AbsolutePosition(), c.expectFront, 1e-3f);
        EXPECT_NEAR(car->BackAxisController()->AbsolutePosition(), c.expectBack, 1e-3f);
    }
    // A car 0.19 out of place is left alone; at 0.2 it is put back exactly.
    TrainCar* last = train->GetCar(2);
    // The right place for the last car is measured from the car in front of it, which has not
    // moved because the train stands still.
    const float place = train->GetCar(1)->Position() - train->CarSize - train->CarGap;
    for (float drift : {0.19f, 0.2f, 0.5f}) {
        SCOPED_TRACE(drift);
        last->SetPosition(place - drift);
        Step();
        // The comparison is strict: 0.19 is under the limit and stays, while a drift equal to the
        // limit is already corrected. The car is moved out of place afresh for each drift, so one
        // correction does not affect the next.
        EXPECT_NEAR(last->Position(), drift < train->Limit ? place - drift : place, 1e-3f);
    }
}

TEST_F(TrainTest, SkiddingLevelPlaysThatShareOfOneSidesSparks) {
    Train* train = SpawnTrain(MakeStraight(600.0f));
    TrainCar* car = train->GetCar(0);
    ASSERT_EQ(car->SkiddingEffects(Side::LEFT).size(), 3u);
    // The number of systems playing is the level times the three on a side, rounded down: 0.6
    // gives 1.8 and so 1, 0.67 gives 2.01 and so 2, and 0.34 gives 1.02 and so 1. A level of zero
    // or below plays none.
    struct Case {
        Side side;
        float level;
        int left, right;
    } cases[] = {{Side::RIGHT, 0.6f, 0, 1}, {Side::LEFT, 1.0f, 3, 0}, {Side::LEFT, 0.67f, 2, 0},
                 {Side::BOTH, 0.34f, 1, 1}, {Side::BOTH, 0.0f, 0, 0}, {Side::RIGHT, -1.0f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.side) << " at " << c.level);
        // The same car goes through all the rows, so a call must also stop what an earlier one
        // started. The second row, LEFT after RIGHT, expects the right side to fall silent.
        car->ShowSkiddingEffects(c.side, c.level);
        EXPECT_EQ(Playing(car->SkiddingEffects(Side::LEFT)), c.left);
        EXPECT_EQ(Playing(car->SkiddingEffects(Side::RIGHT)), c.right);
    }
}

TEST_F(TrainTest, SparksStartInTheBendAndStopAfterIt) {
    Train* train = SpawnTrain(MakeBend(200.0f, 40.0f, 90.0f, 400.0f));
    TrainCar* front = train->GetCar(0);
    StartDriving();
    // This is 50 short of the bend. The 30 steps that follow cover about 22 at this speed, so the
    // first check still finds the train on the straight.
    PlaceTrain(train, 150.0f, 45.0f);
    auto sparks = [&] {
        return Playing(front->SkiddingEffects(Side::LEFT)) + Playing(front->SkiddingEffects(Side::RIGHT));
    };
    Step(30);
    EXPECT_EQ(sparks(), 0) << "on the straight";
    bool sawSparks = false;
    for (int i = 0; i < 120; ++i) {
        Step();
        // Nothing holds the screen, so the speed is set again after every step to keep it from
        // fading before the bend is passed.
        Access::SetSpeed(*train, 45.0f);
        sawSparks = sawSparks || Playing(front->SkiddingEffects(Side::LEFT)) > 0;
        EXPECT_EQ(Playing(front->SkiddingEffects(Side::RIGHT)), 0) << "only the outer side";
        if (train->DistanceTravelled() > 200.0f + 40.0f * 1.57f + 60.0f) break;
    }
    EXPECT_TRUE(sawSparks);
    Step(10);
    EXPECT_EQ(sparks(), 0) << "back on the straight";
    // Only the front car shows them.
    EXPECT_EQ(Playing(train->GetCar(1)->SkiddingEffects(Side::LEFT)), 0);
}

TEST_F(TrainTest, TiltPivotsAboutTheAxisOfItsDirectionAndZeroRestoresTheRest) {
    Train* train = SpawnTrain(MakeStraight(600.0f));
    TrainCar* car = train->GetCar(1);
    engine::Transform* g = car->GeometryRoot();
    // SetTilt moves the geometry as well as rolling it, so the resting position is kept to compare
    // with once the tilt is back at zero.
    const glm::vec3 rest = g->localPosition();
    car->SetTilt(10.0f);
    const glm::vec3 left = g->localPosition();
    EXPECT_NEAR(g->localEulerAngles().z, 10.0f, 1e-3f);
    car->SetTilt(-10.0f);
    const glm::vec3 right = g->localPosition();
    // Each pivot stays put, so the origin swings differently about each one.
    EXPECT_GT(glm::length(left - right), 0.05f);
    car->SetTilt(0.0f);
    EXPECT_NEAR(glm::length(g->localPosition() - rest), 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(g->localEulerAngles().z), 0.0f, 1e-4f);
}

TEST_F(TrainTest, DerailedCarsLeaveTheTrackWithTheTrainsSpeedAndFall) {
    Train* train = SpawnTrain(MakeStraight(1000.0f));
    StartDriving();
    PlaceTrain(train, 200.0f, 15.0f);
    // Without friction the train still runs at 15 after the three steps, which is the speed the
    // bodies are expected to gain below.
    Access::SetFriction(*train, 0.0f, 0.0f);
    Step(3);
    // What the physics makes of the kinematic bodies' motion along the track, before.
    std::vector<glm::vec3> before;
    // The velocities are stored car by car in the order of RigidBodies(); the loop after the
    // derailing walks the same order with k, so each body is compared with its own earlier value.
    for (int i = 0; i < train->CarCount(); ++i)
        for (const auto& rb : train->GetCar(i)->RigidBodies()) before.push_back(rb->velocity());
    train->FallOff();
    ASSERT_TRUE(train->HasFallenOff());
    EXPECT_EQ(train->FuelGauge(), nullptr);
    size_t k = 0;
    for (int i = 0; i < train->CarCount(); ++i) {
        TrainCar* car = train->GetCar(i);
        EXPECT_TRUE(car->HasFallenOff());
        ASSERT_FALSE(car->RigidBodies().empty());
        for (const auto& rb : car->RigidBodies()) {
            EXPECT_FALSE(rb->isKinematic());
            const glm::vec3 gained = rb->velocity() - before[k++];
            // Both checks are needed: 15 along the body's forward axis and 15 in total length
            // leave no room for a sideways or vertical part. No step runs after FallOff, so
            // gravity has not yet added anything.
            EXPECT_NEAR(glm::dot(gained, rb->transform()->forward()), 15.0f, 0.01f);
            EXPECT_NEAR(glm::length(gained), 15.0f, 0.01f);
        }
        for (auto* c : car->gameObject()->GetComponentsInChildren<engine::SplineController>(true))
            EXPECT_FALSE(c->enabled());
    }
    // Taken before the second FallOff and the steps, so that the checks below show both the fall
    // and a track position that stays frozen.
    const float carPos = train->GetCar(2)->Position();
    const float bodyY = train->GetCar(0)->BodyTransform()->position().y;
    train->FallOff(); // a second call changes nothing
    Step(60);
    EXPECT_LT(train->GetCar(0)->BodyTransform()->position().y, bodyY - 0.5f) << "physics has it now";
    EXPECT_EQ(train->GetCar(2)->Position(), carPos) << "no longer kept in line by the train";
    // Together with the 60 steps above this makes 140, or about 2.3 seconds since the derailing,
    // by which time the failed screen must be up.
    Step(80);
    EXPECT_TRUE(Access::FailedScreenShown(*train));
}
