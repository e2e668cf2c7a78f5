/*
 * Runs the whole game headless and presses the developer panel's buttons the way a player would,
 * then checks which level and truck result. The fixture starts the world and sets the panel
 * switch; a test may still change the switch or the scene assets, but only before Launch loads the
 * main scene. Presses go through the scene's own button objects, and their effect is read back
 * from the scenario and game managers after some frames have run. A second fixture builds on the
 * first to run the kit's showcase scene, and resets the kit's static state around each test.
 */
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/debug/CheatButtons.h"
#include "game/session/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Level.h"
#include "game/flow/ScenarioManager.h"
#include "game/vehicles/TruckController.h"
#include "kit/gameplay/experience/ExperienceManager.h"
#include "kit/gameplay/ranking/Ranking.h"
#include "kit/gameplay/resources/ResourcesManager.h"
#include "kit/gameplay/score/ScoreManager.h"
#include "kit/gameplay/input/TouchArea.h"
#include "tests/support/game/GameFixtureBase.h"
#include "tests/support/game/GameStatics.h"

namespace {

/// The real game, headless, from the shipped main scene, with the developer switch on (unless a
/// test turns it off before launching) and an empty preferences store.
class CheatButtonsTest : public haul::test::GameFixtureBase {
protected:
    void SetUp() override {
        StartGameWorld();
        CheatButtons::SetDeveloperPanelEnabled(true);
    }
    // The switch is static and outlives the world, so it is turned off again for whatever test
    // runs next in this process.
    void TearDown() override {
        EndGameWorld();
        CheatButtons::SetDeveloperPanelEnabled(false);
    }

    void Launch() {
        ASSERT_NE(engine::SceneManager::LoadScene("Main"), nullptr);
        Step();
    }
    engine::GameObject* Panel() {
        // The flag makes the search include inactive objects, which the test of the hidden panel
        // relies on to find it at all.
        CheatButtons* cheats = engine::FindObjectOfType<CheatButtons>(true);
        return cheats ? cheats->gameObject() : nullptr;
    }
    engine::GameObject* Jumps() { return Panel()->transform()->Find("Jumps")->gameObject(); }
    // Finds the button by its name under the parent; a missing one fails the test with that name
    // instead of dereferencing null. ASSERT_NE is why this returns void.
    void Press(engine::Transform* parent, const std::string& name) {
        engine::Transform* t = parent->Find(name);
        ASSERT_NE(t, nullptr) << name;
        t->gameObject()->GetComponent<engine::Button>()->Press();
    }
    void PressToggle() { Press(Panel()->transform(), "Toggle"); }
    // Buttons are numbered from 1, so PressJump(3) presses "Cheat3".
    void PressJump(int n) { Press(Jumps()->transform(), "Cheat" + std::to_string(n)); }

    GameManager* Gm() { return GameManager::Instance(); }
    std::string Current() { return ScenarioManager::Instance()->CurrentScenario(); }
    /// Steps until the level scene `name` has registered its level and the truck stands in it.
    bool RunUntilLevel(const std::string& name) {
        // All the conditions are needed: during a change the scenario name, the registered level
        // and the truck need not switch in the same frame. Comparing the level's scene name keeps
        // the previous level from passing as the new one. The result is false if the limit runs
        // out first.
        return RunUntil(
            [&] {
                Level* level = Gm()->CurrentLevel();
                return Current() == name && level && level->gameObject()->scene()->name() == name &&
                       Gm()->GetTruckController();
            },
            3.0f);
    }
    /// The main scene with the game manager told not to load level scenes itself.
    void UseMainWithoutScenarios() {
        // Edits the shipped scene in memory and registers it under the same asset name, so the
        // file stays untouched. Must be called before Launch, which loads that name.
        std::ifstream in(std::string(HAUL_ASSETS_DIR) + "/scenes/Main.json");
        nlohmann::json main = nlohmann::json::parse(in);
        for (auto& object : main["objects"]) {
            // Looking up a missing key with [] would add a null "components" entry to the object,
            // and it would end up in the dumped scene.
            if (!object.contains("components")) continue;
            for (auto& component : object["components"])
                if (component["type"] == "GameManager") component["fields"]["m_loadScenarios"] = false;
        }
        engine::AssetDatabase::SetInMemory("scenes/Main", main.dump());
    }
};

} // namespace

TEST_F(CheatButtonsTest, JumpLoadsTheNamedLevelAndTheSavedNumberStays) {
    Launch();
    ASSERT_TRUE(RunUntilLevel("Level01"));
    EXPECT_TRUE(Panel()->activeInHierarchy());
    EXPECT_FALSE(Jumps()->activeSelf()); // the row starts hidden
    PressToggle();
    EXPECT_TRUE(Jumps()->activeSelf());

    // A Ref turns false once its object is destroyed, so it can be tested safely after the jump,
    // where a raw pointer would dangle.
    engine::Ref<TruckController> before(Gm()->GetTruckController());
    PressJump(3); // the third button: Level09 in the shipped content
    Step();
    EXPECT_FALSE(before); // the old truck is gone at once
    ASSERT_TRUE(RunUntilLevel("Level09"));
    EXPECT_NE(Gm()->GetTruckController(), before.Get());
    EXPECT_EQ(Gm()->LevelNum(), 0);
    // The preferences start empty, so a key found here could only have been written during this
    // run. A jump must not count as saved progress.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(GameManager::LEVEL_KEY));

    // The next restart goes back to the scene of the saved level number.
    GameplayEvents::SendRestartGameEvent();
    ASSERT_TRUE(RunUntilLevel("Level01"));
    EXPECT_EQ(Gm()->LevelNum(), 0);

    PressToggle();
    EXPECT_FALSE(Jumps()->activeSelf());
}

TEST_F(CheatButtonsTest, JumpDuringDrivingReplacesTheTruck) {
    Launch();
    ASSERT_TRUE(RunUntilLevel("Level01"));
    VTGameplay::TouchArea::SendInputEvent(VTGameplay::TouchArea::DOWN); // start the level
    engine::Input::SetHeld(engine::InputChannel::Scripted, true);
    // The truck is tested for null in each frame, since the condition may be asked while there is
    // none.
    ASSERT_TRUE(RunUntil([&] { return Gm()->GetTruckController() && Gm()->GetTruckController()->IsMoving(); }, 3.0f));
    Simulate(0.5f);
    engine::Ref<TruckController> driving(Gm()->GetTruckController());
    PressToggle();
    PressJump(2); // Level05
    Step();
    EXPECT_FALSE(driving);
    // Let go before the new level is awaited, so the held input does not set the new truck moving
    // and upset the last check.
    engine::Input::SetHeld(engine::InputChannel::Scripted, false);
    ASSERT_TRUE(RunUntilLevel("Level05"));
    EXPECT_FALSE(Gm()->GetTruckController()->IsMoving()); // the new truck waits at the start
}

TEST_F(CheatButtonsTest, JumpLoadsEvenWhenTheGameManagerLoadsNoScenarios) {
    UseMainWithoutScenarios();
    Launch();
    // Several frames in which a level would have started loading if the changed setting were
    // ignored.
    Step(5);
    EXPECT_EQ(Current(), "");
    PressToggle();
    PressJump(6); // Level20
    ASSERT_TRUE(RunUntilLevel("Level20"));
    EXPECT_EQ(Gm()->LevelNum(), 0);
}

TEST_F(CheatButtonsTest, ButtonWithoutASceneOnlySaysSo) {
    // A scene with nothing but the panel component and a list of two entries, so button 6 points
    // past the end of the list.
    engine::AssetDatabase::SetInMemory("scenes/CheatOnly", R"({"objects": [
        {"name": "Panel", "components": [{"type": "CheatButtons", "fields": {"m_cheatButtonScenes": ["", "Level02"]}}]}]})");
    ASSERT_NE(engine::SceneManager::LoadScene("CheatOnly"), nullptr);
    auto* cheats = engine::Runtime::Get().Find("Panel")->GetComponent<CheatButtons>();
    // Drops what loading the scene has logged, so the messages found below come from the three
    // calls.
    m_world->ClearLog();
    cheats->Cheat1();        // an empty entry
    cheats->Cheat6();        // no entry at all
    cheats->ToggleButtons(); // no panel set: nothing to switch
    EXPECT_TRUE(m_world->LogContains("Cheat button 1 has no level scene"));
    EXPECT_TRUE(m_world->LogContains("Cheat button 6 has no level scene"));
}

TEST_F(CheatButtonsTest, HiddenWithoutTheDeveloperSwitch) {
    // SetUp has already turned the switch on; this takes effect because the main scene is not
    // loaded yet.
    CheatButtons::SetDeveloperPanelEnabled(false);
    Launch();
    ASSERT_TRUE(RunUntilLevel("Level01"));
    engine::GameObject* panel = Panel();
    ASSERT_NE(panel, nullptr);
    // The panel still exists but is inactive, and activeInHierarchy also covers the case where a
    // parent is what hides it.
    EXPECT_FALSE(panel->activeInHierarchy());
}

namespace {

/// The kit's single instances and shared lists are not part of the game's reset.
class KitShowcaseTest : public CheatButtonsTest {
protected:
    // Besides the instances, the static events are cleared, so that no handler subscribed by an
    // earlier test is called during a later one.
    static void ResetKit() {
        VTGameplay::ScoreManager::ResetForTests();
        VTGameplay::ExperienceManager::ResetForTests();
        VTGameplay::ResourcesManager::ResetForTests();
        VTGameplay::Ranking::ResetForTests();
        VTGameplay::Ranking::Clear();
        VTGameplay::ScoreManager::ScoreChanged.Clear();
        VTGameplay::ScoreManager::PlacementChanged.Clear();
        VTGameplay::ExperienceManager::XPChanged.Clear();
        VTGameplay::ExperienceManager::LevelUp.Clear();
        VTGameplay::ResourcesManager::ResourceValueChanged.Clear();
        VTGameplay::Ranking::RankingChanged.Clear();
    }
    void SetUp() override {
        CheatButtonsTest::SetUp();
        ResetKit();
    }
    void TearDown() override {
        // The world ends first, so anything its objects still do to the kit while being torn down
        // is wiped by the reset that follows.
        CheatButtonsTest::TearDown();
        ResetKit();
    }
};

} // namespace

TEST_F(KitShowcaseTest, FeedsEveryWidget) {
    ASSERT_NE(engine::SceneManager::LoadScene("kit/KitShowcase"), nullptr);
    // The ticks, clock and counters checked below depend on this length of time; changing it means
    // working the expected values out again.
    Simulate(3.5f);
    // Returns a readable marker for an absent object, so that a comparison with an exact text
    // fails and names the problem instead of crashing.
    auto text = [](const char* name) {
        engine::GameObject* go = engine::Runtime::Get().Find(name);
        return go ? go->GetComponent<engine::Text>()->text() : std::string("<missing>");
    };
    EXPECT_NE(text("score"), "0");
    EXPECT_EQ(VTGameplay::ResourcesManager::Instance()->GetResource("gems"), 3750); // three ticks
    // The widget trails the real value of 3750, so only the thousands are compared; any number
    // shown from 3,000 to 3,999 passes.
    EXPECT_EQ(text("gems").substr(0, 2), "3,");                                     // counting up to it
    EXPECT_EQ(text("clock"), "00:26");
    // 105 XP passes the first target of 100, which makes level 2. The trailing space is part of
    // the widget's text.
    EXPECT_EQ(text("level"), "LEVEL 2 "); // 105 XP of a first target of 100
    EXPECT_EQ(text("message"), "Deliver the cargo, <b>beat</b> the best!");
    EXPECT_FALSE(text("rowName0").empty());
}
