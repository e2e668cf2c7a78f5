// Train levels met between truck levels in the main game: one after every fourth truck level
// won, on the train's own saved progress, the truck's level number left as it was.
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/session/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/ScenarioManager.h"
#include "game/train/Train.h"
#include "game/train/TrainLevel.h"
#include "game/ui/StartScreen.h"
#include "kit/gameplay/input/TouchArea.h"
#include "tests/game/ui/ScreensFixture.h"

using engine::PlayerPrefs;

namespace {
std::string Scenario() { return ScenarioManager::Instance()->CurrentScenario(); }
} // namespace

TEST_F(ScreensTest, WinningEveryFourthTruckLevelPutsATrainLevelNext) {
    struct Case {
        int levelBefore;
        bool trainDue;
    };
    for (const Case c : {Case{0, false}, Case{2, false}, Case{3, true}, Case{4, false}, Case{7, true}}) {
        SCOPED_TRACE(c.levelBefore);
        TearDown();
        SetUp();
        PlayerPrefs::SetInt(GameManager::LEVEL_KEY, c.levelBefore);
        Launch();
        ASSERT_FALSE(Gm()->IsPlayingTrainLevel());
        Gm()->AdvanceToNextLevel();
        EXPECT_EQ(PlayerPrefs::GetInt(GameManager::LEVEL_KEY, 0), c.levelBefore + 1);
        EXPECT_EQ(Gm()->TrainLevelIsDue(), c.trainDue);
    }
}

TEST_F(ScreensTest, ADueTrainLevelPlaysOnTheTrainsOwnProgressAndTheTruckGoesOnWhereItWas) {
    // A saved game from before train levels were met (no train keys) goes on with its truck level.
    PlayerPrefs::SetInt(GameManager::LEVEL_KEY, 4);
    Launch();
    EXPECT_EQ(Scenario(), "Level05");
    TearDown();
    SetUp();

    PlayerPrefs::SetInt(GameManager::LEVEL_KEY, 4);
    PlayerPrefs::SetInt(GameManager::TRAIN_DUE_KEY, 1);
    Launch();
    EXPECT_EQ(Scenario(), "train/Train01");
    ASSERT_TRUE(Gm()->IsPlayingTrainLevel());
    ASSERT_NE(Gm()->GetTrain(), nullptr);
    EXPECT_EQ(Gm()->GetTruckController(), nullptr);
    Step();
    auto* start = TopScreenAs<StartScreen>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->LevelLabel(), "TRAIN 1");

    // Lost: the same train level again.
    GameplayEvents::SendRestartGameEvent();
    Simulate(0.5f);
    EXPECT_EQ(Scenario(), "train/Train01");

    // Won: the train's progress moves on, the truck's stays, and the next level is the truck's.
    Gm()->AdvanceToNextLevel();
    EXPECT_EQ(PlayerPrefs::GetInt(GameManager::TRAIN_LEVEL_KEY, 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(GameManager::LEVEL_KEY, 0), 4);
    EXPECT_FALSE(Gm()->TrainLevelIsDue());
    GameplayEvents::SendRestartGameEvent();
    Simulate(0.5f);
    EXPECT_EQ(Scenario(), "Level05");
    EXPECT_FALSE(Gm()->IsPlayingTrainLevel());
    EXPECT_NE(Gm()->GetTruckController(), nullptr);
    EXPECT_EQ(Gm()->GetTrain(), nullptr);
}

TEST_F(ScreensTest, TheFirstTrainLevelAPlayerMeetsRunsTheTutorial) {
    struct Case {
        int trainLevel;
        const char* scene;
        bool tutorial;
    };
    for (const Case c :
         {Case{0, "train/Train01", true}, Case{1, "train/Train02", false}, Case{3, "train/Train01", false}}) {
        SCOPED_TRACE(c.trainLevel);
        TearDown();
        SetUp();
        PlayerPrefs::SetInt(GameManager::LEVEL_KEY, 8);
        PlayerPrefs::SetInt(GameManager::TRAIN_DUE_KEY, 1);
        PlayerPrefs::SetInt(GameManager::TRAIN_LEVEL_KEY, c.trainLevel);
        Launch();
        EXPECT_EQ(Scenario(), c.scene) << "the train levels in turn";
        m_eventLog.clear();
        VTGameplay::TouchArea::SendInputEvent(VTGameplay::TouchArea::DOWN);
        Simulate(1.3f);
        EXPECT_EQ(CountOf("GameStarted"), 1);
        EXPECT_EQ(CountOf("TutorialShowTouchToTurn"), c.tutorial ? 1 : 0);
    }
}

TEST_F(ScreensTest, EachLevelOfTheRunningOrderHasAReportIndexOfItsOwn) {
    // Level 4 won puts the first train level next; the truck's number stays at 4 through it.
    PlayerPrefs::SetInt(GameManager::LEVEL_KEY, 3);
    Launch();
    auto next = [&](const char* expected) {
        Gm()->AdvanceToNextLevel();
        GameplayEvents::SendRestartGameEvent();
        Simulate(0.5f);
        EXPECT_EQ(Scenario(), expected);
    };
    next("train/Train01");
    GameplayEvents::SendRestartGameEvent(); // lost: the same level again, on the same index
    Simulate(0.5f);
    next("Level05");
    std::vector<std::pair<std::string, int>> seen;
    for (const LevelReport& r : Gm()->LevelReports()) seen.emplace_back(r.sceneName, r.levelIndex);
    const std::vector<std::pair<std::string, int>> expected = {{"Level04", 3},
                                                               {"train/Train01", 4},
                                                               {"train/Train01", 4},
                                                               {"Level05", 5}};
    EXPECT_EQ(seen, expected);
}
