/*
 * Checks how runs turn into best scores and how a score screen shows them. ScoreManager holds the
 * current score, a best stored in PlayerPrefs and a session best, both per placement, and raises
 * static events that widgets listen to. A GAMEOVER screen closes the run when it becomes active:
 * it shows the score against the old bests, sets the tags, and leaves the score at 0 with the
 * bests updated. A run must therefore be scored before that screen is loaded or switched on. A
 * GAME screen follows changes as they come.
 */
#include <gtest/gtest.h>

#include "kit/gameplay/score/ScoreManager.h"
#include "kit/gameplay/score/ScoreWidget.h"
#include "tests/kit/gameplay/KitTestSupport.h"

using VTGameplay::ScoreManager;
using VTGameplay::ScoreWidget;

namespace {

// The count is static and outlives a test, so it is set to 0 before On is subscribed.
struct ScoreEvents {
    static inline int s_count = 0;
    static void On(int) { ++s_count; }
};

class ScoreTest : public kit_test::KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        ScoreManager::ResetForTests();
        ScoreManager::ScoreChanged.Clear();
        ScoreManager::PlacementChanged.Clear();
    }
    void TearDown() override {
        KitFixture::TearDown();
        ScoreManager::ResetForTests();
        ScoreManager::ScoreChanged.Clear();
        ScoreManager::PlacementChanged.Clear();
    }

    ScoreManager* Manager() { return ScoreManager::Instance(); }

    /// A score screen of the given kind: three texts (suffix " pts"), the two tags and one
    /// object in each disable list. Returns the widget's object, inactive when `active` is false.
    engine::GameObject* LoadScreen(const std::string& where, bool active = true) {
        // The scene text is assembled around the active flag and where, which goes between quotes
        // as it is and so must need no JSON escaping.
        return LoadScene(R"({"objects": [
          {"id": "screen", "name": "Screen", "active": )" +
                             std::string(active ? "true" : "false") + R"(,
           "components": [{"type": "Canvas"}, {"type": "ScoreWidget", "fields": {
             "m_where": ")" + where +
                             R"(", "m_suffix": " pts",
             "m_score": {"ref": "score"}, "m_bestScore": {"ref": "best"}, "m_sessionBestScore": {"ref": "session"},
             "m_bestTag": {"ref": "bestTag"}, "m_dailyBestTag": {"ref": "dailyTag"},
             "m_toDisableOnBest": [{"ref": "notBest"}], "m_toDisableOnSessionBest": [{"ref": "notSessionBest"}]}}],
           "children": [
             {"id": "score", "name": "Score", "components": [{"type": "Text"}]},
             {"id": "best", "name": "Best", "components": [{"type": "Text"}]},
             {"id": "session", "name": "Session", "components": [{"type": "Text"}]},
             {"id": "bestTag", "name": "BestTag"},
             {"id": "dailyTag", "name": "DailyTag"},
             {"id": "notBest", "name": "NotBest"},
             {"id": "notSessionBest", "name": "NotSessionBest"}]}]})",
                         "Screen");
    }
    static std::string TextOf(engine::GameObject* screen, const char* child) {
        return screen->transform()->Find(child)->gameObject()->GetComponent<engine::Text>()->text();
    }
    // Reads the child's own flag, not whether its parents are active. Like TextOf, it expects a
    // child of that name to exist.
    static bool ActiveChild(engine::GameObject* screen, const char* child) {
        return screen->transform()->Find(child)->gameObject()->activeSelf();
    }
};

} // namespace

TEST_F(ScoreTest, GameOverKeepsTheBestScoreAndTagsTheRun) {
    EXPECT_EQ(Manager()->BestScore(), 0); // fresh install
    Manager()->AddScore(10);

    engine::GameObject* screen = LoadScreen("GAMEOVER");
    m_world->Step();
    // 10 beats both the stored best and the session best of 0; in that case the best tag is shown
    // without the daily tag, and the objects in both disable lists are switched off.
    EXPECT_TRUE(ActiveChild(screen, "BestTag"));
    EXPECT_FALSE(ActiveChild(screen, "DailyTag"));
    EXPECT_FALSE(ActiveChild(screen, "NotBest"));
    EXPECT_FALSE(ActiveChild(screen, "NotSessionBest")); // 10 > session best 0
    // The texts show the run against the bests from before it.
    EXPECT_EQ(TextOf(screen, "Score"), "10 pts");
    EXPECT_EQ(TextOf(screen, "Best"), "0 pts");
    EXPECT_EQ(TextOf(screen, "Session"), "0 pts");
    ASSERT_EQ(m_audio->CountOf(kit_test::RecordingAudio::NEW_RECORD), 1);
    const auto& played = m_audio->played.back();
    EXPECT_EQ(played.channel, 2);
    EXPECT_EQ(played.delay, 0u);
    EXPECT_TRUE(played.force);
    EXPECT_FALSE(played.looping);
    EXPECT_EQ(played.pitch, 1.0f);
    // The default of -1 tells a key that was never written from a stored 0. The key must be
    // spelled just as the manager reads it: the next test stores 50 under it and gets 50 back as
    // the best.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("bestScoreDetaulf", -1), 10);
    EXPECT_EQ(Manager()->Score(), 0);
    EXPECT_EQ(Manager()->BestSessionScore(), 10);

    // A second run of 8 in the same session beats neither best.
    Manager()->AddScore(8);
    // Going inactive and active again makes the widget evaluate the new run, with no world step in
    // between. 8 is now compared with the 10 left by the first run.
    screen->SetActive(false);
    screen->SetActive(true);
    EXPECT_FALSE(ActiveChild(screen, "BestTag"));
    EXPECT_FALSE(ActiveChild(screen, "DailyTag"));
    EXPECT_TRUE(ActiveChild(screen, "NotBest"));
    EXPECT_TRUE(ActiveChild(screen, "NotSessionBest"));
    EXPECT_EQ(TextOf(screen, "Score"), "8 pts");
    EXPECT_EQ(TextOf(screen, "Best"), "10 pts");
    EXPECT_EQ(m_audio->CountOf(kit_test::RecordingAudio::NEW_RECORD), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("bestScoreDetaulf", -1), 10);
}

TEST_F(ScoreTest, SessionBestBelowTheStoredBestShowsTheDailyTag) {
    engine::PlayerPrefs::SetInt("bestScoreDetaulf", 50); // an earlier session's best
    Manager()->AddScore(20);
    engine::GameObject* screen = LoadScreen("GAMEOVER");
    m_world->Step();
    // 20 beats the session best of 0 but not the stored 50, so the daily tag appears without the
    // best tag or the record sound.
    EXPECT_FALSE(ActiveChild(screen, "BestTag"));
    EXPECT_TRUE(ActiveChild(screen, "DailyTag"));
    EXPECT_FALSE(ActiveChild(screen, "NotSessionBest"));
    EXPECT_EQ(m_audio->CountOf(kit_test::RecordingAudio::NEW_RECORD), 0);
    EXPECT_EQ(Manager()->BestScore(), 50);
    EXPECT_EQ(Manager()->BestSessionScore(), 20);
}

TEST_F(ScoreTest, GameWidgetFollowsTheScoreAndPlacementsKeepSeparateTables) {
    engine::GameObject* screen = LoadScreen("GAME");
    m_world->Step();
    EXPECT_EQ(TextOf(screen, "Score"), "0 pts");
    ScoreEvents::s_count = 0;
    ScoreManager::ScoreChanged.Subscribe(&ScoreEvents::On);
    Manager()->AddScore(3);
    Manager()->AddScore(4);
    EXPECT_EQ(TextOf(screen, "Score"), "7 pts");
    Manager()->SetScore(7); // unchanged: no event
    EXPECT_EQ(ScoreEvents::s_count, 2);
    Manager()->UpdateScores();
    EXPECT_EQ(Manager()->GetBestScore(), 7);

    Manager()->ChangePlacement("Hard");
    EXPECT_EQ(Manager()->BestScore(), 0);
    EXPECT_EQ(TextOf(screen, "Best"), "0 pts"); // the widget re-read on the switch
    EXPECT_EQ(Manager()->GetBestScore(ScoreManager::DEFAULT), 7);
    Manager()->AddScore(2);
    Manager()->UpdateScores();
    // A stored 2 shows that the earlier 7 was no longer in the current score, or this would be 9.
    // The placement name ends the key: Hard gives bestScoreHard.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("bestScoreHard", -1), 2);
    Manager()->ChangePlacement(ScoreManager::DEFAULT);
    EXPECT_EQ(Manager()->BestScore(), 7);
    EXPECT_EQ(Manager()->BestSessionScore(), 7); // session bests are kept per placement
    ScoreManager::ScoreChanged.Unsubscribe(&ScoreEvents::On);
}

TEST_F(ScoreTest, DestroyedWidgetStopsListening) {
    engine::GameObject* screen = LoadScreen("GAME");
    m_world->Step();
    // SetUp cleared the event, so this one listener is the widget.
    EXPECT_EQ(ScoreManager::ScoreChanged.Count(), 1u);
    engine::Destroy(screen);
    m_world->Step();
    // Both events are static and outlive the screen, so a destroyed widget that stayed subscribed
    // would be called on the next score change.
    EXPECT_EQ(ScoreManager::ScoreChanged.Count(), 0u);
    EXPECT_EQ(ScoreManager::PlacementChanged.Count(), 0u);
    Manager()->AddScore(1); // nothing left to reach
}
