/*
 * Checks how the train drives: the danger band, the centripetal acceleration behind it, derailing
 * and tilting in bends, fuel and friction, the finish, running dry, and the track height behind
 * the front car. A typical test spawns a train on a spline made for it, sends the start event,
 * places the train at a known distance and speed, and steps the world, with 60 steps to a second.
 * Tests with several cases on a bend build a new world for each, so no speed, fuel or tilt carries
 * over.
 */
#include <algorithm>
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
using State = Train::TrainState;

namespace {
// Arcs start this far along the track. With the turn rate counted at most 0.5 rad/s, a radius of
// 40 reaches the cap at a speed of 20, so the bend tests at 25 and above all run capped.
constexpr float BEND_LEAD = 200.0f;
constexpr float BEND_RADIUS = 40.0f;
} // namespace

TEST_F(TrainTest, DangerRisesFromSixtyPercentToTheMaximumOnlyWhileHeld) {
    Train* train = SpawnTrain(MakeStraight(400.0f));
    ASSERT_NE(train, nullptr);
    // The shipped power curve gives the band at power 20; 40 % below its top the danger begins.
    const float top = train->MaxWarningAcceleration();
    // With a top of zero every share below would be zero too, and the table would test nothing.
    ASSERT_GT(top, 0.0f);
    EXPECT_FLOAT_EQ(train->MinWarningAcceleration(), top * 0.6f);
    // Danger grows in a straight line from 0.6 of the top to the top itself: a share of 0.8 gives
    // (0.8 - 0.6) / 0.4 = 0.5, and 1.5 is clamped to 1. Without a touch it is 0 whatever the
    // acceleration.
    struct Case {
        float share; // centripetal acceleration as a share of the top of the band
        bool held;
        float danger;
    } cases[] = {{0.0f, true, 0.0f}, {0.6f, true, 0.0f}, {0.8f, true, 0.5f},
                 {1.0f, true, 1.0f}, {1.5f, true, 1.0f}, {1.5f, false, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "share " << c.share << " held " << c.held);
        Access::SetTouching(*train, c.held);
        // No step runs between setting the values and reading the danger, so the train cannot
        // overwrite them with measured ones.
        Access::SetCentripetal(*train, c.share * top);
        EXPECT_NEAR(train->DegreeOfDanger(), c.danger, 1e-4f);
    }
}

TEST_F(TrainTest, MorePowerWidensTheSafeBand) {
    Train* train = SpawnTrain(MakeStraight(400.0f), 1000.0f, 20.0f);
    const float at20 = train->MaxWarningAcceleration();
    train->SetPower(40.0f);
    EXPECT_GT(train->MaxWarningAcceleration(), at20);
}

TEST_F(TrainTest, CentripetalAccelerationIsSpeedSquaredOverRadiusUpToTheTurnRateCap) {
    // Coasting so the speed holds nearly steady; the heading turns at speed / radius, counted
    // at most 0.5 rad/s.
    struct Case {
        // The first two rows turn at 0.2 and 0.4 rad/s and give 6 and 24. The last two would turn
        // at 0.6 and 0.75, so the cap of 0.5 applies and gives 30 and 15.
        float radius, speed, expected;
    } cases[] = {{150.0f, 30.0f, 30.0f * 30.0f / 150.0f},
                 {150.0f, 60.0f, 60.0f * 60.0f / 150.0f},
                 {100.0f, 60.0f, 0.5f * 60.0f},
                 {40.0f, 30.0f, 0.5f * 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " speed " << c.speed);
        FreshWorld();
        // An empty tank and, on the next line, zero friction leave nothing to change the speed, so
        // the expected value holds for the whole run.
        Train* train = SpawnTrain(MakeBend(BEND_LEAD, c.radius, 150.0f, 100.0f), 0.0f);
        Access::SetFriction(*train, 0.0f, 0.0f);
        StartDriving();
        PlaceTrain(train, BEND_LEAD + 20.0f, c.speed);
        Step(20);
        // The smoothed value trails the measured one from below (a first-order filter).
        EXPECT_GT(train->CentripetalAcceleration(), 0.3f * c.expected);
        EXPECT_LT(train->CentripetalAcceleration(), train->RawCentripetalAcceleration());
        Step(100);
        // The arc spans 150 degrees, about 2.62 rad, so 2.6 radii past its start is just before
        // its end. Beyond that the heading stops turning and the values below would drop.
        ASSERT_LT(train->DistanceTravelled(), BEND_LEAD + c.radius * 2.6f) << "still in the arc";
        EXPECT_NEAR(train->RawCentripetalAcceleration(), c.expected, c.expected * 0.06f);
        EXPECT_NEAR(train->CentripetalAcceleration(), c.expected, c.expected * 0.06f);
        EXPECT_LE(train->TrackCurvature(), 0.5f + 1e-5f);
        // Turning towards +X throws the train to its left.
        EXPECT_EQ(train->CentripetalSide(), TrainCar::Side::LEFT);
    }
}

TEST_F(TrainTest, DerailsOnlyWhenHeldTooFastThroughTheBend) {
    // The first two rows differ only in the touch, and the first and third mainly in speed, so
    // neither speed nor holding alone may derail the train.
    struct Case {
        const char* what;
        float speed;
        bool held;
        bool derails;
    } cases[] = {{"held flat out", 70.0f, true, true},
                 {"coasting flat out", 70.0f, false, false},
                 {"held slowly", 25.0f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshWorld();
        Train* train = SpawnTrain(MakeBend(BEND_LEAD, BEND_RADIUS, 180.0f, 200.0f));
        StartDriving();
        PlaceTrain(train, BEND_LEAD - 10.0f, c.speed);
        Hold(c.held);
        float maxSkid = 0.0f, maxTilt = 0.0f;
        // Ends as soon as the train leaves DRIVING, so the skid and tilt maxima cover only the
        // time on the track.
        for (int i = 0; i < 150 && train->State() == State::DRIVING; ++i) {
            Step();
            // Only the coasting case has its speed restored, so that it meets the bend as fast as
            // the case that derails.
            if (!c.held) Access::SetSpeed(*train, c.speed); // coast without slowing
            for (const auto& ps : train->GetCar(0)->SkiddingEffects(TrainCar::Side::LEFT))
                if (ps->isEmitting()) maxSkid = 1.0f;
            maxTilt = std::max(maxTilt, std::fabs(train->TiltAngle()));
        }
        EXPECT_EQ(train->HasFallenOff(), c.derails);
        if (c.speed > 50.0f) {
            EXPECT_EQ(maxSkid, 1.0f) << "the outer wheels throw sparks";
        }
        if (!c.held) {
            EXPECT_EQ(maxTilt, 0.0f) << "no tilt without the screen held";
        }
        // Let go before the next case, which spawns and steps its train before it sets the touch
        // itself.
        Hold(false);
    }
}

TEST_F(TrainTest, HeldAtFullDangerTheCountResetsWhenLetGo) {
    Train* train = SpawnTrain(MakeBend(BEND_LEAD, BEND_RADIUS, 180.0f, 200.0f));
    StartDriving();
    PlaceTrain(train, BEND_LEAD + 10.0f, 70.0f);
    Hold(true);
    // Long enough for the count to start but too short to derail: at 70 the train covers about 23
    // of an arc some 126 long.
    Step(20);
    ASSERT_GT(Access::TouchWarnTime(*train), 0.0f);
    Hold(false);
    // A single step must clear the count completely; it does not run down gradually.
    Step();
    EXPECT_EQ(Access::TouchWarnTime(*train), 0.0f);
    EXPECT_EQ(train->State(), State::DRIVING);
}

TEST_F(TrainTest, TiltsOutOfTheBendRollingForwardsOrBackwards) {
    Train* train = SpawnTrain(MakeBend(BEND_LEAD, BEND_RADIUS, 180.0f, 200.0f));
    StartDriving();
    PlaceTrain(train, BEND_LEAD + 10.0f, 55.0f);
    Hold(true);
    Step(15);
    ASSERT_EQ(train->State(), State::DRIVING);
    ASSERT_GT(train->TiltAngle(), 1.0f) << "thrown to the left: a positive roll";
    // The top of each car leans away from the centre of the bend.
    const glm::vec3 centre = ArcCentre(BEND_RADIUS, BEND_LEAD);
    for (int i = 0; i < train->CarCount(); ++i) {
        SCOPED_TRACE(i);
        TrainCar* car = train->GetCar(i);
        // The same local point is taken through the tilted geometry and through the body, which
        // does not carry the tilt, so the difference between the two is the lean alone.
        glm::vec3 top = car->GeometryRoot()->TransformPoint({0.0f, 3.0f, 0.0f});
        glm::vec3 upright = car->BodyTransform()->TransformPoint({0.0f, 3.0f, 0.0f});
        auto flat = [&](glm::vec3 p) { return glm::length(glm::vec3(p.x - centre.x, 0.0f, p.z - centre.z)); };
        EXPECT_GT(flat(top), flat(upright) + 0.2f);
    }

    // Rolling backwards through the bend the heading turns the other way, and the reversed
    // speed flips the roll back: the cars still lean out of the bend.
    PlaceTrain(train, BEND_LEAD + 100.0f, -55.0f);
    for (int i = 0; i < 20; ++i) {
        Step();
        // The screen is still held, as the tilt requires, and that would drive the train forwards;
        // setting the speed each step keeps it rolling back. Twenty steps take it about 18 back
        // from 100 into the arc, so it stays in the bend.
        Access::SetSpeed(*train, -55.0f);
    }
    ASSERT_EQ(train->State(), State::DRIVING);
    EXPECT_EQ(train->CentripetalSide(), TrainCar::Side::RIGHT);
    EXPECT_GT(train->TiltAngle(), 1.0f);
}

TEST_F(TrainTest, DrivingDynamicsOnLevelTrack) {
    Train* train = SpawnTrain(MakeStraight(5000.0f), 100.0f);
    StartDriving();
    // Released with no fuel at 10: friction is the floor of 3 per second, and it stops, not reverses.
    Access::SetFuel(*train, 0.0f);
    PlaceTrain(train, 100.0f, 10.0f);
    Step(60);
    EXPECT_NEAR(train->Speed(), 7.0f, 0.1f);
    // Three more seconds at 3 per second would take 7 down to -2, so an exact 0 shows that the
    // speed stops at zero.
    Step(60 * 3);
    EXPECT_EQ(train->Speed(), 0.0f);

    // Holding with a full tank of 100 burns it in 4 s; the speed climbs towards 100.
    Access::SetFuel(*train, 100.0f);
    Hold(true);
    Step(120);
    EXPECT_NEAR(train->Fuel(), 50.0f, 0.5f);
    EXPECT_GT(train->Speed(), 25.0f);
    // The tank empties at 25 per second, which takes 240 steps; this makes 241 in all, one spare
    // for rounding. The fuel must then be exactly 0, not slightly negative.
    Step(121);
    EXPECT_EQ(train->Fuel(), 0.0f);
    EXPECT_TRUE(train->IsOutOfFuel());
}

TEST_F(TrainTest, PassingTheFinishBrakesToRestPastTheStation) {
    engine::SplineContainer* spline = MakeStraight(600.0f);
    MakeTrack(spline, 100.0f, 70.0f); // finish at 500, station 30 past it
    Train* train = SpawnTrain(spline);
    StartDriving();
    // One unit short of the finish, which takes about 3 of the 6 steps at this speed. With
    // friction off, only the braking after the finish slows the train.
    PlaceTrain(train, 499.0f, 20.0f);
    Access::SetFriction(*train, 0.0f, 0.0f);
    Step(6);
    ASSERT_EQ(train->State(), State::END_OF_RACE);
    // Stopping from 20 within 40 needs 20² / (2 × 40) = 5. Those 40 end 10 past the station, and
    // the stop takes 4 seconds, so the 5 seconds stepped below are enough.
    EXPECT_NEAR(Access::EndOfRaceDeceleration(*train), -5.0f, 0.2f);
    EXPECT_EQ(std::count(m_events.begin(), m_events.end(), "FireworksEvent"), 1);
    const float finishedAt = train->DistanceTravelled();
    Step(60 * 5);
    EXPECT_EQ(train->Speed(), 0.0f);
    EXPECT_NEAR(train->DistanceTravelled() - finishedAt, 40.0f, 2.0f);
    EXPECT_TRUE(Access::CompleteScreenShown(*train));
}

TEST_F(TrainTest, RunningDryFarOutFailsAndHoldsTheTrainAfterTwoSeconds) {
    engine::SplineContainer* spline = MakeStraight(2000.0f);
    MakeTrack(spline, 100.0f, 80.0f);
    Train* train = SpawnTrain(spline, 0.0f);
    StartDriving();
    PlaceTrain(train, 200.0f, 10.0f); // 1700 to go at 10: far more than 10 s away
    Step();
    EXPECT_TRUE(Access::FailSequenceStarted(*train));
    Step(60);
    EXPECT_GT(train->Speed(), 0.0f) << "it rolls on meanwhile";
    // With the steps above this is 131, just over two seconds. Friction of about 3 per second
    // would still leave some speed from 10, so the 0 below means the train is held, not that it
    // rolled to a stop.
    Step(70);
    EXPECT_TRUE(Access::FailedScreenShown(*train));
    EXPECT_EQ(train->Speed(), 0.0f);
    // Running dry fails the level without changing the state; only crossing the finish gives
    // END_OF_RACE.
    EXPECT_EQ(train->State(), State::DRIVING);
}

TEST_F(TrainTest, HeightOfTheTrackBehindTheFrontCarStopsAtTheSplinesStart) {
    // Level for 100, then a steady climb of 1 in 10.
    engine::SplineContainer* spline = MakeSpline({{0, 0, 0}, {0, 0, 100}, {0, 10, 200}, {0, 20, 300}});
    Train* train = SpawnTrain(spline);
    engine::GameObject* marker = engine::GameObject::Create("Marker");
    TrainTestAccess::SetDebugObject(*train, marker);
    PlaceTrain(train, 250.0f, 0.0f);
    // Read back from the train because the offsets count from this distance. The train stands
    // still and no step follows, so it holds for all the cases.
    const float x = train->DistanceTravelled();
    // The last offset reaches 40 beyond the start of the spline and must give the height at
    // distance 0.
    struct Case {
        float offset, distance;
    } cases[] = {{0.0f, x}, {50.0f, x - 50.0f}, {x + 40.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const glm::vec3 expected = spline->EvaluatePosition(spline->DistanceToRelative(c.distance));
        EXPECT_NEAR(train->GetHeightOfTrackAtOffset(c.offset), expected.y, 1e-4f);
        // The height call above also moves the debug object to the point it sampled, so the marker
        // shows that the whole position is right and must be read after that call.
        EXPECT_NEAR(glm::length(marker->transform()->position() - expected), 0.0f, 1e-4f);
    }
}
