// The rules every vehicle keeps alike, asked through the one vehicle interface the game manager
// hands out: the same table of endings for the truck and the train, in the shipped game.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/session/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/train/Train.h"
#include "game/ui/EmptyTruckScreen.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/ScreenManager.h"
#include "game/vehicles/TruckController.h"
#include "game/vehicles/Vehicle.h"
#include "tests/support/game/GameFixtureBase.h"
#include "tests/game/train/TrainTestAccess.h"
#include "tests/support/game/VehicleTestAccess.h"

namespace {

/// How a row reaches its vehicle's tank and drives it the way a careful player would.
struct VehicleKind {
    const char* name;
    bool trainLevel;
    std::function<void(GameManager&, float)> setFuel;
    std::function<bool(GameManager&)> hold;
};

const VehicleKind TRUCK{"truck", false,
                        [](GameManager& gm, float fuel) { VehicleTestAccess::SetFuel(*gm.GetTruckController(), fuel); },
                        [](GameManager&) { return true; }}; // the first level is won by holding
const VehicleKind TRAIN{"train", true,
                        [](GameManager& gm, float fuel) { TrainTestAccess::SetFuel(*gm.GetTrain(), fuel); },
                        // Held flat out the first bend derails it: let go while the curve pulls hard.
                        [](GameManager& gm) {
                            const Train* t = gm.GetTrain();
                            return t->RawCentripetalAcceleration() < 0.5f * t->MaxWarningAcceleration();
                        }};

} // namespace

TEST(VehicleOutOfFuel, FailsWhenFarOutAndSlowOrNotMovingForward) {
    struct Case {
        float distanceToFinish;
        float speed;
        bool fails;
    };
    const Case cases[] = {
        {150.0f, 10.0f, true},  // 15 s to go
        {150.0f, 20.0f, false}, // 7.5 s to go: coasts on
        {80.0f, 10.0f, false},  // close enough to coast in, whatever the time
        {80.0f, 1.0f, false},   // 80 s away but within 100 units
        {80.0f, 0.0f, true},    // stopped
        {80.0f, -2.0f, true},   // rolling back
        {100.0f, 1.0f, false},  // exactly 100 is not "far out"
        {101.0f, 10.1f, false}, // exactly 10 s is not "too slow"
        {101.0f, 10.0f, true},  // just over 10 s
        {-5.0f, 3.0f, false},   // already past the finish
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "d=" << c.distanceToFinish << " v=" << c.speed);
        EXPECT_EQ(Vehicle::OutOfFuelFails(c.distanceToFinish, c.speed), c.fails);
    }
}

class VehicleRulesTest : public haul::test::GameFixtureBase {
protected:
    void SetUp() override { StartGameWorld(); }
    void TearDown() override {
        GameScreenManager::SetTraceHook(nullptr);
        EndGameWorld();
    }

    /// A fresh game at the first truck level, or at the first train level met between them,
    /// started and driving; the level-complete screens opened from now on are counted.
    Vehicle* Play(const VehicleKind& kind) {
        EndGameWorld();
        StartGameWorld();
        if (kind.trainLevel) {
            engine::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, 4);
            engine::PlayerPrefs::SetInt(GameManager::TRAIN_DUE_KEY, 1);
        }
        LaunchGame(kind.trainLevel ? 4 : 0);
        TapStart();
        m_endScreens = 0;
        GameScreenManager::SetTraceHook([this](const char* op, const std::string& screen) {
            if (std::string(op) == "replace" &&
                screen == GameScreenManager::ScreenNames[GameScreenManager::LEVEL_COMPLETE])
                ++m_endScreens;
        });
        Vehicle* v = Gm() ? Gm()->GetVehicle() : nullptr;
        EXPECT_EQ(v != nullptr && Gm()->IsPlayingTrainLevel(), kind.trainLevel);
        return v;
    }
    static std::string Outcome() { return Gm()->LevelReports().back().outcome; }

    int m_endScreens = 0;
};

TEST_F(VehicleRulesTest, RunningDryFarOutFailsOnceAfterTheDelayUnlessTheLevelEndsAnotherWay) {
    struct Case {
        const VehicleKind* kind;
        bool emptiedMeanwhile; // the container empties while the failure wait runs
    };
    for (const Case& c : {Case{&TRUCK, false}, Case{&TRAIN, false}, Case{&TRUCK, true}, Case{&TRAIN, true}}) {
        SCOPED_TRACE(std::string(c.kind->name) + (c.emptiedMeanwhile ? ", emptied meanwhile" : ""));
        Vehicle* v = Play(*c.kind);
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(v->IsDriving());
        // Dry at rest, the whole track still to go.
        c.kind->setFuel(*Gm(), 0.0f);
        ASSERT_TRUE(RunUntil([&] { return v->LevelFailSequenceHasStarted(); }, 0.1f));
        EXPECT_TRUE(v->IsOutOfFuel());
        EXPECT_EQ(Gm()->FuelTankLevel(), 0.0f);

        if (c.emptiedMeanwhile) {
            Simulate(0.5f);
            GameplayEvents::SendContainerIsEmptyEvent();
            const float at = v->DistanceAlongTrack();
            Simulate(Vehicle::FAIL_SEQUENCE_DELAY + 1.0f);
            EXPECT_EQ(m_endScreens, 0) << "the failed screen must not replace the empty-truck screen";
            EXPECT_NE(dynamic_cast<EmptyTruckScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen()), nullptr);
            EXPECT_EQ(Outcome(), "empty");
            EXPECT_FALSE(Gm()->TruckIsDriving());
            EXPECT_EQ(v->DistanceAlongTrack(), at) << "halted for good";
            continue;
        }
        Simulate(Vehicle::FAIL_SEQUENCE_DELAY - 0.1f);
        EXPECT_EQ(m_endScreens, 0) << "not before the delay";
        Simulate(0.2f);
        EXPECT_EQ(m_endScreens, 1);
        EXPECT_EQ(Outcome(), "fail");
        Simulate(3.0f);
        EXPECT_EQ(m_endScreens, 1) << "once, though the tank stays dry";
    }
}

TEST_F(VehicleRulesTest, RunningDryAfterTheFinishStillCompletesTheLevel) {
    for (const VehicleKind* kind : {&TRUCK, &TRAIN}) {
        SCOPED_TRACE(kind->name);
        Vehicle* v = Play(*kind);
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(RunUntil(
            [&] {
                Hold(v->IsDriving() && kind->hold(*Gm()));
                return v->HasFinished() || v->LevelFailSequenceHasStarted();
            },
            90.0f));
        Hold(false);
        ASSERT_TRUE(v->HasFinished());
        EXPECT_FALSE(Gm()->TruckIsDriving()) << "a finished vehicle no longer drives";
        // Dry while it brakes to rest at the station: no failure follows a finish.
        kind->setFuel(*Gm(), 0.0f);
        Simulate(8.0f);
        EXPECT_FALSE(v->LevelFailSequenceHasStarted());
        EXPECT_EQ(m_endScreens, 1);
        EXPECT_EQ(Outcome(), "complete");
    }
}
