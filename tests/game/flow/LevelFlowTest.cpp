/*
 * Plays the game from launch through driving, winning, failing, emptying the cargo, restarting and
 * moving on, and checks what each step leaves behind. A test first puts its saved number and
 * in-memory assets in place, because Launch() starts the game from them, and then taps, holds or
 * sends gameplay events while simulated time runs. Results are read from the truck's state, the
 * screen on top, the saved level number, GameManager's level reports and the fixture's records of
 * events and screen changes. The saved number counts from 0, while labels and scene names count
 * from 1: a saved 1 is "LEVEL 2" in Level02.
 */
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Application.h"
#include "engine/scene/Scene.h"
#include "game/economy/UpgradeManager.h"
#include "game/session/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Level.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/Track.h"
#include "game/ui/EmptyTruckScreen.h"
#include "game/ui/GameScreen.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/StartScreen.h"
#include "game/vehicles/TruckController.h"
#include "savedata/SimpleBank.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

using State = TruckController::TruckState;
using engine::PlayerPrefs;

// Screen changes are recorded as a verb and one of these paths, such as "push " + START. The text
// has to match the prefab path in use, because a stale path would still satisfy the checks that
// expect a count of 0.
const std::string START = "Prefabs/battle screens/Screens/StartScreen";
const std::string GAMEPLAY = "Prefabs/Screens/GameScreen";
const std::string COMPLETE = "Prefabs/battle screens/Screens/LevelCompleteScreen";
const std::string EMPTY = "Prefabs/battle screens/Screens/EmptyTruckScreen";

// Adds the usual ways to bring a level to its start, its finish or an empty tank. The two helpers
// that return a screen can only use EXPECT, since ASSERT needs a void function, so after a timeout
// they may return null and the caller checks the pointer before using it.
class LevelFlowTest : public FlowTest {
protected:
    // Reads the shipped file from disk and not through AssetDatabase, so overrides set in memory
    // are not seen. A missing or malformed file makes parse() throw, which fails the test.
    static nlohmann::json ReadAsset(const std::string& assetPath) {
        std::ifstream in(std::string(HAUL_ASSETS_DIR) + "/" + assetPath + ".json");
        return nlohmann::json::parse(in);
    }
    /// Launch, press start, and let the start screen hand over to the gameplay screen (when its
    /// leaving animation is over).
    void StartDriving() {
        Launch();
        Tap();
        EXPECT_TRUE(RunUntil([&] { return TopScreenAs<GameScreen>() != nullptr; }, 2.0f));
    }
    /// Holds until the truck has passed the finish, then lets go and waits for the
    /// level-complete screen.
    LevelCompleteScreen* DriveToTheFinish() {
        Hold(true);
        // The truck is looked up again on each poll and tested for null, because a level change
        // replaces it.
        EXPECT_TRUE(RunUntil([&] { return TruckCtl() && TruckCtl()->HasFinished(); }, 60.0f));
        Hold(false);
        EXPECT_TRUE(RunUntil([&] { return TopScreenAs<LevelCompleteScreen>() != nullptr; }, 15.0f));
        return TopScreenAs<LevelCompleteScreen>();
    }
    /// Burns the tank at once so the truck coasts to a stop short of the finish; waits for the
    /// failed level-complete screen.
    LevelCompleteScreen* RunOutOfFuel() {
        Hold(true);
        Step(3);
        EXPECT_TRUE(RunUntil([&] { return TruckCtl() && TruckCtl()->IsOutOfFuel(); }, 60.0f));
        Hold(false);
        // The long limit covers the coasting after the tank is empty as well as the wait before
        // the failed screen appears.
        EXPECT_TRUE(RunUntil([&] { return TopScreenAs<LevelCompleteScreen>() != nullptr; }, 60.0f));
        return TopScreenAs<LevelCompleteScreen>();
    }
    /// The first level with a truck whose own tank holds a third of a second of thrust.
    void UseTinyTank() {
        // The template inherits the shipped truck and changes two fields. Both overrides must be
        // set before Launch(), which loads Level01, and they stay in place when the level is
        // reloaded.
        engine::AssetDatabase::SetInMemory("templates/TestTinyTank", R"({"root": {"template": "templates/Truck",
            "overrides": {"Truck": {"m_numTrailers": 0}, "truckController": {"m_maxFuel": 8}}}})");
        nlohmann::json level = ReadAsset("scenes/Level01");
        for (auto& object : level["objects"]) {
            // Indexing a missing key on a non-const json object inserts a null, which would then
            // be written into the dumped scene, so objects without components are skipped first.
            if (!object.contains("components")) continue;
            for (auto& component : object["components"])
                if (component["type"] == "Level")
                    component["fields"]["m_truckType"] = {{"asset", "templates/TestTinyTank"}};
        }
        engine::AssetDatabase::SetInMemory("scenes/Level01", level.dump());
    }
    // Empty when no level was loaded through the ScenarioManager, as with m_loadScenarios off.
    std::string Current() { return ScenarioManager::Instance()->CurrentScenario(); }
};

TEST_F(LevelFlowTest, FirstLaunchLoadsTheFirstLevelAndPushesTheStartScreenTwice) {
    Launch();
    ASSERT_NE(Gm(), nullptr);
    EXPECT_EQ(Current(), "Level01");
    EXPECT_EQ(CountOf(m_screens, "push " + START), 2);
    EXPECT_EQ(UI::ScreenManager::Instance()->GetScreenStackCount(), 2);
    ASSERT_NE(TopScreenAs<StartScreen>(), nullptr);
    EXPECT_EQ(TopScreenAs<StartScreen>()->LevelLabel(), "LEVEL 1");
    ASSERT_NE(TruckCtl(), nullptr);
    EXPECT_EQ(TruckCtl()->State(), State::WAITING_AT_START);
    // The truck starts 50 units along the spline, not at 0.
    EXPECT_FLOAT_EQ(TruckCtl()->DistanceAlongSpline(), 50.0f);
    EXPECT_EQ(Gm()->LevelReports().size(), 1u);
}

TEST_F(LevelFlowTest, HoldingBeforeTheStartDoesNothing) {
    Launch();
    Hold(true);
    Simulate(2.0f);
    ASSERT_NE(TruckCtl(), nullptr);
    EXPECT_EQ(TruckCtl()->State(), State::WAITING_AT_START);
    EXPECT_FLOAT_EQ(TruckCtl()->DistanceAlongSpline(), 50.0f);
    EXPECT_FLOAT_EQ(TruckCtl()->Speed(), 0.0f);
    // The tank still reads 1.0, so two seconds of holding used no fuel.
    EXPECT_FLOAT_EQ(Gm()->FuelTankLevel(), 1.0f);
    EXPECT_EQ(CountOf(m_events, "GameStarted"), 0);
}

TEST_F(LevelFlowTest, FirstPressStartsOnceAndTheGameplayScreenTakesOver) {
    Launch();
    // Drops what was logged during launch, so that only the two taps below can add to the count.
    m_world->ClearLog();
    Tap();
    Tap();
    EXPECT_EQ(m_world->LogCount("press down"), 1);
    EXPECT_EQ(CountOf(m_events, "GameStarted"), 1);
    EXPECT_EQ(TruckCtl()->State(), State::DRIVING);
    EXPECT_TRUE(RunUntil([&] { return TopScreenAs<GameScreen>() != nullptr; }, 2.0f));
    EXPECT_EQ(CountOf(m_screens, "replace " + GAMEPLAY), 1);
}

TEST_F(LevelFlowTest, SuccessSavesTheNextLevelAtOnceAndContinueLoadsIt) {
    StartDriving();
    Hold(true);
    ASSERT_TRUE(RunUntil([&] { return TruckCtl()->HasFinished(); }, 60.0f));
    // Saved the moment the finish is passed, before any screen or continue.
    EXPECT_EQ(PlayerPrefs::GetInt(GameManager::LEVEL_KEY, 0), 1);
    EXPECT_EQ(CountOf(m_events, "LevelComplete"), 1);
    EXPECT_EQ(CountOf(m_events, "CrossedFinishLine"), 1);
    Hold(false);
    ASSERT_TRUE(RunUntil([&] { return TopScreenAs<LevelCompleteScreen>() != nullptr; }, 15.0f));
    LevelCompleteScreen* screen = TopScreenAs<LevelCompleteScreen>();
    EXPECT_EQ(screen->Status(), LevelCompleteScreen::LEVEL_COMPLETE);
    EXPECT_GT(screen->FinalAmount(), 0);
    const LevelReport& report = Gm()->LevelReports().at(0);
    EXPECT_EQ(report.outcome, "complete");
    EXPECT_EQ(report.sceneName, "Level01");
    EXPECT_GT(report.distance, report.finishPos);

    // Leaving the screen takes two presses: the first jumps to the end of the count, the second
    // pays and restarts. The amount is read between them, while the screen is still the current
    // one.
    screen->OnContinuePressed(); // the first tap completes the earnings count
    int64_t earnt = screen->MoneyEarnt();
    EXPECT_EQ(earnt, screen->FinalAmount());
    // With the records cleared, the first event left is the first one the second press sends.
    ClearRecords();
    screen->OnContinuePressed();
    EXPECT_EQ(m_events.front(), "RestartedGame");
    EXPECT_EQ(VTGameplay::SimpleBank::Instance()->Money(), earnt);
    // The same amount has to appear in three places: on the screen, in the bank and in the first
    // level's report.
    EXPECT_EQ(Gm()->LevelReports().at(0).coinsPaid, earnt);
    Step();
    EXPECT_EQ(Current(), "Level02");
    ASSERT_NE(TopScreenAs<StartScreen>(), nullptr);
    EXPECT_EQ(TopScreenAs<StartScreen>()->LevelLabel(), "LEVEL 2");
    EXPECT_EQ(TruckCtl()->State(), State::WAITING_AT_START);
    EXPECT_EQ(Gm()->LevelReports().size(), 2u);
}

TEST_F(LevelFlowTest, FailureShowsTheFailedScreenLaterAndContinueReplaysTheSameLevel) {
    UseTinyTank();
    StartDriving();
    LevelCompleteScreen* screen = RunOutOfFuel();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Status(), LevelCompleteScreen::LEVEL_FAIL);
    // A failed level does not advance the saved number: it stays 0 here, where the success test
    // reads 1 at the finish.
    EXPECT_EQ(PlayerPrefs::GetInt(GameManager::LEVEL_KEY, 0), 0);
    EXPECT_EQ(Gm()->LevelReports().back().outcome, "fail");
    EXPECT_EQ(TruckCtl()->State(), State::STOPPED);

    // Ends the earnings count directly, so the single press below already continues.
    screen->CompleteSequence();
    ClearRecords();
    screen->OnContinuePressed();
    Step();
    EXPECT_EQ(Current(), "Level01");
    EXPECT_NE(TopScreenAs<StartScreen>(), nullptr);
    EXPECT_EQ(CountOf(m_events, "GameStarted"), 0);
}

TEST_F(LevelFlowTest, EmptyContainerStopsTheTruckAndItsRestartGoesStraightIntoDriving) {
    StartDriving();
    Hold(true);
    Simulate(1.0f);
    GameplayEvents::SendContainerIsEmptyEvent();
    // No frame runs between the event and this check: the screen change and the stop happen inside
    // the send.
    ASSERT_NE(TopScreenAs<EmptyTruckScreen>(), nullptr);
    EXPECT_EQ(CountOf(m_screens, "replace " + EMPTY), 1);
    EXPECT_EQ(TruckCtl()->State(), State::STOPPED);
    EXPECT_EQ(Gm()->LevelReports().back().outcome, "empty");
    // Let go before restarting, so that the driving seen below comes from the restart and not from
    // a press still held.
    Hold(false);

    // Launch alone pushed the start screen twice and the first tap sent GameStarted, so the counts
    // below would be wrong without this.
    ClearRecords();
    TopScreenAs<EmptyTruckScreen>()->RestartLevel();
    Step();
    EXPECT_EQ(Current(), "Level01");
    EXPECT_EQ(CountOf(m_screens, "push " + START), 0);
    EXPECT_EQ(CountOf(m_screens, "replace " + GAMEPLAY), 1);
    EXPECT_EQ(CountOf(m_events, "GameStarted"), 1);
    EXPECT_EQ(TruckCtl()->State(), State::DRIVING);
}

TEST_F(LevelFlowTest, AContainerEmptyingWhileTheOutOfFuelWaitRunsKeepsTheEmptyTruckScreen) {
    UseTinyTank();
    StartDriving();
    Hold(true);
    ASSERT_TRUE(RunUntil([&] { return TruckCtl()->IsOutOfFuel(); }, 10.0f));
    Hold(false);
    Simulate(0.5f); // far from the finish and slow: the two-second failure wait has begun
    ASSERT_EQ(TopScreenAs<LevelCompleteScreen>(), nullptr);
    GameplayEvents::SendContainerIsEmptyEvent();
    ASSERT_NE(TopScreenAs<EmptyTruckScreen>(), nullptr);
    // Together with the half second above this makes 3.5 seconds, well past the two-second wait,
    // so a failure still pending would have shown its screen by now.
    Simulate(3.0f);
    EXPECT_NE(TopScreenAs<EmptyTruckScreen>(), nullptr) << "the failed screen must not replace it";
    EXPECT_EQ(CountOf(m_screens, "replace " + COMPLETE), 0);
    EXPECT_EQ(Gm()->LevelReports().back().outcome, "empty");
    EXPECT_EQ(TruckCtl()->State(), State::STOPPED);
}

// A restart from the empty-truck screen also changes later restarts: the failure that follows
// skips the start screen, whereas a failure in a level begun from the start screen brings it back.
TEST_F(LevelFlowTest, FailureAfterAnEmptyRestartAlsoRestartsStraightIntoDriving) {
    UseTinyTank();
    StartDriving();
    GameplayEvents::SendContainerIsEmptyEvent();
    TopScreenAs<EmptyTruckScreen>()->RestartLevel();
    Step();
    LevelCompleteScreen* screen = RunOutOfFuel();
    ASSERT_NE(screen, nullptr);
    screen->CompleteSequence();
    ClearRecords();
    screen->OnContinuePressed();
    Step();
    EXPECT_EQ(CountOf(m_screens, "push " + START), 0);
    EXPECT_EQ(CountOf(m_events, "GameStarted"), 1);
}

TEST_F(LevelFlowTest, RestartReplacesTheTruckAndTheTrackOfTheLevel) {
    Launch();
    Track* firstTrack = Track::Instance();
    TruckController* firstTruck = TruckCtl();
    GameplayEvents::SendRestartGameEvent();
    // The old level scene is still there until the end of the frame, but its track no longer
    // counts: the reloaded scene's track took over when it was created.
    ASSERT_NE(firstTrack->gameObject(), nullptr);
    EXPECT_NE(Track::Instance(), firstTrack);
    EXPECT_TRUE(Track::Instance()->gameObject()->scene()->isLoaded());
    Step();
    // The old scene is gone after the frame, so firstTrack and firstTruck are only compared as
    // addresses from here on and must not be dereferenced.
    EXPECT_NE(Track::Instance(), firstTrack);
    EXPECT_EQ(Track::Instance()->gameObject()->scene()->name(), "Level01");
    EXPECT_NE(TruckCtl(), firstTruck);
    // Exactly one of each shows that the old level was removed and the reload did not add a second
    // copy.
    EXPECT_EQ(engine::FindObjectsOfType<TruckController>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<Track>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<Level>().size(), 1u);
}

TEST_F(LevelFlowTest, SavedLevelNumberPicksTheSceneAndPastTheListTheLastFifteenCycle) {
    PlayerPrefs::SetInt(GameManager::LEVEL_KEY, 20); // the list holds 20 names: index 20 is entry 5
    Launch();
    EXPECT_EQ(Current(), "Level06");
    // The label follows the saved number and not the scene: 20 + 1 gives 21, although Level06 is
    // being played.
    EXPECT_EQ(TopScreenAs<StartScreen>()->LevelLabel(), "LEVEL 21");
}

TEST_F(LevelFlowTest, QuickFinishEarnsTheTimeBonusAndDoublesThePay) {
    StartDriving(); // the shipped limits are generous: a held drive beats them
    LevelCompleteScreen* screen = DriveToTheFinish();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Gm()->GotTimeBonus());
    // The margin of 0.05 seconds carries the count past its end but stops before the bonus
    // doubling, which the next 1.1 seconds cover.
    Simulate(screen->SequenceTiming().countSeconds + 0.05f); // counted up to the amount at open
    int64_t shown = screen->MoneyEarnt();
    Simulate(1.1f);
    EXPECT_EQ(screen->MoneyEarnt(), shown * 2);
    EXPECT_EQ(screen->FinalAmount(), shown * 2);
}

TEST_F(LevelFlowTest, NothingOfAWonLevelsPlayReachesTheNextLevel) {
    StartDriving();
    LevelCompleteScreen* screen = DriveToTheFinish();
    ASSERT_NE(screen, nullptr);
    // Stars are settled some time after the finish, so the test waits for the final number before
    // copying it.
    ASSERT_TRUE(RunUntil([&] { return Gm()->LevelStarsFinal(); }, 10.0f));
    ASSERT_TRUE(Gm()->GotTimeBonus());
    // Copied now because the manager's own count returns to 0 with the next level; the copy is
    // compared with the old report at the end.
    const int stars = Gm()->LevelStarsEarned();
    screen->OnContinuePressed();
    screen->OnContinuePressed();
    Step();
    ASSERT_EQ(Current(), "Level02");
    // The new level's session starts clean: no bonus, stars or outcome of the last one.
    EXPECT_FALSE(Gm()->GotTimeBonus());
    EXPECT_EQ(Gm()->LevelStarsEarned(), 0);
    EXPECT_FALSE(Gm()->LevelStarsFinal());
    EXPECT_EQ(Gm()->Session().CurrentLevel(), Gm()->CurrentLevel());
    EXPECT_EQ(Gm()->GetVehicle(), TruckCtl());
    ASSERT_EQ(Gm()->LevelReports().size(), 2u);
    EXPECT_TRUE(Gm()->LevelReports().back().outcome.empty());
    // The last level's line keeps what it recorded.
    EXPECT_EQ(Gm()->LevelReports().front().outcome, "complete");
    EXPECT_EQ(Gm()->LevelReports().front().stars, stars);
}

TEST_F(LevelFlowTest, PowerUpgradeDuringALevelKeepsThePowerTheTruckWasSpawnedWith) {
    Launch();
    float power = TruckCtl()->Power();
    // Without this, two powers of 0 would compare equal and prove nothing.
    ASSERT_GT(power, 0.0f);
    GameplayEvents::SendUpgraded(UpgradeManager::POWER, 7);
    EXPECT_FLOAT_EQ(TruckCtl()->Power(), power);
}

TEST_F(LevelFlowTest, WithoutScenarioLoadingALevelAlreadyPresentRegistersItself) {
    nlohmann::json main = ReadAsset("scenes/Main");
    for (auto& object : main["objects"]) {
        if (!object.contains("components")) continue;
        for (auto& component : object["components"])
            if (component["type"] == "GameManager") component["fields"]["m_loadScenarios"] = false;
    }
    engine::AssetDatabase::SetInMemory("scenes/Main", main.dump());
    Launch();
    EXPECT_EQ(Current(), "");
    // With loading off, launch brings in no level, so the one report counted below can only come
    // from the scene the test loads itself.
    EXPECT_EQ(engine::SceneManager::GetSceneByName("Level01"), nullptr);
    ASSERT_NE(engine::SceneManager::LoadScene("Level03", engine::LoadSceneMode::Additive), nullptr);
    Step();
    ASSERT_EQ(Gm()->LevelReports().size(), 1u);
    EXPECT_EQ(Gm()->LevelReports()[0].sceneName, "Level03");
    ASSERT_NE(TruckCtl(), nullptr);
    // A restart asks for the level by number, which is off: the level stays as it is.
    GameplayEvents::SendRestartGameEvent();
    Step();
    EXPECT_NE(engine::SceneManager::GetSceneByName("Level03"), nullptr);
    // The restart leaves no current truck even though the Level03 scene stays loaded.
    EXPECT_EQ(TruckCtl(), nullptr);
}

TEST_F(LevelFlowTest, EveryListedLevelLoadsRegistersAndLaysItsTrack) {
    Launch();
    for (const std::string& name : ScenarioManager::Instance()->ScenarioNames()) {
        SCOPED_TRACE(name);
        size_t before = Gm()->LevelReports().size();
        // Loads by name, so the saved level number plays no part in which scene comes up.
        Gm()->LoadNewLevel(name);
        Step();
        ASSERT_EQ(Gm()->LevelReports().size(), before + 1);
        EXPECT_EQ(Gm()->LevelReports().back().sceneName, name);
        Track* track = Track::Instance();
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->gameObject()->scene()->name(), name);
        // With the truck starting at 50, this leaves more than 250 units to drive in each level.
        EXPECT_GT(track->FinishPos(), 300.0f);
        EXPECT_NE(track->CargoBin(), nullptr);
        // Instantiated templates carry the "(Clone)" suffix, and the track must hold them under
        // its own transform.
        for (const char* piece : {"StartLine(Clone)", "FinishLine(Clone)", "Station(Clone)", "BufferStop(Clone)"})
            EXPECT_NE(track->transform()->Find(piece), nullptr) << piece;
        ASSERT_NE(TruckCtl(), nullptr);
        EXPECT_FLOAT_EQ(TruckCtl()->DistanceAlongSpline(), 50.0f);
    }
}

} // namespace

TEST_F(LevelFlowTest, ALevelSceneThatBreaksAfterTheStartIsLoggedAndSkipped) {
    // Sound at start-up, broken when its turn comes: the game goes on with the next level.
    struct Case {
        const char* name;
        std::string level02;
        const char* logged; // names the file or the scene
    };
    nlohmann::json noVehicle = ReadAsset("scenes/Level02");
    for (auto& object : noVehicle["objects"])
        if (object.contains("components"))
            for (auto& component : object["components"])
                if (component["type"] == "Level") component["fields"]["m_truckType"] = nullptr;
    // Copied after the truck was set to null, so the two scenes differ only in m_truckType.
    nlohmann::json crateTruck = noVehicle;
    for (auto& object : crateTruck["objects"])
        if (object.contains("components"))
            for (auto& component : object["components"])
                if (component["type"] == "Level")
                    component["fields"]["m_truckType"] = {{"asset", "templates/cargo/CrateLarge"}};
    // The first two texts fail while the scene is being read, and the log names the file. The last
    // two are well-formed scenes refused by the level check, and the log names the scene and the
    // field.
    const Case cases[] = {
        {"malformed JSON", "{\"objects\": [", "Level02.json"},
        {"unknown component", R"({"objects": [{"components": [{"type": "NoSuchThing"}]}]})", "Level02.json"},
        {"no truck and no train", noVehicle.dump(),
         "Level scene 'Level02' cannot be played: m_truckType: a level needs a truck template"},
        {"a cargo crate as the truck", crateTruck.dump(),
         "Level scene 'Level02' cannot be played: m_truckType: template 'templates/cargo/CrateLarge' has no Truck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh game. The order keeps the calls paired: this TearDown() closes
        // the SetUp() made before the test body or by the previous case, and the last SetUp() is
        // closed by the framework after the body.
        TearDown();
        SetUp();
        // Saved number 1 selects Level02, the broken scene. Skipping it saves 2, which selects
        // Level03.
        PlayerPrefs::SetInt(GameManager::LEVEL_KEY, 1);
        engine::AssetDatabase::SetInMemory("scenes/Level02", c.level02);
        Launch();
        Step();
        EXPECT_TRUE(m_world->LogContains(c.logged));
        EXPECT_TRUE(m_world->LogContains("Skipping level 2 ('Level02')"));
        EXPECT_EQ(Current(), "Level03");
        EXPECT_EQ(PlayerPrefs::GetInt(GameManager::LEVEL_KEY, 0), 2) << "saved as played";
        ASSERT_NE(TruckCtl(), nullptr);
        EXPECT_NE(TopScreenAs<StartScreen>(), nullptr);
    }
}

TEST_F(LevelFlowTest, NoLoadableLevelSceneQuitsWithAFailure) {
    // A lone brace is unfinished JSON, so neither scene can be read.
    for (const char* name : {"Level01", "Level02"})
        engine::AssetDatabase::SetInMemory(std::string("scenes/") + name, "{");
    nlohmann::json main = ReadAsset("scenes/Main");
    bool listed = false;
    for (auto& object : main["objects"])
        if (object.contains("components"))
            for (auto& component : object["components"])
                if (component["type"] == "ScenarioManager") {
                    // The list is cut to the two broken scenes; with the shipped list, skipping
                    // would reach a level that loads.
                    component["fields"]["m_scenarioNames"] = nlohmann::json::array({"Level01", "Level02"});
                    listed = true;
                }
    // If Main had no ScenarioManager to edit, the full list would stay in use and the checks below
    // would fail for an unrelated reason.
    ASSERT_TRUE(listed);
    engine::AssetDatabase::SetInMemory("scenes/Main", main.dump());
    Launch();
    EXPECT_TRUE(m_world->LogContains("No level scene could be loaded: quitting"));
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_EQ(engine::Application::exitCode(), GameManager::NO_PLAYABLE_LEVEL_EXIT_CODE);
}
