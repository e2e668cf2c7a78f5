/*
 * Exercises the small gameplay helpers of the kit: object pool, typewriter text, timer, palettes,
 * range mapping, parent lookup, start-up services and timed destruction. Most tests build objects
 * in the fixture's world, advance it frame by frame and compare what the components show or
 * report; the formatting and mapping tests call static functions and need no world. Some services
 * keep static state, so the tests that touch them reset it themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "kit/gameplay/analytics/Analytics.h"
#include "kit/gameplay/analytics/AnalyticsSdk.h"
#include "kit/gameplay/components/Chunk.h"
#include "kit/gameplay/utils/GameObjectExtensions.h"
#include "kit/gameplay/components/KillMePlease.h"
#include "kit/gameplay/utils/MathHelper.h"
#include "kit/gameplay/utils/Pool.h"
#include "kit/gameplay/components/SimplePaletteManager.h"
#include "kit/gameplay/components/SimplePaletteScriptable.h"
#include "kit/gameplay/analytics/SocialSdk.h"
#include "kit/gameplay/components/TextWriter.h"
#include "kit/gameplay/components/TimerWidget.h"
#include "tests/kit/gameplay/KitTestSupport.h"

using VTGameplay::Pool;
using VTGameplay::TextWriter;
using VTGameplay::TimerWidget;

namespace {

class KitUtilities : public kit_test::KitFixture {};

/// Pooled objects carry a registered kit component (copies carry registered types only).
using Bullet = VTGameplay::Chunk;

} // namespace

TEST_F(KitUtilities, FixedPoolRunsOutAndReusesReturnedElements) {
    auto* model = engine::GameObject::Create("Bullet")->AddComponent<Bullet>();
    auto* idle = engine::GameObject::Create("Idle");
    // Arguments are growth allowed, template, initial count and idle parent. The two copies are
    // made at once, inactive, under the idle parent.
    Pool pool(false, model, 2, idle->transform());
    EXPECT_EQ(pool.IdleCount(), 2u);
    for (engine::Transform* child : idle->transform()->children()) {
        EXPECT_EQ(child->gameObject()->name(), "Bullet"); // the template's name, no copy suffix
        EXPECT_FALSE(child->gameObject()->activeSelf());
    }
    auto* holder = engine::GameObject::Create("Holder");
    Bullet* first = pool.GetElement<Bullet>(holder->transform());
    Bullet* second = pool.GetElement<Bullet>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(first->transform()->parent(), holder->transform());
    // Asked for without a parent, an element is activated but stays under the idle parent, so
    // being a child of it does not mean being free.
    EXPECT_EQ(second->transform()->parent(), idle->transform());
    EXPECT_EQ(pool.GetElement<Bullet>(), nullptr); // a third: none left, no growth

    pool.ReturnElement(first);
    pool.ReturnElement(first); // twice: still one entry
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_EQ(first->transform()->parent(), idle->transform());
    // Only one element was handed back, so the first request yields it and the second finds
    // nothing. Had the double return stored it twice, two users would share one object.
    EXPECT_EQ(pool.GetElement<Bullet>(), first);
    EXPECT_EQ(pool.GetElement<Bullet>(), nullptr);
}

TEST_F(KitUtilities, DynamicPoolGrowsAndClearLeavesElementsInUse) {
    auto* model = engine::GameObject::Create("Coin")->AddComponent<Bullet>();
    auto* idle = engine::GameObject::Create("Idle");
    // Starts with a single copy, so the second request can only be met by growing.
    Pool pool(true, model, 1, idle->transform());
    Bullet* a = pool.GetElement<Bullet>();
    Bullet* b = pool.GetElement<Bullet>(); // grown
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->gameObject()->name(), "Coin");
    pool.ReturnElement(b);
    // The element made by growth joins the idle list like the initial one; a is still out, so the
    // count is 1, not 2.
    EXPECT_EQ(pool.IdleCount(), 1u);
    pool.Clear();
    // A step is run so that destruction requested by Clear has taken effect before the elements
    // are looked at.
    m_world->Step();
    EXPECT_EQ(pool.IdleCount(), 0u);
    EXPECT_FALSE(b->gameObject() && !b->IsDestroying() && b->gameObject()->activeInHierarchy());
    EXPECT_TRUE(a->gameObject()->activeSelf()); // in use: untouched
    // An idle element destroyed elsewhere just leaves the pool.
    pool.ReturnElement(a);
    // After Clear, a is the only idle element. With it destroyed, the pool has to skip the dead
    // entry and make a new copy rather than hand out a stale one.
    engine::Destroy(a->gameObject());
    m_world->Step();
    EXPECT_NE(pool.GetElement<Bullet>(), nullptr); // a fresh copy
}

namespace {

// Types a message to its end and returns the distinct texts shown, in order. The first entry is
// read right after SetText, before any frame, so the first letter or tag run must appear at once.
// Frames without a change add nothing. The caller must set *done to false beforehand, or the loop
// ends immediately; 64 frames is the limit if the callback does not come.
std::vector<std::string> TypeAll(haul::test::HeadlessWorld& world, TextWriter* writer, engine::Text* text,
                                 const std::string& message, bool* done) {
    writer->SetText(message, [done] { *done = true; });
    std::vector<std::string> steps{text->text()};
    for (int i = 0; i < 64 && !*done; ++i) {
        world.Step();
        if (steps.back() != text->text()) steps.push_back(text->text());
    }
    return steps;
}

} // namespace

TEST_F(KitUtilities, TypewriterShowsShortTagRunsAtOnceAndTalksEverySecondLetter) {
    engine::Text* text = MakeText("Line");
    auto* writer = text->gameObject()->AddComponent<TextWriter>(); // finds the text on its object
    // A pause of one frame lets each step of the world reveal at most one new piece, so no
    // intermediate text is missed.
    writer->SetLetterPause(DT);
    bool done = false;
    auto steps = TypeAll(*m_world, writer, text, "<b>Hi</b> yo", &done);
    EXPECT_TRUE(done);
    // The run "<b>Hi</b>" counts as one step, then the space, y and o follow: four steps.
    EXPECT_EQ(steps, (std::vector<std::string>{"<b>Hi</b>", "<b>Hi</b> ", "<b>Hi</b> y", "<b>Hi</b> yo"}));
    EXPECT_EQ(m_audio->CountOf(kit_test::RecordingAudio::TALK), 2); // 4 steps: every second one

    // Without rich text the tag is typed character by character.
    text->SetSupportRichText(false);
    done = false;
    steps = TypeAll(*m_world, writer, text, "<b>x</b>", &done);
    EXPECT_EQ(steps.front(), "<");
    // Three characters for the opening tag, one for x and four for the closing tag make eight
    // steps.
    EXPECT_EQ(steps.size(), 8u);
    // A longer tag is typed character by character too; multi-byte letters arrive whole.
    text->SetSupportRichText(true);
    done = false;
    steps = TypeAll(*m_world, writer, text, "<color=red>é</color>", &done);
    EXPECT_EQ(steps[0], "<");
    // "<color=red>" has 11 characters and fills steps 0 to 10, so step 11 adds the accented
    // letter. It takes two bytes in UTF-8; typing by byte would show half a letter here.
    EXPECT_EQ(steps[11], "<color=red>é");
}

TEST_F(KitUtilities, TypewriterFinishAndClear) {
    engine::Text* text = MakeText("Line");
    auto* writer = text->gameObject()->AddComponent<TextWriter>();
    writer->SetLetterPause(DT);
    bool called = false;
    writer->SetText("Hello", [&] { called = true; });
    m_world->Step();
    writer->FinishMessage();
    EXPECT_EQ(text->text(), "Hello");
    // Ten more frames would be enough for the remaining letters, so an unchanged text shows that
    // typing stopped and does not overwrite the finished line.
    m_world->Step(10);
    EXPECT_EQ(text->text(), "Hello");
    EXPECT_FALSE(called); // finishing early does not call back
    writer->ClearMessage();
    EXPECT_EQ(text->text(), "");
}

TEST_F(KitUtilities, CountDownShowsWholeSecondsPlusOneAndResets) {
    engine::Text* text = MakeText("Clock");
    auto* timer = text->gameObject()->AddComponent<TimerWidget>();
    timer->SetDisplay(text);
    timer->SetDisplayFormat(TimerWidget::SECONDS_PLUS_1);
    int finished = 0;
    timer->StartCountDown(3.0f, [&] { ++finished; });
    std::vector<std::string> shown;
    // Three seconds take 96 frames of 1/32 s; 200 only bounds the loop. The text is first read
    // after one step, with 2.96875 s left: whole seconds 2, plus 1, shows "3".
    for (int i = 0; i < 200 && timer->IsRunning(); ++i) {
        m_world->Step();
        if (shown.empty() || shown.back() != text->text()) shown.push_back(text->text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"})); // and 1 again at 0, when it stops
    EXPECT_EQ(text->text(), "1");
    // Exact equality holds because the count-down ends on zero and does not go below it.
    EXPECT_EQ(timer->GetTime(), 0.0f);
    EXPECT_EQ(finished, 1);
    // The callback belongs to one run: further frames at zero must not call it again.
    m_world->Step(10);
    EXPECT_EQ(finished, 1);

    timer->StartCountDown(3.0f);
    m_world->Simulate(1.5f);
    // Reset during a count-down returns to the starting value, 3, not to zero, and the 1.5 s
    // already spent are forgotten.
    timer->Reset();
    EXPECT_EQ(timer->GetTime(), 3.0f);
    timer->PauseTimer();
    m_world->Simulate(1.0f);
    EXPECT_EQ(timer->GetTime(), 3.0f);
    timer->ResumeTimer();
    timer->AddTime(2.0f);
    m_world->Step();
    // AddTime raises the remaining 3 s to 5 s, and the one step after resuming takes off a single
    // frame.
    EXPECT_FLOAT_EQ(timer->GetTime(), 5.0f - DT);

    timer->StartTimer(); // counting up; Reset goes back to 0
    m_world->Simulate(1.0f);
    EXPECT_FLOAT_EQ(timer->GetTime(), 1.0f);
    timer->Reset();
    EXPECT_EQ(timer->GetTime(), 0.0f);
}

// Fractions are cut, not rounded: 65.7 gives one minute and 5 seconds. Minutes do not roll over
// into hours, so 3600 reads "60:00". SECONDS_PLUS_1 adds one to the whole seconds, so 2.5 reads
// "3" and 0 reads "1".
TEST(TimerFormat, DisplayStyles) {
    struct Case {
        float timer;
        TimerWidget::Format format;
        const char* text;
    };
    const std::vector<Case> cases = {
        {65.7f, TimerWidget::MINUTES_SECONDS, "01:05"},   {0.0f, TimerWidget::MINUTES_SECONDS, "00:00"},
        {3600.0f, TimerWidget::MINUTES_SECONDS, "60:00"}, {9.99f, TimerWidget::SECONDS, "9"},
        {0.0f, TimerWidget::SECONDS_PLUS_1, "1"},         {2.5f, TimerWidget::SECONDS_PLUS_1, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TimerWidget::FormatTime(c.timer, c.format), c.text);
    }
}

TEST_F(KitUtilities, TimeActionsFireWhenTheCountDownReachesTheirSecond) {
    auto* timer = engine::GameObject::Create("Timer")->AddComponent<TimerWidget>();
    std::vector<std::pair<int, float>> fired;
    // Registered in the opposite order to the one in which they are due, so the results show that
    // the clock decides, not the order of adding.
    timer->AddTimeAction(5, [&] { fired.emplace_back(5, timer->GetTime()); });
    timer->AddTimeAction(10, [&] { fired.emplace_back(10, timer->GetTime()); });
    timer->StartCountDown(12.0f);
    // Half a second longer than the count-down, so both actions have had their chance and a
    // repeated firing would show in the size.
    m_world->Simulate(12.5f);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].first, 10);
    EXPECT_GE(fired[0].second, 10.0f);
    EXPECT_LT(fired[0].second, 11.0f);
    EXPECT_EQ(fired[1].first, 5);
    EXPECT_LT(fired[1].second, 6.0f);
    // The static ActionTime keeps the second of the action that fired last.
    EXPECT_EQ(TimerWidget::ActionTime(), 5);
}

TEST_F(KitUtilities, PalettesCycleWithTheLevel) {
    VTGameplay::SimplePaletteScriptable a, b, c;
    auto* palettes = engine::GameObject::Create("Palettes")->AddComponent<VTGameplay::SimplePaletteManager>();
    EXPECT_EQ(palettes->GetPaletteForLevel(3), nullptr); // none at all
    // The palettes are passed by address and are locals here, so they have to outlive the lookups
    // below.
    palettes->SetPalettes({&a, &b, &c});
    // The level wraps around the list: 7 modulo 3 is 1, the second palette. Level -1 wraps to the
    // last one, which the plain % operator would not give, since -1 % 3 is -1 in C++.
    EXPECT_EQ(palettes->GetPaletteForLevel(7), &b);
    EXPECT_EQ(palettes->GetPaletteForLevel(0), &a);
    EXPECT_EQ(palettes->GetPaletteForLevel(-1), &c);
    VTGameplay::SimplePaletteManager::ResetForTests();
}

// Input 20 lies at twice the source range, so the unclamped result goes on to 300 while the
// clamped one stops at 200. In the falling range, 2 is 0.2 of the way from 1 to 0, giving 0.8;
// clamping must therefore cope with a target minimum above its maximum.
TEST(MathHelperMaps, ClampedAndUnclamped) {
    EXPECT_FLOAT_EQ(MathHelper::MapFloatUnclamped(5, 0, 10, 100, 200), 150);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatUnclamped(20, 0, 10, 100, 200), 300);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(20, 0, 10, 100, 200), 200);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(-5, 0, 10, 100, 200), 100);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(2, 0, 10, 1, 0), 0.8f); // a falling range
}

TEST_F(KitUtilities, ComponentInSelfOrFirstParent) {
    auto* root = engine::GameObject::Create("Root");
    // Both Root and Mid carry the component, so the lookup must stop at the nearest holder: Mid
    // finds its own, and Leaf finds Mid's rather than Root's. A type absent from the whole chain
    // gives null.
    root->AddComponent<Bullet>();
    auto* mid = engine::GameObject::Create("Mid", root->transform());
    auto* mine = mid->AddComponent<Bullet>();
    auto* leaf = engine::GameObject::Create("Leaf", mid->transform());
    EXPECT_EQ(VTCore::Extensions::GetComponentInSelfOrFirstParent<Bullet>(mid), mine);
    EXPECT_EQ(VTCore::Extensions::GetComponentInSelfOrFirstParent<Bullet>(leaf), mine);
    EXPECT_EQ(VTCore::Extensions::GetComponentInSelfOrFirstParent<TimerWidget>(leaf), nullptr);
}

TEST_F(KitUtilities, StartUpCapsTheFrameRateAndStartsTheServices) {
    VTGameplay::SocialSdk::ResetForTests();
    VTGameplay::AnalyticsSdk::ResetForTests();
    // Sets a value other than 60 first, so the cap seen below must come from adding the component.
    engine::Application::SetTargetFrameRate(-1);
    // Adding the component already caps the frame rate and activates the social service; the
    // analytics service waits for the first step.
    auto* analytics = engine::GameObject::Create("Analytics")->AddComponent<VTGameplay::Analytics>();
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_TRUE(VTGameplay::SocialSdk::IsInitialized());
    EXPECT_EQ(VTGameplay::SocialSdk::ActivationCount(), 1);
    EXPECT_FALSE(VTGameplay::AnalyticsSdk::IsInitialized()); // not before it first runs
    m_world->Step();
    EXPECT_TRUE(VTGameplay::AnalyticsSdk::IsInitialized());
    EXPECT_TRUE(m_world->LogContains("Analytics: initialised"));
    // Going into pause leaves the activation count alone; coming back counts as a new activation.
    analytics->OnApplicationPause(true);
    EXPECT_EQ(VTGameplay::SocialSdk::ActivationCount(), 1);
    analytics->OnApplicationPause(false);
    EXPECT_EQ(VTGameplay::SocialSdk::ActivationCount(), 2);
    // Frame rate and service state are global and outlive the world, so they are put back for
    // later tests.
    engine::Application::SetTargetFrameRate(-1);
    VTGameplay::SocialSdk::ResetForTests();
    VTGameplay::AnalyticsSdk::ResetForTests();
}

TEST_F(KitUtilities, KillMePleaseDestroysItsObjectAfterItsTime) {
    auto* go = engine::GameObject::Create("Doomed");
    go->SetActive(false);
    go->AddComponent<VTGameplay::KillMePlease>(); // kill time 0 by default: gone at the frame's end
    go->SetActive(true);
    // A Ref turns false once its object is destroyed, whereas the raw pointer go could not be
    // tested after the step.
    engine::Ref<engine::GameObject> ref(go);
    m_world->Step();
    EXPECT_FALSE(ref);
}
