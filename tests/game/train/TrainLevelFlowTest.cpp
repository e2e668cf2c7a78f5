/*
 * Plays train levels from their main scene through to the result screen, driving them with
 * simulated touches and frames. Each test launches the scene, taps to start, then holds or
 * releases the thrust until the train finishes, derails or runs dry, and checks the state of the
 * train, camera, screens and saved progress. The fixture keeps the game manager and the train
 * found at launch, and counts gameplay events by name. Two tests alter the shipped JSON in memory,
 * which has to happen before the launch that reads it.
 */
#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/ChaseCam.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/cargo/CargoVolume.h"
#include "game/cargo/Pickup.h"
#include "game/cargo/PickupManager.h"
#include "game/session/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Track.h"
#include "game/train/TrainLevel.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/UnitHUD.h"
#include "kit/gameplay/input/TouchArea.h"
#include "tests/game/train/TrainFixture.h"
#include "tests/game/train/TrainTestAccess.h"

/// The shipped train levels behind their own main scene, as `haul --scene train/TrainMain`
/// plays them.
class TrainLevelFlowTest : public TrainTest {
protected:
    // Replaces the loaded scene, then runs one frame so that the game manager and its train exist
    // before they are fetched. A failed ASSERT leaves this helper but not the test that called it.
    void Launch() {
        ASSERT_NE(engine::SceneManager::LoadScene("train/TrainMain"), nullptr);
        Step();
        m_gm = GameManager::Existing();
        ASSERT_NE(m_gm, nullptr);
        m_train = m_gm->GetTrain();
        ASSERT_NE(m_train, nullptr);
    }
    // Sends a single touch-down event, apart from the held state that Hold sets. The tap starts
    // the game and holding gives thrust, so a test needs both to drive.
    void Tap() { VTGameplay::TouchArea::SendInputEvent(VTGameplay::TouchArea::DOWN); }
    // Gives null if the level, its prompts or the named child is missing. Tests that dereference
    // the result rely on the prompt being there.
    engine::GameObject* Prompt(const char* name) {
        TrainLevel* level = engine::FindObjectOfType<TrainLevel>();
        engine::GameObject* prompts = level ? level->TutorialPrompts() : nullptr;
        engine::Transform* t = prompts ? prompts->transform()->Find(name) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    // Asks HasInstance first, so that looking for a screen is answered with null when there is no
    // screen manager.
    UI::Screen* Top() {
        return UI::ScreenManager::HasInstance() ? UI::ScreenManager::Instance()->GetCurrentScreen() : nullptr;
    }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(m_events.begin(), m_events.end(), name));
    }

    // Both are plain pointers taken at launch. A restart destroys the train with its level, so
    // after one the train has to be fetched again through the game manager.
    GameManager* m_gm = nullptr;
    Train* m_train = nullptr;
};

TEST_F(TrainLevelFlowTest, TheFirstTrainLevelWaitsStartsOnTheTapAndRunsTheTutorial) {
    Launch();
    EXPECT_EQ(m_gm->GetTruckController(), nullptr) << "a train level spawns no truck";
    EXPECT_EQ(m_train->CarCount(), 3);
    EXPECT_EQ(m_train->MaxFuel(), 400.0f);
    EXPECT_FALSE(m_gm->TruckIsDriving());
    EXPECT_EQ(m_gm->FuelTankLevel(), 1.0f);
    EXPECT_FLOAT_EQ(m_gm->DistanceTrainHasTravelled(), m_train->Position - m_train->CarSize * 0.5f);
    ASSERT_NE(Prompt("TouchToGo"), nullptr);

    // Thrust without the starting tap must leave the train waiting. It is released again before
    // the tap so that the run begins with nothing held and the prompt can be seen.
    Hold(true);
    Simulate(0.5f);
    EXPECT_EQ(m_train->State(), Train::TrainState::WAITING_AT_START) << "holding before the start does nothing";
    Hold(false);
    Tap();
    Step();
    EXPECT_EQ(Count("GameStarted"), 1);
    EXPECT_TRUE(m_gm->TruckIsDriving());
    // Nothing is held during this wait, so the tutorial's first prompt is still up at its end.
    Simulate(1.2f);
    EXPECT_TRUE(Prompt("TouchToGo")->activeSelf()) << "level 0 runs the tutorial";

    // The first thrust answers the prompt, which is gone two frames later.
    Hold(true);
    Step(2);
    EXPECT_FALSE(Prompt("TouchToGo")->activeSelf());
    Simulate(2.0f);
    EXPECT_GT(m_gm->DistanceTrainHasTravelled(), 60.0f);
    EXPECT_LT(m_gm->FuelTankLevel(), 1.0f);
    // The chase camera follows the locomotive.
    ChaseCam* cam = engine::FindObjectOfType<ChaseCam>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->LookAt.Get(), m_train->GetCar(0)->BodyTransform());
}

TEST_F(TrainLevelFlowTest, HeldFlatOutIntoTheBendItDerailsAndTheFailedScreenFollows) {
    Launch();
    Tap();
    Step();
    Hold(true); // never let go: the bend of the first level comes off at full speed
    ASSERT_TRUE(RunUntil([&] { return m_train->HasFallenOff(); }, 20.0f));
    // A wreck has no gauge at all, unlike a finished train, whose gauge still exists but has moved
    // off the screen.
    EXPECT_EQ(m_train->FuelGauge(), nullptr);
    // The tutorial had asked to let go; the derailment ends it and takes the prompt down.
    EXPECT_EQ(Count("TutorialReleaseNow"), 1);
    EXPECT_FALSE(Prompt("ReleaseNow")->activeSelf());
    // The camera follows the wreck without its spin: its marker keeps a fixed offset.
    ChaseCam* cam = engine::FindObjectOfType<ChaseCam>();
    // One frame lets the camera take up its new target before the target is read.
    Step();
    ASSERT_NE(cam->MoveTo.Get(), nullptr);
    EXPECT_NE(cam->MoveTo.Get(), m_train->GetCar(0)->CameraChaseTarget());
    // The marker's offset from the locomotive's body is measured now and again 30 frames, half a
    // second, later. If the marker turned with the tumbling body the offset would swing round,
    // while here it may change by less than 0.5.
    const glm::vec3 offset = cam->MoveTo->position() - m_train->GetCar(0)->BodyTransform()->position();
    Step(30);
    const glm::vec3 later = cam->MoveTo->position() - m_train->GetCar(0)->BodyTransform()->position();
    EXPECT_LT(glm::length(later - offset), 0.5f);
    // Cleared so that the loop at the end sees just what was sent from here on: no tutorial event
    // may follow the derailment.
    m_events.clear();
    // The failed screen must not open at once. It comes after a wait, which is over within the 2.2
    // seconds simulated next.
    EXPECT_EQ(dynamic_cast<LevelCompleteScreen*>(Top()), nullptr);
    Simulate(2.2f);
    auto* failed = dynamic_cast<LevelCompleteScreen*>(Top());
    ASSERT_NE(failed, nullptr);
    // The failed screen names the reason.
    engine::Transform* captions = failed->transform()->Find("Captions");
    ASSERT_NE(captions, nullptr);
    EXPECT_TRUE(captions->Find("DerailedText")->gameObject()->activeSelf());
    EXPECT_FALSE(captions->Find("FailedText")->gameObject()->activeSelf());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GameManager::TRAIN_LEVEL_KEY, 0), 0) << "a derailment does not advance";
    // rfind with position 0 matches at the start of the string alone, so it returns 0 exactly when
    // the event's name begins with "Tutorial".
    for (const auto& e : m_events) EXPECT_NE(e.rfind("Tutorial", 0), 0u) << e;
}

TEST_F(TrainLevelFlowTest, LettingGoBeforeTheBendReachesTheFinishAndAdvances) {
    Launch();
    Tap();
    Step();
    // The tutorial's advice (its areas in the shipped template): hold to 130, coast through
    // the bend, hold from 300 on.
    Hold(true);
    ASSERT_TRUE(RunUntil([&] { return m_train->DistanceTravelled() > 130.0f; }, 10.0f));
    Hold(false);
    ASSERT_TRUE(RunUntil([&] { return m_train->DistanceTravelled() > 300.0f; }, 30.0f));
    Hold(true);
    // Stops on either outcome, so a derailment fails at the next check instead of running out the
    // 30 seconds.
    ASSERT_TRUE(RunUntil([&] { return m_train->HasFinished() || m_train->HasFallenOff(); }, 30.0f));
    EXPECT_TRUE(m_train->HasFinished());
    // A finished train no longer drives: the fuel ring leaves the screen.
    EXPECT_FALSE(m_gm->TruckIsDriving());
    Step();
    // The gauge has to be read after a further frame, in which it is moved to its offscreen
    // position.
    ASSERT_NE(m_train->FuelGauge(), nullptr);
    EXPECT_EQ(m_train->FuelGauge()->GetComponent<engine::RectTransform>()->anchoredPosition(),
              m_train->FuelGauge()->OffscreenPos());
    // Trains and trucks keep their level numbers under separate keys. Finishing moves the train's
    // from 0 to 1 and must leave the truck's at 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GameManager::TRAIN_LEVEL_KEY, 0), 1)
        << "the train counts on its own progress";
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GameManager::LEVEL_KEY, 0), 0) << "the truck's level number stays";
    EXPECT_EQ(Count("FireworksEvent"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Train::TUTORIAL_SHOWN_KEY, 0), 1);
    Simulate(3.2f);
    auto* screen = dynamic_cast<LevelCompleteScreen*>(Top());
    ASSERT_NE(screen, nullptr);
    // The cargo share is part of the screen's layout, so it has to be found first and then be
    // inactive. A missing object would not show that it was hidden.
    engine::Transform* cargoShare = screen->transform()->Find("Cargo");
    ASSERT_NE(cargoShare, nullptr);
    Step();
    EXPECT_FALSE(cargoShare->gameObject()->activeSelf()) << "a train carries no cargo: no delivered share";
}

TEST_F(TrainLevelFlowTest, ContinueAfterAFailureReplaysTheLevelWithAFreshTrainAndNoLeftovers) {
    Launch();
    Tap();
    Step();
    Hold(true);
    ASSERT_TRUE(RunUntil([&] { return m_train->HasFallenOff(); }, 20.0f));
    Hold(false);
    Simulate(2.2f);
    ASSERT_NE(dynamic_cast<LevelCompleteScreen*>(Top()), nullptr);
    // Sent directly in place of pressing the button on the failed screen.
    GameplayEvents::SendRestartGameEvent();
    Simulate(0.5f);
    // From here on m_train points to the destroyed train and must not be used. The new one comes
    // from the game manager.
    Train* fresh = m_gm->GetTrain();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->State(), Train::TrainState::WAITING_AT_START);
    EXPECT_EQ(engine::FindObjectsOfType<Train>().size(), 1u) << "the wrecked train went with its level";
    EXPECT_EQ(engine::FindObjectsOfType<TrainLevel>().size(), 1u);
    EXPECT_FLOAT_EQ(m_gm->FuelTankLevel(), 1.0f);
    ChaseCam* cam = engine::FindObjectOfType<ChaseCam>();
    // Both camera targets have to move to the new locomotive. After the derailment MoveTo pointed
    // to the wreck's marker, so this also shows that the marker was given up.
    EXPECT_EQ(cam->LookAt.Get(), fresh->GetCar(0)->BodyTransform()) << "the camera follows the new train";
    EXPECT_EQ(cam->MoveTo.Get(), fresh->GetCar(0)->CameraChaseTarget());
}

TEST_F(TrainLevelFlowTest, ADerailmentWhileTheOutOfFuelWaitRunsOpensTheFailedScreenOnce) {
    // A tank for a fifth of a second of holding: the train runs dry far from the finish.
    nlohmann::json level =
        nlohmann::json::parse(std::ifstream(std::string(HAUL_ASSETS_DIR) + "/scenes/train/Train01.json"));
    // Edits a parsed copy: the field is changed on the TrainLevel component wherever it sits, and
    // the copy is registered under the scene's own path. The file on disk stays as it is.
    for (auto& object : level["objects"])
        if (object.contains("components"))
            for (auto& c : object["components"])
                if (c["type"] == "TrainLevel") c["fields"]["m_maxFuel"] = 5;
    engine::AssetDatabase::SetInMemory("scenes/train/Train01", level.dump());
    int failedScreens = 0;
    // Counts each time the level-complete screen is put up by a "replace". Looking at the top
    // screen alone could not tell one opening from two.
    GameScreenManager::SetTraceHook([&](const char* op, const std::string& screen) {
        if (std::string(op) == "replace" && screen == GameScreenManager::ScreenNames[GameScreenManager::LEVEL_COMPLETE])
            ++failedScreens;
    });
    Launch();
    Tap();
    Step();
    Hold(true);
    ASSERT_TRUE(RunUntil([&] { return m_train->IsOutOfFuel(); }, 5.0f));
    Hold(false);
    Simulate(0.5f); // the failure wait has begun
    // Gives the level a second reason to fail while the wait for the first is still running. The 4
    // seconds that follow leave time for a second screen to open if both were acted on.
    m_train->FallOff();
    Simulate(4.0f);
    // The hook refers to the local counter, so it is taken off before the counter goes out of
    // scope.
    GameScreenManager::SetTraceHook(nullptr);
    EXPECT_NE(dynamic_cast<LevelCompleteScreen*>(Top()), nullptr);
    EXPECT_EQ(failedScreens, 1);
}

TEST_F(TrainLevelFlowTest, ATrainWithAWagonBoardsTheLevelsPickupsIntoIt) {
    // The first train level given two pickups beside its track (one at the start, one halfway),
    // and a train whose tender carries an open hopper.
    nlohmann::json level =
        nlohmann::json::parse(std::ifstream(std::string(HAUL_ASSETS_DIR) + "/scenes/train/Train01.json"));
    // Two groups of one pickup each make the two pickups expected after the launch. value() with a
    // default lets objects without a name pass through the search.
    for (auto& object : level["objects"])
        if (object.value("name", "") == "Level")
            object["components"].push_back({{"type", "PickupManager"},
                                            {"fields",
                                             {{"m_pickupPrefab", {{"asset", "templates/pickups/Parcel"}}},
                                              {"m_numberOfGroups", 2},
                                              {"m_numberOfPickupsInAGroup", 1}}}});
    engine::AssetDatabase::SetInMemory("scenes/train/Train01", level.dump());
    nlohmann::json train =
        nlohmann::json::parse(std::ifstream(std::string(HAUL_ASSETS_DIR) + "/templates/train/Train.json"));
    // The hopper is hung under the tender's Body so that it moves with the car. Its box starts
    // disabled and is a trigger, and the CargoVolume finds it through the id "hopperBox".
    for (auto& car : train["root"]["children"])
        if (car.value("name", "") == "Tender")
            for (auto& part : car["children"])
                if (part.value("name", "") == "Body")
                    part["children"].push_back(nlohmann::json::parse(R"({"name": "Hopper", "position": [0, 1.5, 0],
                        "components": [
                          {"type": "BoxCollider", "id": "hopperBox", "enabled": false,
                           "fields": {"isTrigger": true, "size": [2, 1, 6]}},
                          {"type": "CargoVolume", "fields": {"m_volume": {"ref": "hopperBox"}}}]})"));
    // Has to be registered before Launch, which is when the train is made from this template.
    engine::AssetDatabase::SetInMemory("templates/train/Train", train.dump());

    Launch();
    engine::BoxCollider* hopper = m_train->CargoContainer();
    ASSERT_NE(hopper, nullptr) << "the train names its wagon's container";
    PickupManager* pickups = engine::FindObjectOfType<PickupManager>();
    ASSERT_NE(pickups, nullptr);
    ASSERT_EQ(pickups->PickupCount(), 2);
    ASSERT_EQ(pickups->ContainerVolume(), nullptr) << "a train level has no truck container to give";
    // Index 1 is the pickup halfway along the track, far enough off to be out of reach at the
    // start.
    Pickup* ahead = pickups->Pickups()[1].Get();
    ASSERT_NE(ahead, nullptr);
    Step();
    EXPECT_FALSE(ahead->Boarded()) << "out of reach at the start";

    Tap();
    Step();
    CargoManager* cargo = CargoManager::Instance();
    // Taken before the pickup boards, so that a higher count later shows that new cargo has
    // landed.
    const int listed = cargo->ListedCount();
    float reachBefore = 0.0f;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (ahead->Boarded()) return true;
            // Updated on each check until the pickup has boarded, so it ends up holding the reach
            // from the check before that. Together with the current reach it brackets the moment:
            // the earlier one had not passed the pickup's distance, the later one has. Thrust is
            // then given only while the sideways acceleration is under half the warning limit.
            reachBefore = m_train->DistanceAlongTrack() + pickups->EmbarkOffset();
            // Careful through the bends: a derailment ends the run before the pickup is reached.
            Hold(m_train->RawCentripetalAcceleration() < 0.5f * m_train->MaxWarningAcceleration());
            return false;
        },
        60.0f));
    EXPECT_EQ(ahead->JumpOnVolume(), hopper) << "into the train's own container";
    EXPECT_LE(reachBefore, ahead->Distance()) << "not before the train reached it";
    EXPECT_GT(m_train->DistanceAlongTrack() + pickups->EmbarkOffset(), ahead->Distance());

    ASSERT_TRUE(RunUntil([&] { return cargo->ListedCount() > listed; }, 3.0f)) << "it lands as cargo";
    // New cargo is added at the end of the list, so the last entry is the pickup that has just
    // landed.
    CargoItem* item = cargo->Cargos().back().Get();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->Body(), nullptr);
    // Launched at the wagon's velocity (and 0.1 down), which carries it along the track.
    const CargoVolume* wagon = hopper->GetComponent<CargoVolume>();
    ASSERT_NE(wagon, nullptr);
    EXPECT_LT(glm::distance(item->Body()->velocity(), wagon->Velocity() + glm::vec3(0.0f, -0.1f, 0.0f)), 1e-3f);
    // Guards against the comparison above passing with both velocities near zero: the wagon's own
    // velocity along its car's heading must exceed half the train's speed, so more than 10 at a
    // speed of 20.
    const glm::vec3 heading = m_train->GetCar(1)->BodyTransform()->forward();
    EXPECT_GT(glm::dot(wagon->Velocity(), heading), 0.5f * m_train->Speed());
}
