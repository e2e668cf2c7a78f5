/*
 * Plays UI animation clips against simulated time and checks what they do to the objects they
 * address. The fixture builds a screen from an in-memory template, and the first two tests start
 * its states with Play, advance the world with Simulate and read back position, scale, alpha and
 * the active flag. A counter raised by the action passed to Play shows whether and how often a
 * state's end was reported. The last test builds a state in code for Animator and checks when Play
 * restarts a running state.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/UIAnimator.h"
#include "engine/assets/Instantiate.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/UITestSupport.h"

using namespace engine;
using ui_test::UITest;

namespace {

// "StartOut": over 0.5 s the panel slides down 400 units, shrinks to half and fades out, and is
// switched off at the end. "Pulse" loops.
constexpr const char* SCREEN = R"({"root": {
  "name": "StartScreen",
  "components": [
    {"type": "RectTransform"},
    {"type": "UIAnimator", "fields": {"m_states": [
      {"m_name": "StartOut", "m_clip": {"m_tracks": [
        {"m_path": "Panel", "m_property": "ANCHORED_POSITION",
         "m_y": {"keys": [{"time": 0, "value": 0, "outTangent": -800}, {"time": 0.5, "value": -400, "inTangent": -800}]}},
        {"m_path": "Panel", "m_property": "SCALE",
         "m_x": {"keys": [{"time": 0, "value": 1, "outTangent": -1}, {"time": 0.5, "value": 0.5, "inTangent": -1}]},
         "m_y": {"keys": [{"time": 0, "value": 1, "outTangent": -1}, {"time": 0.5, "value": 0.5, "inTangent": -1}]}},
        {"m_path": "Panel", "m_property": "ALPHA",
         "m_x": {"keys": [{"time": 0, "value": 1, "outTangent": -2}, {"time": 0.5, "value": 0, "inTangent": -2}]}},
        {"m_path": "Panel/Label", "m_property": "ACTIVE",
         "m_x": {"keys": [{"time": 0, "value": 1, "outTangent": "Infinity"}, {"time": 0.5, "value": 0}]}}]}},
      {"m_name": "Pulse", "m_clip": {"m_loop": true, "m_tracks": [
        {"m_property": "SCALE", "m_x": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 2}]}}]}}]}}],
  "children": [
    {"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}, {"type": "Image"}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform"}]}]}]}})";

} // namespace

class AnimatorTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The template must be registered under its path before LoadTemplate asks for it.
        AssetDatabase::SetInMemory("templates/StartScreen", SCREEN);
        m_root = Instantiate(AssetDatabase::LoadTemplate("templates/StartScreen"), MakeCanvas()->transform());
        m_animator = m_root->GetComponent<UIAnimator>();
        m_panel = m_root->transform()->Find("Panel")->gameObject();
    }
    GameObject* m_root = nullptr;
    UIAnimator* m_animator = nullptr;
    GameObject* m_panel = nullptr;
};

TEST_F(AnimatorTest, PlaysAStateAndRunsItsActionOnceAfterTheClipLength) {
    ASSERT_NE(m_animator, nullptr);
    EXPECT_TRUE(m_animator->HasState("StartOut"));
    EXPECT_FLOAT_EQ(m_animator->StateLength("StartOut"), 0.5f);
    int done = 0;
    // The action captures a local by reference, so the state must end or be dropped before this
    // test returns.
    m_animator->Play("StartOut", 0.0f, [&] { ++done; });
    EXPECT_TRUE(m_animator->IsPlaying("StartOut"));

    m_world.Simulate(0.25f);
    auto* rt = m_panel->GetComponent<RectTransform>();
    // Halfway through the clip the straight curves give half the change: y is 0 - 800 * 0.25 =
    // -200, scale 1 - 0.25 = 0.75 and alpha 1 - 2 * 0.25 = 0.5.
    EXPECT_NEAR(rt->anchoredPosition().y, -200.0f, 1.0f);
    EXPECT_NEAR(m_panel->transform()->localScale().x, 0.75f, 0.01f);
    EXPECT_NEAR(m_panel->GetComponent<CanvasGroup>()->alpha(), 0.5f, 0.01f);
    // The infinite tangent makes this curve a step: the label keeps the first key's value, 1,
    // until the last key at 0.5 s.
    EXPECT_TRUE(m_panel->transform()->Find("Label")->gameObject()->activeSelf());
    EXPECT_EQ(done, 0);

    m_world.Simulate(0.3f); // passes the clip's end
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(m_animator->IsPlaying());
    // Time is now about 0.55 s, past the last key. The values must be exactly those of that key:
    // carrying the slope on would give about -440 here.
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, -400.0f);
    EXPECT_FLOAT_EQ(m_panel->transform()->localScale().y, 0.5f);
    EXPECT_FLOAT_EQ(m_panel->GetComponent<CanvasGroup>()->alpha(), 0.0f);
    EXPECT_FALSE(m_panel->transform()->Find("Label")->gameObject()->activeSelf());
    // More time after the end must not run the action again.
    m_world.Simulate(1.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(AnimatorTest, ActionsRunOnlyForKnownStatesPlayedWhileOnShow) {
    int done = 0;
    auto count = [&] { ++done; };

    // An unknown state is only logged; its action is dropped rather than run at once.
    m_animator->Play("NoSuchState", 0.0f, count);
    EXPECT_TRUE(m_world.LogContains("has no state 'NoSuchState'"));

    // Interrupted by another state: the first action is dropped.
    m_animator->Play("StartOut", 0.0f, count);
    m_world.Simulate(0.1f);
    m_animator->Play("Pulse");
    // Long enough for StartOut to have ended had it gone on, so a leftover action would show up in
    // the count.
    m_world.Simulate(1.0f);

    // Played while switched off: nothing plays.
    m_animator->SetEnabled(false);
    m_animator->Play("StartOut", 0.0f, count);
    EXPECT_FALSE(m_animator->IsPlaying());
    // Enabling the animator again must not start the state that was refused while it was off.
    m_animator->SetEnabled(true);

    // Switched off while playing: dropped.
    m_animator->Play("StartOut", 0.0f, count);
    m_world.Simulate(0.1f);
    m_root->SetActive(false);
    m_world.Simulate(1.0f);
    m_root->SetActive(true);
    // Time passes both while the object is off and after it is back on, so an action that was
    // merely paused would be caught too.
    m_world.Simulate(1.0f);
    EXPECT_EQ(done, 0);

    // An action may chain the next state.
    m_animator->Play("StartOut", 0.4f, [&] { m_animator->Play("StartOut", 0.4f, count); });
    m_world.Simulate(0.3f);
    EXPECT_EQ(done, 1);
}

TEST_F(AnimatorTest, AnimatorPlayKeepsARunningStateUnlessGivenATime) {
    auto* go = GameObject::Create("Gauge");
    auto* anim = go->AddComponent<Animator>();
    UIAnimatorState pulse;
    pulse.m_name = "LowFuel";
    UIAnimationTrack track;
    // No path is set, so the track acts on the animator's own object, whose scale is read below.
    track.m_property = UIAnimProperty::SCALE;
    // Scale x goes from 1 at 0 s to 2 at 1 s, so it equals 1 + time.
    track.m_x = AnimationCurve::Linear(0, 1, 1, 2);
    pulse.m_clip.m_tracks.push_back(track);
    anim->states().push_back(pulse);

    anim->Play("LowFuel");
    m_world.Simulate(0.5f);
    anim->Play("LowFuel"); // already playing: carries on
    EXPECT_NEAR(anim->time(), 0.5f, 0.02f);
    anim->Play("LowFuel", -1, 0.0f); // from the start
    EXPECT_FLOAT_EQ(anim->time(), 0.0f);
    // No frame has run since Play: a given start time must pose the object at once. The same holds
    // for 0.5 below, where x is 1 + 0.5 = 1.5.
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
    anim->Play("LowFuel", -1, 0.5f);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.5f);
}
