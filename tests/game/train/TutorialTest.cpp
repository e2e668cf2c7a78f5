#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Transform.h"
#include "engine/scene/GameObject.h"
#include "game/flow/GameplayEvents.h"
#include "game/ui/Tutorial.h"
#include "tests/game/train/TrainFixture.h"
#include "tests/game/train/TrainTestAccess.h"

using Access = TrainTestAccess;
using Events = std::vector<std::string>;

namespace {
const std::string CLEAR = "TutorialClearAll";
const std::string TOUCH = "TutorialShowTouchToTurn";
const std::string KEEP = "TutorialKeepHolding";
const std::string RELEASE = "TutorialReleaseNow";
} // namespace

class TutorialSequenceTest : public TrainTest {
protected:
    /// Puts the front car at x, standing: the tutorial reads only the place and the hold.
    void At(float x) { PlaceTrain(m_train, x, 0.0f); }
    /// Steps `frames` frames with the screen held or not, the train standing at x; returns the
    /// tutorial events sent meanwhile.
    Events Run(int frames, bool held, float x) {
        m_events.clear();
        Hold(held);
        for (int i = 0; i < frames; ++i) {
            At(x);
            Step();
        }
        Events out;
        for (const auto& e : m_events)
            if (e.rfind("Tutorial", 0) == 0) out.push_back(e);
        return out;
    }

    void SetUp() override {
        TrainTest::SetUp();
        m_train = SpawnTrain(MakeStraight(900.0f));
        ASSERT_NE(m_train, nullptr);
        StartDriving();
        Access::StartTutorial(*m_train);
        a1 = Access::EndOfArea1(*m_train);
        a2 = Access::StartOfArea2(*m_train);
        a3 = Access::EndOfArea2(*m_train);
        ASSERT_LT(50.0f, a1);
        ASSERT_LT(a1 + 60.0f, a2);
        ASSERT_LT(a2 + 100.0f, a3);
    }

    Train* m_train = nullptr;
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f; // the template's areas: first ends, second starts, ends
};

TEST_F(TutorialSequenceTest, PromptsTouchKeepHoldingReleaseAndTouchAgainThroughTheAreas) {
    EXPECT_EQ(Run(50, false, 40.0f), Events{}) << "a second's wait first";
    EXPECT_EQ(Run(15, false, 40.0f), Events{TOUCH});
    EXPECT_EQ(Run(1, true, 40.0f), (Events{CLEAR, CLEAR})) << "held: cleared, and the first area starts held";
    EXPECT_EQ(Run(3, true, 50.0f), (Events{CLEAR, CLEAR, CLEAR})) << "cleared every frame it is held";
    EXPECT_EQ(Run(4, false, a1 - 20.0f), (Events{CLEAR, KEEP})) << "let go in the first area: keep holding, once";
    EXPECT_EQ(Run(1, true, a1 - 10.0f), Events{CLEAR});

    // Past the first area still held: the coasting zone asks to let go, once.
    EXPECT_EQ(Run(1, true, a1 + 5.0f), (Events{CLEAR, CLEAR, RELEASE}));
    EXPECT_EQ(Run(5, true, a1 + 30.0f), Events{});
    EXPECT_EQ(Run(1, false, a1 + 40.0f), Events{CLEAR});
    EXPECT_EQ(Run(10, false, a2 - 10.0f), Events{}) << "coasting in silence";

    // The second area: touch to go, then keep holding to its end.
    EXPECT_EQ(Run(1, false, a2 + 10.0f), Events{TOUCH});
    EXPECT_EQ(Run(5, false, a2 + 20.0f), Events{}) << "waits for the hold";
    EXPECT_EQ(Run(2, true, a2 + 30.0f), (Events{CLEAR, CLEAR}));
    EXPECT_EQ(Run(3, false, a2 + 80.0f), (Events{CLEAR, KEEP}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Train::TUTORIAL_SHOWN_KEY, 0), 0);
    EXPECT_EQ(Run(1, false, a3 + 10.0f), Events{CLEAR}) << "past the second area: cleared and done";
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Train::TUTORIAL_SHOWN_KEY, 0), 1);
    EXPECT_EQ(Run(20, false, a3 + 50.0f), Events{});
    EXPECT_EQ(Run(5, true, a3 + 50.0f), Events{});
}

TEST_F(TutorialSequenceTest, AnEmptyTankEndsTheSecondArea) {
    Run(65, false, 40.0f);
    Run(1, true, 40.0f);
    Run(1, false, a1 + 30.0f); // let go at once past the first area: no release prompt
    ASSERT_EQ(Run(1, false, a2 + 10.0f), Events{TOUCH});
    Run(1, true, a2 + 20.0f);
    Access::SetFuel(*m_train, 0.0f);
    EXPECT_EQ(Run(1, false, a2 + 30.0f), Events{CLEAR});
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Train::TUTORIAL_SHOWN_KEY, 0), 1);
}

/// The shipped prompts template, switched by the events: each show only its own, clear all three.
class TutorialPromptsTest : public TrainTest {
protected:
    void SetUp() override {
        TrainTest::SetUp();
        engine::GameObject* root =
            engine::Instantiate(engine::AssetDatabase::LoadTemplate("templates/train/TutorialPrompts"));
        ASSERT_NE(root, nullptr);
        m_tutorial = root->GetComponent<Tutorial>();
        ASSERT_NE(m_tutorial, nullptr);
        const char* names[] = {"TouchToGo", "KeepHolding", "ReleaseNow"};
        for (int i = 0; i < 3; ++i) {
            engine::Transform* t = root->transform()->Find(names[i]);
            ASSERT_NE(t, nullptr) << names[i];
            m_prompts[i] = t->gameObject();
        }
        GameplayEvents::SendTutorialShowTouchToGoEvent(); // before it first runs: not seen
        Step();
    }
    std::vector<bool> States() const {
        return {m_prompts[0]->activeSelf(), m_prompts[1]->activeSelf(), m_prompts[2]->activeSelf()};
    }

    engine::GameObject* m_prompts[3] = {};
    Tutorial* m_tutorial = nullptr;
};

TEST_F(TutorialPromptsTest, EachEventSwitchesItsPromptsAndLeavesTheOthers) {
    using S = std::vector<bool>;
    EXPECT_EQ(States(), (S{false, false, false})) << "all off until the first event";
    struct Case {
        void (*send)();
        S after;
    } cases[] = {
        {GameplayEvents::SendTutorialClearAllEvent, {false, false, false}}, // clear with all off: no change
        {GameplayEvents::SendTutorialShowTouchToGoEvent, {true, false, false}},
        {GameplayEvents::SendTutorialShowTouchToGoEvent, {true, false, false}}, // twice: still on
        {GameplayEvents::SendTutorialKeepHoldingEvent, {true, true, false}},    // the others stay as they are
        {GameplayEvents::SendTutorialReleaseNowEvent, {true, true, true}},
        {GameplayEvents::SendTutorialClearAllEvent, {false, false, false}},
        {GameplayEvents::SendTutorialReleaseNowEvent, {false, false, true}},
        {GameplayEvents::SendTutorialReleaseNowEvent, {false, false, true}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        c.send();
        EXPECT_EQ(States(), c.after);
    }
}

TEST_F(TutorialPromptsTest, AfterItIsDestroyedTheEventsReachNoHandlerOfIt) {
    GameplayEvents::SendTutorialKeepHoldingEvent();
    ASSERT_EQ(States(), (std::vector<bool>{false, true, false}));
    engine::Destroy(m_tutorial);
    Step(); // destruction completes at the end of the frame
    GameplayEvents::SendTutorialClearAllEvent();
    GameplayEvents::SendTutorialShowTouchToGoEvent();
    GameplayEvents::SendTutorialReleaseNowEvent();
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
}
