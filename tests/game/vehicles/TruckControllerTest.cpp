#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/cargo/CargoManager.h"
#include "game/flow/GameplayEvents.h"
#include "tests/game/vehicles/VehicleFixture.h"
#include "tests/support/game/VehicleTestAccess.h"

using State = TruckController::TruckState;
using Access = VehicleTestAccess;

namespace {

// A long level track: finish at 9900, station 5 beyond it.
constexpr float LONG_TRACK = 10000.0f;
constexpr float END_POSITION = 100.0f;
constexpr float STATION_POSITION = 95.0f;

std::vector<std::string> s_events;
void OnLevelComplete() { s_events.push_back("LevelComplete"); }
void OnCrossedFinishLine() { s_events.push_back("CrossedFinishLine"); }

} // namespace

class TruckControllerTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        s_events.clear();
    }

    // Level ground, a track long enough that the truck never finishes unless a test wants it.
    TruckController* MakeLevelTruck(float length = LONG_TRACK) {
        m_spline = MakeStraightSpline(length);
        m_track = MakeTrack(m_spline, END_POSITION, STATION_POSITION);
        return MakeTruck(m_spline);
    }

    engine::SplineContainer* m_spline = nullptr;
    Track* m_track = nullptr;
};

TEST_F(TruckControllerTest, HoldingBeforeTheStartDoesNothing) {
    TruckController* truck = MakeLevelTruck();
    Hold(true);
    Simulate(2.0f);

    EXPECT_EQ(truck->State(), State::WAITING_AT_START);
    EXPECT_EQ(truck->DistanceAlongSpline(), TruckController::START_DISTANCE);
    EXPECT_EQ(truck->Speed(), 0.0f);
    EXPECT_EQ(truck->FuelTankLevel(), 1.0f);
    // Still held on the track at its starting distance.
    EXPECT_NEAR(truck->transform()->position().z, TruckController::START_DISTANCE, 1e-3f);
}

TEST_F(TruckControllerTest, HoldingOnLevelGroundApproachesOneHundred) {
    TruckController* truck = MakeLevelTruck();
    GameplayEvents::SendGameStartedEvent();
    Hold(true);

    float previous = 0.0f;
    for (int i = 0; i < 1500; ++i) { // 30 s, well inside a full tank
        Step();
        ASSERT_GE(truck->Speed(), previous) << "step " << i;
        ASSERT_LE(truck->Speed(), 100.0f) << "step " << i;
        previous = truck->Speed();
    }
    EXPECT_GT(truck->Speed(), 99.0f);
    EXPECT_TRUE(truck->IsMoving());
}

TEST_F(TruckControllerTest, AFullDefaultTankGivesFortySecondsOfHolding) {
    TruckController* truck = MakeLevelTruck(100000.0f);
    ASSERT_EQ(truck->MaxFuel(), 1000.0f);
    GameplayEvents::SendGameStartedEvent();
    Hold(true);
    Step(); // the hold is read in this frame's update and burns from the next physics step

    int burningSteps = 0;
    while (!truck->IsOutOfFuel() && burningSteps < 5000) {
        Step();
        ++burningSteps;
    }
    EXPECT_EQ(burningSteps, 2000); // 40 s at 0.02 s per step
}

TEST_F(TruckControllerTest, AccelerationBySlopeAndThrust) {
    // Speed after one physics step from 10 units/s, facing along the slope.
    struct Case {
        const char* name;
        float rise; // per unit of horizontal run
        bool holding;
        float expected;
    };
    const float g = 9.81f;
    const Case cases[] = {
        {"level, holding: power less friction", 0.0f, true, 10.0f + (20.0f - 3.0f) * DT},
        {"level, coasting: friction only", 0.0f, false, 10.0f - 3.0f * DT},
        {"climb cancelling the power: least acceleration", 1.0f, true, 10.0f + (1.0f - 3.0f) * DT},
        {"climb, coasting", 1.0f, false, 10.0f + (-4.0f * g - 3.0f) * DT},
        {"descent, coasting", -1.0f, false, 10.0f + (4.0f * g - 3.0f) * DT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime::Get().Clear();
        GameplayEvents::ResetForTests();
        engine::SplineContainer* spline = MakeSpline({{0, 0, 0}, {0, 1000.0f * c.rise, 1000.0f}});
        MakeTrack(spline, 10.0f, 5.0f);
        Hold(c.holding);
        TruckController* truck = MakeTruck(spline); // placed on the slope by its first step
        Drive(truck, 100.0f, 10.0f, 500.0f);
        Step();
        EXPECT_NEAR(truck->Gradient(), c.rise, 1e-4f);
        EXPECT_NEAR(truck->Speed(), c.expected, 1e-3f);
        Hold(false);
    }
}

TEST_F(TruckControllerTest, FrictionNeverReversesTheMotion) {
    TruckController* truck = MakeLevelTruck();
    Drive(truck, 200.0f, 0.05f, 500.0f);
    Simulate(1.0f);
    EXPECT_EQ(truck->Speed(), 0.0f);
    float stoppedAt = truck->DistanceAlongSpline();
    Simulate(1.0f);
    EXPECT_EQ(truck->Speed(), 0.0f);
    EXPECT_EQ(truck->DistanceAlongSpline(), stoppedAt);
}

TEST_F(TruckControllerTest, SmokeOnlyWhileThrusting) {
    TruckController* truck = MakeLevelTruck();
    auto* smoke = truck->gameObject()->AddComponent<engine::ParticleSystem>();
    Access::SetSmoke(*truck, smoke);
    Drive(truck, 200.0f, 10.0f, 500.0f);

    Hold(true);
    Step(2);
    // Thicker with speed: the rate for about the speed of the last step.
    EXPECT_NEAR(smoke->emission().rateOverTime,
                TruckController::THRUST_SMOKE_RATE + TruckController::SMOKE_PER_SPEED * truck->Speed(),
                TruckController::SMOKE_PER_SPEED * 1.0f);
    EXPECT_GT(smoke->emission().rateOverTime, TruckController::THRUST_SMOKE_RATE + 5.0f) << "at speed 10";
    Hold(false);
    Step(2);
    EXPECT_EQ(smoke->emission().rateOverTime, 0.0f);

    // An empty tank gives no thrust and no smoke: the hold is ignored.
    Access::SetFuel(*truck, 0.0f);
    Hold(true);
    Step();
    ASSERT_TRUE(truck->TouchingScreen());
    Access::SetMotion(*truck, 200.0f, 10.0f);
    Step();
    EXPECT_EQ(smoke->emission().rateOverTime, 0.0f);
    EXPECT_NEAR(truck->Speed(), 10.0f - 3.0f * DT, 1e-4f);
}

TEST_F(TruckControllerTest, AnEmptyTankRollsBackOnAClimb) {
    engine::SplineContainer* spline = MakeSpline({{0, 0, 0}, {0, 500.0f, 1000.0f}});
    MakeTrack(spline, 10.0f, 5.0f);
    TruckController* truck = MakeTruck(spline);
    Drive(truck, 300.0f, 0.0f, 0.0f);
    Hold(true);
    Simulate(1.0f);
    EXPECT_LT(truck->Speed(), 0.0f);
    EXPECT_LT(truck->DistanceAlongSpline(), 300.0f);
    EXPECT_TRUE(truck->IsOutOfFuel());
}

TEST_F(TruckControllerTest, RunningDryShortOfTheFinish) {
    // The tank runs dry on the first held step at the given distance short of the finish. The
    // test runs on every step while the tank is empty: a truck that coasts on may still fail
    // later, once it is too slow for the distance left, or once it stops.
    struct Case {
        float distanceToFinish;
        float speed;
        bool failsAtOnce;
        bool failsOnlyWhenStopped;
    };
    const Case cases[] = {
        {150.0f, 10.0f, true, false},
        {150.0f, 20.0f, false, false}, // coasts on until it is more than 10 s out
        {80.0f, 10.0f, false, true},   // within 100 units: only stopping fails it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "d=" << c.distanceToFinish << " v=" << c.speed);
        engine::Runtime::Get().Clear();
        GameplayEvents::ResetForTests();
        Hold(true);
        TruckController* truck = MakeLevelTruck();
        Access::SetMaxDryCoastTimeScale(*truck, 1.0f); // the seconds below are game seconds
        float finish = m_track->FinishPos();
        Drive(truck, finish - c.distanceToFinish, c.speed, 0.1f);
        Step();
        ASSERT_TRUE(truck->IsOutOfFuel());
        EXPECT_EQ(Access::FailSequenceStarted(*truck), c.failsAtOnce);

        if (!c.failsAtOnce) {
            ASSERT_TRUE(StepUntil([&] { return Access::FailSequenceStarted(*truck); }, 30.0f));
            EXPECT_TRUE(truck->IsMoving());
            EXPECT_EQ(truck->Speed() == 0.0f, c.failsOnlyWhenStopped) << "speed " << truck->Speed();
            EXPECT_LT(truck->DistanceAlongSpline(), finish);
        }
        // Two seconds later the truck stops for good.
        Simulate(1.9f);
        EXPECT_EQ(truck->State(), State::DRIVING);
        Simulate(0.2f);
        EXPECT_EQ(truck->State(), State::STOPPED);
        EXPECT_EQ(truck->Speed(), 0.0f);
        Hold(false);
    }
}

TEST_F(TruckControllerTest, CrossingTheFinishAfterTheFailureBeganDoesNotSucceed) {
    // A steep descent carries a dry truck over the finish within the failure's two seconds.
    engine::SplineContainer* spline = MakeSpline({{0, 0, 0}, {0, -3000.0f, 1000.0f}});
    Track* track = MakeTrack(spline, 100.0f, 95.0f);
    Hold(true);
    TruckController* truck = MakeTruck(spline);
    float finish = track->FinishPos();
    Drive(truck, finish - 150.0f, 14.0f, 0.1f);
    Step();
    ASSERT_TRUE(Access::FailSequenceStarted(*truck));

    ASSERT_TRUE(StepUntil([&] { return truck->DistanceAlongSpline() > finish + 1.0f; }, 1.9f));
    Step(2);
    EXPECT_FALSE(truck->HasFinished());
    Simulate(2.0f);
    EXPECT_EQ(truck->State(), State::STOPPED);
}

TEST_F(TruckControllerTest, ATruckExactlyAtTheFinishHasNotFinished) {
    engine::SplineContainer* spline = MakeStraightSpline(1000.0f);
    MakeTrack(spline, 1000.0f - TruckController::START_DISTANCE, 900.0f); // finish at 50
    TruckController* truck = MakeTruck(spline);
    GameplayEvents::SendGameStartedEvent();
    Step(10);
    EXPECT_EQ(truck->DistanceAlongSpline(), 50.0f);
    EXPECT_FALSE(truck->HasFinished());

    Hold(true);
    ASSERT_TRUE(StepUntil([&] { return truck->HasFinished(); }, 1.0f));
    EXPECT_GT(truck->DistanceAlongSpline(), 50.0f);
}

TEST_F(TruckControllerTest, PassingTheFinishBrakesToTheStationAndDelivers) {
    GameplayEvents::LevelComplete.Subscribe(&OnLevelComplete);
    GameplayEvents::CrossedFinishLine.Subscribe(&OnCrossedFinishLine);
    TruckController* truck = MakeLevelTruck(1000.0f);
    float finish = m_track->FinishPos();
    Drive(truck, finish - 1.0f, 30.0f, 500.0f);
    Hold(true);
    ASSERT_TRUE(StepUntil([&] { return truck->HasFinished(); }, 1.0f));
    Hold(false);

    EXPECT_EQ(s_events, (std::vector<std::string>{"LevelComplete", "CrossedFinishLine"}));
    EXPECT_EQ(world().LogCount("SendLevelCompleteEvent"), 1);
    float v = truck->Speed();
    float stopDistance = END_POSITION - STATION_POSITION + 10.0f;
    EXPECT_NEAR(Access::EndOfRaceDeceleration(*truck), v * v / (stopDistance * -2.0f), 0.5f);

    // The deceleration is applied twice over: at rest after about half the distance.
    float crossedAt = truck->DistanceAlongSpline();
    ASSERT_TRUE(StepUntil([&] { return truck->Speed() == 0.0f; }, 3.0f));
    EXPECT_NEAR(truck->DistanceAlongSpline() - crossedAt, stopDistance / 2.0f, 1.0f);
    EXPECT_TRUE(truck->HasFinished());
    EXPECT_FALSE(truck->IsMoving());
}

// The fixture's track has no station and so no bin: the cargo lands where the station would
// stand and the level still ends.
TEST_F(TruckControllerTest, TheLevelCompleteScreenWaitsForTheDelivery) {
    TruckController* truck = MakeLevelTruck(1000.0f);
    float finish = m_track->FinishPos();
    Drive(truck, finish - 1.0f, 30.0f, 500.0f);
    ASSERT_TRUE(StepUntil([&] { return truck->HasFinished(); }, 1.0f));

    // The cargo jumps one second after the crossing; the timer does not run before.
    const float crossedAt = engine::Time::time();
    ASSERT_TRUE(StepUntil([&] { return CargoManager::Instance()->ItemDeliveryIsComplete(); }, 1.5f));
    EXPECT_GE(engine::Time::time() - crossedAt, TruckController::DELIVERY_DELAY - 1e-4f);
    EXPECT_EQ(Access::EndOfRaceTimer(*truck), 0.0f);
    EXPECT_FALSE(Access::LevelCompleteScreenShown(*truck));

    int framesToScreen = 0;
    while (!Access::LevelCompleteScreenShown(*truck) && framesToScreen < 200) {
        Step();
        ++framesToScreen;
    }
    EXPECT_GT(Access::EndOfRaceTimer(*truck), TruckController::END_OF_RACE_SEQUENCE_DURATION);
    EXPECT_GE(framesToScreen, 50);
    EXPECT_LE(framesToScreen, 52);
}

TEST_F(TruckControllerTest, PausedFreezesTheTruckButKeepsItOnTheSpline) {
    TruckController* truck = MakeLevelTruck();
    GameplayEvents::SendGameStartedEvent();
    Hold(true);
    Simulate(1.0f);
    const float pos = truck->DistanceAlongSpline();
    const float speed = truck->Speed();
    const float fuel = truck->Fuel();

    GameplayEvents::SendPausedEvent(true);
    truck->transform()->SetPosition({5.0f, 5.0f, 5.0f}); // knocked off the track
    Simulate(1.0f);
    EXPECT_EQ(truck->DistanceAlongSpline(), pos);
    EXPECT_EQ(truck->Speed(), speed);
    EXPECT_EQ(truck->Fuel(), fuel);
    EXPECT_EQ(truck->State(), State::DRIVING);
    EXPECT_NEAR(truck->transform()->position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(truck->transform()->position().z, pos, 1e-3f);

    GameplayEvents::SendPausedEvent(false);
    Step(5);
    EXPECT_GT(truck->DistanceAlongSpline(), pos);
    EXPECT_LT(truck->Fuel(), fuel);
}

TEST_F(TruckControllerTest, StopTruckHaltsForGood) {
    TruckController* truck = MakeLevelTruck();
    GameplayEvents::SendGameStartedEvent();
    Hold(true);
    Simulate(1.0f);
    truck->StopTruck();
    const float pos = truck->DistanceAlongSpline();
    Simulate(1.0f);
    EXPECT_EQ(truck->State(), State::STOPPED);
    EXPECT_EQ(truck->Speed(), 0.0f);
    EXPECT_EQ(truck->DistanceAlongSpline(), pos);
    // The start puts the truck into driving from any state.
    GameplayEvents::SendGameStartedEvent();
    EXPECT_TRUE(truck->IsMoving());
}

TEST_F(TruckControllerTest, TemplateTankAndPowerWinWhenPositive) {
    struct Case {
        float templateTank, templatePower;
        float upgradeTank, upgradePower;
        float tank, power;
    };
    const Case cases[] = {
        {1000.0f, 20.0f, 1500.0f, 30.0f, 1000.0f, 20.0f},
        {0.0f, 0.0f, 1500.0f, 30.0f, 1500.0f, 30.0f},
        {-1.0f, -5.0f, 800.0f, 25.0f, 800.0f, 25.0f},
    };
    TruckController* truck = MakeLevelTruck();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "template " << c.templateTank << "/" << c.templatePower);
        Access::SetTemplateTankAndPower(*truck, c.templateTank, c.templatePower);
        Access::SetFuel(*truck, 0.0f);
        truck->SetMaxFuel(c.upgradeTank);
        truck->SetPower(c.upgradePower);
        EXPECT_EQ(truck->MaxFuel(), c.tank);
        EXPECT_EQ(truck->Power(), c.power);
        EXPECT_EQ(truck->Fuel(), c.tank) << "the tank is filled either way";
    }
}

TEST_F(TruckControllerTest, FuelQueries) {
    TruckController* truck = MakeLevelTruck();
    struct Case {
        float fuel;
        float level;
        bool low, empty;
    };
    const Case cases[] = {{1000.0f, 1.0f, false, false},
                          {250.0f, 0.25f, false, false},
                          {20.0f, 0.02f, false, false},
                          {19.5f, 0.0195f, true, false},
                          {0.0f, 0.0f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fuel);
        Access::SetFuel(*truck, c.fuel);
        EXPECT_FLOAT_EQ(truck->FuelTankLevel(), c.level);
        EXPECT_EQ(truck->HasLowFuel(), c.low);
        EXPECT_EQ(truck->IsOutOfFuel(), c.empty);
    }
    // A tank of no size reads empty rather than dividing by zero.
    Access::SetTemplateTankAndPower(*truck, 0.0f, 20.0f);
    Access::SetFuel(*truck, 0.0f);
    EXPECT_EQ(truck->FuelTankLevel(), 0.0f);
}

TEST_F(TruckControllerTest, DestroyingTheTruckUnsubscribesIt) {
    TruckController* truck = MakeLevelTruck();
    const size_t started = GameplayEvents::GameStarted.Count();
    const size_t paused = GameplayEvents::Paused.Count();
    engine::Destroy(truck->transform()->root()->gameObject());
    Step();
    EXPECT_EQ(GameplayEvents::GameStarted.Count(), started - 1);
    EXPECT_EQ(GameplayEvents::Paused.Count(), paused - 1);
    GameplayEvents::SendGameStartedEvent(); // must not reach the destroyed truck
    GameplayEvents::SendPausedEvent(true);
}

TEST_F(TruckControllerTest, AStationBeforeTheFinishStopsTheTruckAtOnce) {
    // Bad level data: the station 30 units before the finish leaves no braking distance, and the
    // stopping formula would otherwise speed the truck up.
    engine::SplineContainer* spline = MakeStraightSpline(1000.0f);
    Track* track = MakeTrack(spline, 100.0f, 130.0f);
    TruckController* truck = MakeTruck(spline);
    Drive(truck, track->FinishPos() - 1.0f, 30.0f, 500.0f);
    ASSERT_TRUE(StepUntil([&] { return truck->HasFinished(); }, 1.0f));
    Step();
    EXPECT_EQ(truck->Speed(), 0.0f);
}
