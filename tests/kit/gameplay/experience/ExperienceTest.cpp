/*
 * Checks how experience points turn into levels, progress and rewards, first on the bare component
 * and then through the manager and the widget in a loaded scene. XP given to the manager may raise
 * the level, is saved if asked, and is announced through static events that the widget and the
 * recording handlers follow. A level is a zero-based row of the table, whose columns are the
 * target to leave that row and its reward. The manager's instance and events are static, so each
 * test must start and end with them cleared.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kit/gameplay/experience/ExpData.h"
#include "kit/gameplay/experience/Experience.h"
#include "kit/gameplay/experience/ExperienceManager.h"
#include "kit/gameplay/experience/ExperienceWidget.h"
#include "tests/kit/gameplay/KitTestSupport.h"

using VTGameplay::ExpData;
using VTGameplay::Experience;
using VTGameplay::ExperienceManager;

namespace {

// Handlers that record what the manager announces. They are subscribed as plain functions without
// an object, so the records are static and shared between tests; SetUp empties them.
struct Events {
    static inline std::vector<std::pair<int, int>> s_levelUps;
    static inline std::vector<float> s_progress;
    static void OnLevelUp(int level, int reward) { s_levelUps.emplace_back(level, reward); }
    static void OnXP(float v) { s_progress.push_back(v); }
};

class ExperienceTest : public kit_test::KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        ExperienceManager::ResetForTests();
        // Subscriptions live in static events and would otherwise carry over, so they are dropped
        // both before and after each test.
        ExperienceManager::XPChanged.Clear();
        ExperienceManager::LevelUp.Clear();
        Events::s_levelUps.clear();
        Events::s_progress.clear();
        // Targets 100, 250, 500 with rewards 10, 20, 30.
        m_table.levelData = {{100, 10}, {250, 20}, {500, 30}};
    }
    void TearDown() override {
        // The base class ends the world first; the manager's static state is reset once its
        // objects are gone.
        KitFixture::TearDown();
        ExperienceManager::ResetForTests();
        ExperienceManager::XPChanged.Clear();
        ExperienceManager::LevelUp.Clear();
    }

    // Builds a component outside any manager. The table is passed by address and stays owned by
    // the fixture. Init takes the level first, then the XP.
    Experience* MakeExperience(bool cumulative) {
        auto* xp = engine::GameObject::Create("XP")->AddComponent<Experience>();
        xp->SetXPData(&m_table);
        xp->SetAccumulativeXP(cumulative);
        xp->Init(0, 0);
        return xp;
    }

    ExpData m_table;
};

} // namespace

TEST_F(ExperienceTest, LevelBoundariesWithAndWithoutCumulativeXP) {
    Experience* cumulative = MakeExperience(true);
    EXPECT_FALSE(cumulative->GiveXP(99));
    EXPECT_TRUE(cumulative->GiveXP(21)); // 120: level 1
    EXPECT_EQ(cumulative->Level(), 1);
    // Cumulative targets count from zero XP, so level 1 runs from 100 to 250: (120 - 100) / 150.
    // The reward below is that of the current row, 1, not of the row just left.
    EXPECT_FLOAT_EQ(cumulative->CurrentXPNormalized(), 20.0f / 150.0f);
    EXPECT_EQ(cumulative->GetReward(), 20);

    Experience* resetting = MakeExperience(false);
    EXPECT_TRUE(resetting->GiveXP(120));
    // Without accumulation the 100 spent on the level is taken off and 20 remain. Progress is then
    // measured against the whole next target: 20 / 250 = 0.08.
    EXPECT_EQ(resetting->CurrentXP(), 20);
    EXPECT_FLOAT_EQ(resetting->CurrentXPNormalized(), 0.08f);

    // Exactly at a target counts as reached.
    Experience* exact = MakeExperience(true);
    EXPECT_TRUE(exact->GiveXP(100));
    EXPECT_FLOAT_EQ(exact->CurrentXPNormalized(), 0.0f);
}

TEST_F(ExperienceTest, OneLevelPerCallAndTheLastLevelHolds) {
    Experience* xp = MakeExperience(true);
    EXPECT_TRUE(xp->GiveXP(1000));
    EXPECT_EQ(xp->Level(), 1); // only one level, though 1000 covers them all
    // Giving nothing still compares the stored 1000 with the current target of 250, so a surplus
    // is worked off one level per call.
    EXPECT_TRUE(xp->GiveXP(0));
    EXPECT_EQ(xp->Level(), 2);
    // The last row has nowhere to go: no more level-ups, the bar reads full.
    EXPECT_FALSE(xp->GiveXP(0));
    EXPECT_FALSE(xp->GiveXP(50));
    EXPECT_EQ(xp->Level(), 2);
    // MaxLevel is the number of rows, so the highest level that can be reached is one less.
    EXPECT_EQ(xp->MaxLevel(), 3);
    EXPECT_FLOAT_EQ(xp->CurrentXPNormalized(), 1.0f);
    EXPECT_EQ(xp->GetReward(), 30);
}

TEST_F(ExperienceTest, SavedStateOutsideTheTableAndNoTable) {
    Experience* xp = MakeExperience(true);
    xp->Init(7, 40); // a level beyond the table (older content, damaged store)
    // Init limits the level to the rows of the table, 0 to 2 here, so later lookups stay in range.
    EXPECT_EQ(xp->Level(), 2);
    xp->Init(-3, 0);
    EXPECT_EQ(xp->Level(), 0);

    auto* bare = engine::GameObject::Create("Bare")->AddComponent<Experience>();
    EXPECT_EQ(bare->MaxLevel(), 0);
    EXPECT_FALSE(bare->GiveXP(10));
    EXPECT_EQ(bare->GetReward(), 0);
    // Without a table only the range is required: a bar fed with this value must stay drawable.
    EXPECT_GE(bare->CurrentXPNormalized(), 0.0f);
    EXPECT_LE(bare->CurrentXPNormalized(), 1.0f);
}

namespace {

// An experience object with the table as a data asset; the manager saves between boots as asked.
std::string ExperienceScene(bool save) {
    return std::string(R"({"objects": [
      {"name": "Experience", "components": [
        {"type": "Experience", "fields": {"m_xpData": {"asset": "data/TestXP"}}},
        {"type": "ExperienceManager", "fields": {"m_saveBetweenBoots": )") +
           (save ? "true" : "false") + R"(}}]},
      {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [{"type": "ExperienceWidget", "fields": {
           "m_levelText": {"ref": "level"}, "m_nextLevelText": {"ref": "next"}, "m_progressImage": {"ref": "fill"},
           "m_prefix": "Level", "m_suffix": "!", "m_valueDelay": 0.03125}}],
         "children": [
           {"id": "level", "name": "LevelText", "components": [{"type": "Text"}]},
           {"id": "next", "name": "NextText", "components": [{"type": "Text"}]},
           {"id": "fill", "name": "Fill", "components": [{"type": "Image"}]}]}]}]})";
}

} // namespace

TEST_F(ExperienceTest, ManagerAnnouncesSavesBetweenBootsAndTheWidgetFollows) {
    engine::AssetDatabase::SetInMemory("data/TestXP", R"({"type": "ExpData", "fields": {"levelData": [
        {"nextLevelXP": 100, "reward": 10}, {"nextLevelXP": 250, "reward": 20}, {"nextLevelXP": 500, "reward": 30}]}})");
    // Table, stored values and handlers are all in place before the scene loads, because the
    // manager reads the store while starting up.
    engine::PlayerPrefs::SetInt(ExperienceManager::CURRENT_LEVEL, 1);
    engine::PlayerPrefs::SetInt(ExperienceManager::CURRENT_XP, 175);
    ExperienceManager::LevelUp.Subscribe(&Events::OnLevelUp);
    ExperienceManager::XPChanged.Subscribe(&Events::OnXP);

    engine::GameObject* bar = LoadScene(ExperienceScene(true), "Bar");
    ASSERT_NE(bar, nullptr);
    ExperienceManager* manager = ExperienceManager::Instance();
    EXPECT_EQ(manager->Level(), 1); // read back from the store
    EXPECT_EQ(manager->CurrentXP(), 175);
    auto* widget = bar->GetComponent<VTGameplay::ExperienceWidget>();
    auto text = [&](const char* name) {
        return bar->transform()->Find(name)->gameObject()->GetComponent<engine::Text>()->text();
    };
    auto* fill = bar->transform()->Find("Fill")->gameObject()->GetComponent<engine::Image>();
    // The labels count from one: level 1 shows as 2, with the next level as 3.
    EXPECT_EQ(text("LevelText"), "Level 2 !");
    EXPECT_EQ(text("NextText"), "Level 3 !");
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f); // (175 - 100) / 150, shown at once

    manager->GiveXP(45); // 220: 0.8 of level 1
    // (220 - 100) / 150 = 0.8. The event carries normalised progress, not the XP amount.
    EXPECT_EQ(Events::s_progress.back(), 0.8f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(ExperienceManager::CURRENT_XP, 0), 220);
    // The fill eases up from the old value: a quarter of the way each tick, at least a step.
    std::vector<float> shown;
    // Twelve frames bound the loop. Comparing with != works because the easing finishes exactly on
    // the target instead of creeping towards it.
    for (int i = 0; i < 12 && widget->ShownValue() != 0.8f; ++i) {
        m_world->Step();
        shown.push_back(fill->fillAmount());
    }
    ASSERT_GE(shown.size(), 3u);
    // The gap from 0.5 to 0.8 is 0.3, and the first tick covers a quarter of it: 0.575.
    EXPECT_NEAR(shown[0], 0.5f + 0.3f / 4, 1e-5f);
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]);
    EXPECT_FLOAT_EQ(shown.back(), 0.8f);

    manager->GiveXP(30); // 250: level 2
    ASSERT_EQ(Events::s_levelUps.size(), 1u);
    // The event carries the new level and the reward of that new row, 30, not the 20 of the row
    // just completed.
    EXPECT_EQ(Events::s_levelUps[0], std::make_pair(2, 30));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(ExperienceManager::CURRENT_LEVEL, 0), 2);
    EXPECT_EQ(text("LevelText"), "Level 3 !");
    // The level-up re-read the bar at once; the XP event after it asks for no change.
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0f);
    // Progress in the new row is (250 - 250) / 250 = 0. The target is checked as well as the shown
    // value, so no easing back up is pending.
    EXPECT_FLOAT_EQ(widget->TargetValue(), 0.0f);
}

TEST_F(ExperienceTest, WithoutSavingTheStoreIsNeitherReadNorWritten) {
    engine::AssetDatabase::SetInMemory("data/TestXP", R"({"type": "ExpData", "fields": {"levelData": [
        {"nextLevelXP": 100, "reward": 10}, {"nextLevelXP": 250, "reward": 20}]}})");
    engine::PlayerPrefs::SetInt(ExperienceManager::CURRENT_LEVEL, 1);
    LoadScene(ExperienceScene(false), "Bar");
    ExperienceManager* manager = ExperienceManager::Instance();
    // The store holds level 1, yet the manager starts at 0 because saving is off.
    EXPECT_EQ(manager->Level(), 0);
    manager->GiveXP(120);
    EXPECT_EQ(manager->Level(), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(ExperienceManager::CURRENT_LEVEL, -1), 1); // untouched
    // This key was not set beforehand, so its absence shows that giving 120 XP did not write the
    // amount.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(ExperienceManager::CURRENT_XP));
}
