// A dry coast that cannot reach the finish plays faster, so the failed screen follows running dry
// within a few seconds, and ends exactly where the coast at normal speed ends.
#include <gtest/gtest.h>

#include "engine/runtime/Time.h"
#include "game/session/GameManager.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/vehicles/TruckController.h"
#include "tests/support/game/GameFixture.h"
#include "tests/support/game/VehicleTestAccess.h"

namespace {

class DryCoastTest : public GameFixture {
protected:
    struct Coast {
        int frames = -1; // from running dry to the failed screen, at 60 frames a second
        float distance = 0.0f;
        float fastest = 1.0f; // the highest game-time rate seen
    };
    /// Drives level `index` for `drive` seconds, empties the tank and keeps holding; `maxScale`
    /// replaces the content's speed-up limit when positive.
    Coast RunDry(int index, float drive, float maxScale) {
        EndGameWorld();
        StartGameWorld();
        LaunchGame(index);
        TapStart();
        if (maxScale > 0.0f) VehicleTestAccess::SetMaxDryCoastTimeScale(*TruckCtl(), maxScale);
        Hold(true);
        Simulate(drive);
        VehicleTestAccess::SetFuel(*TruckCtl(), 0.0f);
        Coast c;
        int frames = 0;
        const bool failed = RunUntil(
            [&] {
                c.fastest = std::max(c.fastest, engine::Time::timeScale());
                auto* screen = dynamic_cast<LevelCompleteScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
                ++frames;
                return screen && screen->Status() == LevelCompleteScreen::LEVEL_FAIL;
            },
            120.0f);
        EXPECT_TRUE(failed);
        c.frames = frames;
        c.distance = TruckCtl()->DistanceAlongTrack();
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "game time is back at its rate on the failed screen";
        return c;
    }
};

} // namespace

TEST_F(DryCoastTest, ALongDryCoastShowsItsEndWithinThreeSecondsWhereTheSlowOneEnds) {
    // The fifth level is long: dry at full speed, the truck rolls on for many seconds.
    const Coast normal = RunDry(4, 8.0f, 1.0f);
    const Coast fast = RunDry(4, 8.0f, 0.0f);
    EXPECT_GT(normal.frames, 5 * 60) << "a coast worth speeding up";
    EXPECT_LE(fast.frames, 3 * 60) << "at normal speed: " << normal.frames;
    EXPECT_GT(fast.fastest, 1.0f) << fast.frames;
    EXPECT_EQ(fast.distance, normal.distance) << "the same fixed steps, so the same end";
}

TEST_F(DryCoastTest, ADryCoastThatReachesTheFinishIsNotSpedUp) {
    LaunchGame(0);
    TapStart();
    Hold(true);
    // Near the end of the first level at speed: running dry still rolls over the finish.
    ASSERT_TRUE(RunUntil([&] { return Gm()->TruckHasFinished() || TruckCtl()->DistanceAlongTrack() > 450.0f; }, 60.0f));
    ASSERT_FALSE(Gm()->TruckHasFinished());
    VehicleTestAccess::SetFuel(*TruckCtl(), 0.0f);
    float fastest = 1.0f;
    ASSERT_TRUE(RunUntil(
        [&] {
            fastest = std::max(fastest, engine::Time::timeScale());
            return Gm()->TruckHasFinished();
        },
        60.0f));
    EXPECT_EQ(fastest, 1.0f);
}

TEST_F(DryCoastTest, FuelAddedOnASpedUpDryCoastEndsTheSpeedUpAndTheTruckDrivesOn) {
    LaunchGame(4);
    TapStart();
    Hold(true);
    Simulate(8.0f);
    VehicleTestAccess::SetFuel(*TruckCtl(), 0.0f);
    ASSERT_TRUE(RunUntil([] { return engine::Time::timeScale() > 1.0f; }, 5.0f)) << "a coast that is sped up";

    TruckController* truck = TruckCtl();
    truck->AddFuel(-5.0f);
    EXPECT_EQ(truck->Fuel(), 0.0f) << "a negative amount adds nothing";
    truck->AddFuel(truck->MaxFuel() * 2.0f);
    EXPECT_EQ(truck->Fuel(), truck->MaxFuel()) << "filled to the tank, no further";
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    Simulate(2.0f);
    EXPECT_FALSE(truck->LevelFailSequenceHasStarted());
    EXPECT_LT(truck->Fuel(), truck->MaxFuel()) << "the hold burns fuel again";
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}
