/*
 * Runs the shipped truck through a small level held in memory and checks the results through the
 * game manager rather than the truck alone. Setup loads the scene, lets one step pass and then
 * takes the manager and its truck, which the tests drive with the start event and a held touch.
 * They follow the level's outcome from there to the level report and the saved level index. That
 * index outlives a test, so it is deleted before and after each one.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineTypes.h"
#include "engine/ui/UITypes.h"
#include "game/RegisterGameTypes.h"
#include "game/session/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/vehicles/Truck.h"
#include "tests/game/vehicles/VehicleFixture.h"
#include "tests/support/game/VehicleTestAccess.h"

using Access = VehicleTestAccess;
using State = TruckController::TruckState;

namespace {

// A level scene: a straight 600-unit track (finish at 500, station at 520) and the shipped truck.
constexpr const char* LEVEL_SCENE = R"({"objects": [
  {"id": "spline", "name": "Track Spline", "components": [{"type": "SplineContainer",
    "fields": {"m_curve": {"knots": [{"position": [0, 0, 0]}, {"position": [0, 0, 600]}]}}}]},
  {"name": "Track", "components": [{"type": "Track",
    "fields": {"m_trackSpline": {"ref": "spline"}, "m_endPosition": 100, "m_stationPosition": 80}}]},
  {"name": "Level", "components": [{"type": "Level",
    "fields": {"m_trackSpline": {"ref": "spline"}, "m_truckType": {"asset": "templates/Truck"}}}]}
]})";

} // namespace

/// The truck as the game manager spawns and drives it through a level scene.
class TruckLevelFlowTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        engine::PlayerPrefs::DeleteKey(GameManager::LEVEL_KEY);
        UseShippedContent();
        // Registered before the load, which finds the scene by its name without the folder. Its
        // level refers to the truck template, so the shipped content has to be in use too.
        engine::AssetDatabase::SetInMemory("scenes/VehicleTestLevel", LEVEL_SCENE);
        engine::SceneManager::LoadScene("VehicleTestLevel", engine::LoadSceneMode::Additive);
        Step();
        m_gm = GameManager::Instance();
        // A fatal failure in setup keeps the test body from running, so the tests use both
        // pointers unchecked.
        ASSERT_NE(m_gm, nullptr);
        m_truck = m_gm->GetTruckController();
        ASSERT_NE(m_truck, nullptr);
        // Without upgrade data the upgrade values are 0; give the truck the default tank and power.
        Access::SetTemplateTankAndPower(*m_truck, 1000.0f, 20.0f);
        // Filled to match the tank size just set, so the level reads 1000 / 1000 = 1.
        Access::SetFuel(*m_truck, 1000.0f);
    }
    void TearDown() override {
        VehicleTest::TearDown();
        engine::PlayerPrefs::DeleteKey(GameManager::LEVEL_KEY);
        engine::AssetDatabase::Clear();
    }

    GameManager* m_gm = nullptr;
    TruckController* m_truck = nullptr;
};

// No start event is sent here, so the held touch must neither move the truck nor burn fuel.
TEST_F(TruckLevelFlowTest, TheSpawnedTruckWaitsAtFiftyWithItsTrailers) {
    Hold(true);
    Simulate(1.0f);
    EXPECT_EQ(m_truck->State(), State::WAITING_AT_START);
    EXPECT_FALSE(m_gm->TruckIsDriving());
    EXPECT_EQ(m_gm->DistanceTrainHasTravelled(), TruckController::START_DISTANCE);
    EXPECT_NEAR(m_truck->transform()->position().z, TruckController::START_DISTANCE, 1e-3f);
    EXPECT_EQ(m_gm->FuelTankLevel(), 1.0f);
    EXPECT_EQ(m_gm->GetTruck()->TrailerCount(), 2);
}

TEST_F(TruckLevelFlowTest, DrivingPastTheFinishCompletesTheLevelOnce) {
    GameplayEvents::SendGameStartedEvent();
    Hold(true);
    ASSERT_TRUE(StepUntil([&] { return m_gm->TruckHasFinished(); }, 30.0f));
    Hold(false);
    // The next level index is saved the moment the finish is passed.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GameManager::LEVEL_KEY, 0), 1);
    EXPECT_TRUE(m_gm->HasCompletedLevel());
    // Passing the finish saves progress at once, but the report stays open until the complete
    // screen, so the two are checked at different moments.
    EXPECT_TRUE(m_gm->LevelReports().back().outcome.empty());

    Simulate(2.5f); // delivery after 1 s, the screen just over 1 s after that
    EXPECT_EQ(m_gm->LevelReports().back().outcome, "complete");
    EXPECT_EQ(m_truck->Speed(), 0.0f);
    // The stopping distance is 100 - 80 + 10 = 30, and the braking uses about half of it, so the
    // truck rests near 515, before the station at 520.
    EXPECT_LT(m_truck->DistanceAlongSpline(), 600.0f - 80.0f) << "stopped short of the station";
}

TEST_F(TruckLevelFlowTest, RunningDryFarFromTheFinishFailsTwoSecondsLater) {
    // A full tank of 1000 lasts 2000 steps, so 2 units last about 4. The truck is then still slow
    // and some 450 units short of the finish, so the failure begins at once.
    Access::SetFuel(*m_truck, 2.0f);
    GameplayEvents::SendGameStartedEvent();
    Hold(true);
    ASSERT_TRUE(StepUntil([&] { return m_gm->TrainIsOutOfFuel(); }, 2.0f));
    EXPECT_TRUE(m_gm->TrainHasLowFuel());
    // The two waits of 1.9 and 0.2 seconds enclose the two-second mark: no outcome before it, a
    // failure after it.
    Simulate(1.9f);
    EXPECT_TRUE(m_gm->LevelReports().back().outcome.empty());
    Simulate(0.2f);
    EXPECT_EQ(m_gm->LevelReports().back().outcome, "fail");
    EXPECT_EQ(m_truck->State(), State::STOPPED);
    // Still 0, since a failed level does not move the saved index on.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GameManager::LEVEL_KEY, 0), 0);
}
