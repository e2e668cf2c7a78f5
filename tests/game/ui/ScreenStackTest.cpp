/*
 * Checks what push, pop and the replace calls do to the stack of UI screens, and then that the
 * game's own table of screen paths leads to templates of the right class. SetUp registers small
 * in-memory templates and a canvas, PushAll builds a starting stack from a string of letters, and
 * Names, Gone and Shown turn the outcome into something a test can compare. Screens are held
 * through Ref, since many operations destroy screens that the test still has to ask about.
 * Destruction shows in two stages: a flag within the call itself, and an empty Ref once a frame
 * has been stepped.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "game/ui/EmptyTruckScreen.h"
#include "game/ui/GameOverScreen.h"
#include "game/ui/GameScreen.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/LevelSelectScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/StartScreen.h"
#include "tests/game/ui/ScreensFixture.h"

namespace {

using engine::Ref;
using UI::Screen;
using UI::ScreenManager;

/// The stack on a canvas of its own, with plain screens "Tests/A" .. "Tests/D" (root names A..D).
class ScreenStackTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // The documents go in under "Resources/Tests/A" and so on, while the tests ask for
        // "Tests/A". Each root name starts with a different letter, which Names depends on.
        for (const char* name : {"A", "B", "C", "D"})
            engine::AssetDatabase::SetInMemory(
                std::string("Resources/Tests/") + name,
                std::string(R"({"root": {"name": ")") + name +
                    R"(", "components": [{"type": "RectTransform"}, {"type": "Screen"}]}})");
        auto* go = engine::GameObject::Create("Canvas");
        go->AddComponent<engine::CanvasScaler>()->SetReferenceResolution({1080, 1920});
        m_canvas = go->AddComponent<engine::Canvas>();
        Stack()->SetRootCanvas(m_canvas);
    }
    static ScreenManager* Stack() { return ScreenManager::Instance(); }
    /// The root names of the stack, bottom first ("?" for an absent entry).
    static std::string Names() {
        std::string s;
        // Only the first letter of each root name is taken, so a stack of A, B and D reads "ABD".
        // An empty stack gives an empty string.
        for (const auto& r : Stack()->GetScreenStack()) s += r ? r->gameObject()->name().substr(0, 1) : "?";
        return s;
    }
    // A screen counts as gone as soon as it is marked for destruction, so this can be asked right
    // after the operation, before the frame ends.
    static bool Gone(const Ref<Screen>& r) { return !r || r->IsDestroying(); }
    // An empty Ref counts as not shown.
    static bool Shown(const Ref<Screen>& r) { return r && r->gameObject()->activeSelf(); }
    /// Pushes the named screens in order and returns them.
    std::vector<Ref<Screen>> PushAll(const std::string& names) {
        std::vector<Ref<Screen>> out;
        // A failed push leaves an empty Ref in its place, so index i always belongs to letter i.
        // No frame is stepped between the pushes.
        for (char c : names) out.emplace_back(Stack()->PushScreen(std::string("Tests/") + c));
        return out;
    }

    engine::Canvas* m_canvas = nullptr;
};

TEST_F(ScreenStackTest, PushingOntoAnEmptyStackSwitchesNothingOff) {
    auto s = PushAll("A");
    ASSERT_TRUE(s[0]);
    EXPECT_EQ(Names(), "A");
    EXPECT_TRUE(Shown(s[0]));
    EXPECT_EQ(s[0]->transform()->parent(), m_canvas->transform());
    EXPECT_EQ(Stack()->GetCurrentScreen(), s[0].Get());
}

TEST_F(ScreenStackTest, OperationsKeepWhatTheyShouldAndDestroyTheRestInTheSameSwap) {
    struct Case {
        const char* name;
        const char* before;
        std::function<Screen*()> op;
        const char* after;
        // In "replace the top of two", "AB" becomes "AD": index 1 (B) is destroyed and index 0 (A)
        // survives. The stack level is the number of bottom screens that stay, so level 1 on "ABC"
        // gives "AD", and level 3 keeps all three and just adds D.
        std::vector<int> destroyed; // indices into the screens pushed before
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"replace the top of two", "AB", [] { return Stack()->ReplaceScreen("Tests/D"); }, "AD", {1}},
        {"replace all of three", "ABC", [] { return Stack()->ReplaceAllScreens("Tests/D"); }, "D", {0, 1, 2}},
        {"replace above level 1 of three", "ABC",
         [] { return Stack()->ReplaceScreenAtStackLevel(engine::Resources::Load("Tests/D"), 1); }, "AD", {1, 2}},
        {"replace above level 3 of three", "ABC",
         [] { return Stack()->ReplaceScreenAtStackLevel(engine::Resources::Load("Tests/D"), 3); }, "ABCD", {}},
        {"pop the top of three", "ABC", [] { Stack()->PopScreen(); return Stack()->GetCurrentScreen(); }, "AB", {2}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own stack: the first screen replaces all, the rest are pushed.
        std::vector<Ref<Screen>> before{Ref<Screen>(Stack()->ReplaceAllScreens(std::string("Tests/") + c.before[0]))};
        // Ends the frame, so that the screens left by the previous case are really destroyed
        // before the new stack is built.
        Step();
        // The first letter is already on the stack, so the pointer is moved one on: for "ABC" this
        // pushes "BC".
        for (auto& r : PushAll(c.before + 1)) before.push_back(r);
        Screen* result = c.op();
        ASSERT_NE(result, nullptr);
        // Checked before any frame is stepped, so the new stack must be complete when the call
        // returns.
        EXPECT_EQ(Names(), c.after);
        EXPECT_EQ(Stack()->GetCurrentScreen(), result);
        EXPECT_TRUE(Shown(Ref<Screen>(result)));
        for (size_t i = 0; i < before.size(); ++i) {
            bool destroyed =
                std::find(c.destroyed.begin(), c.destroyed.end(), static_cast<int>(i)) != c.destroyed.end();
            EXPECT_EQ(Gone(before[i]), destroyed) << "screen " << i;
            // Survivors below the top stay as the pushes left them: switched off.
            if (!destroyed && before[i].Get() != result) {
                EXPECT_FALSE(Shown(before[i])) << "screen " << i;
            }
        }
        Step(); // the destroyed screens are gone by the end of the frame
        // Stricter than Gone: after the step the Ref itself must be empty, not just flagged.
        for (int i : c.destroyed) EXPECT_FALSE(before[static_cast<size_t>(i)]) << "screen " << i;
    }
}

TEST_F(ScreenStackTest, ReplaceAtStackLevelByPathReturnsNothingButReplaces) {
    PushAll("ABC");
    // Level 2 keeps A and B, so only C gives way to D.
    Stack()->ReplaceScreenAtStackLevel("Tests/D", 2);
    EXPECT_EQ(Names(), "ABD");
}

TEST_F(ScreenStackTest, PushBehindTakesTheDepthOfTheScreenBelowWhichStillGoesOff) {
    auto s = PushAll("AB");
    // Must be read before the push, because the push moves B one place up among its siblings.
    int depthOfB = s[1]->transform()->GetSiblingIndex();
    Screen* c = Stack()->PushScreen("Tests/C", true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->transform()->GetSiblingIndex(), depthOfB);
    EXPECT_EQ(s[1]->transform()->GetSiblingIndex(), depthOfB + 1); // now drawn over the new screen
    EXPECT_FALSE(Shown(s[1]));
    // Only the drawing order changes. In the stack the new screen is still the top one, which is
    // why B is switched off.
    EXPECT_EQ(Names(), "ABC");
}

TEST_F(ScreenStackTest, APopBringsTheScreenBelowBackAndTheLastScreenStays) {
    auto s = PushAll("AB");
    ASSERT_FALSE(Shown(s[0]));
    Stack()->PopScreen();
    EXPECT_EQ(Names(), "A");
    EXPECT_TRUE(Shown(s[0]));
    EXPECT_TRUE(Gone(s[1]));
    // Empties the log, so that the message looked for below can only come from the second pop.
    m_world->ClearLog();
    Stack()->PopScreen();
    EXPECT_EQ(Names(), "A");
    EXPECT_TRUE(Shown(s[0]));
    EXPECT_FALSE(Gone(s[0]));
    EXPECT_TRUE(m_world->LogContains("the last screen stays"));
    // The screens' own entry points pop too.
    auto more = PushAll("C");
    more[0]->OnBackPressed();
    EXPECT_EQ(Names(), "A");
}

// Covers three ways to fail: no template at the path, a template without a Screen, and a Screen
// with a field that cannot be read. In each case the calls return null and leave A and B alone, so
// the replacement has to exist before anything is taken off the stack.
TEST_F(ScreenStackTest, AScreenThatCannotBeMadeLeavesTheStackAsItWas) {
    engine::AssetDatabase::SetInMemory("Resources/Tests/NoScreen",
                                       R"({"root": {"name": "N", "components": [{"type": "RectTransform"}]}})");
    engine::AssetDatabase::SetInMemory(
        "Resources/Tests/Broken",
        R"({"root": {"name": "X", "components": [{"type": "Screen", "fields": {"m_nope": 1}}]}})");
    auto s = PushAll("AB");
    struct Case {
        const char* path;
        const char* logged;
    };
    for (const Case& c : {Case{"Tests/Missing", "No screen template at resource path 'Tests/Missing'"},
                          Case{"Tests/NoScreen", "has no Screen component"},
                          Case{"Tests/Broken", "Tests/Broken.json: root.components[0].fields.m_nope"}}) {
        SCOPED_TRACE(c.path);
        // Without this, a message from an earlier path could satisfy the check for this one.
        m_world->ClearLog();
        EXPECT_EQ(Stack()->ReplaceScreen(c.path), nullptr);
        EXPECT_EQ(Stack()->PushScreen(c.path), nullptr);
        EXPECT_EQ(Stack()->ReplaceAllScreens(c.path), nullptr);
        EXPECT_TRUE(m_world->LogContains(c.logged));
        EXPECT_EQ(Names(), "AB");
        EXPECT_TRUE(Shown(s[1]));
        EXPECT_FALSE(Gone(s[0]));
        EXPECT_FALSE(Gone(s[1]));
    }
}

TEST_F(ScreenStackTest, CanvasSizesComeFromTheRootCanvasAndItsScaler) {
    EXPECT_EQ(Stack()->GetCanvas(), m_canvas);
    EXPECT_EQ(Stack()->GetCanvasRefResolution(), glm::vec2(1080, 1920));
    EXPECT_EQ(Stack()->GetCanvasResolution(), m_canvas->size());
    // Rules out that the two sizes above agree only because both are zero.
    EXPECT_GT(Stack()->GetCanvasResolution().x, 0.0f);
}

TEST_F(ScreenStackTest, GameReplaceLogsTheExactResourcePath) {
    PushAll("A");
    m_world->ClearLog();
    Screen* s = GameScreenManager::ReplaceScreen(GameScreenManager::LEVEL_COMPLETE);
    EXPECT_NE(dynamic_cast<LevelCompleteScreen*>(s), nullptr);
    EXPECT_TRUE(m_world->LogContains("screenName = Prefabs/battle screens/Screens/LevelCompleteScreen"));
    // The path must be logged once per replace, not repeated on the way down to the stack.
    EXPECT_EQ(m_world->LogCount("screenName = "), 1);
}

TEST_F(ScreenStackTest, EveryScreenPathNamesATemplateOfItsClass) {
    struct Case {
        GameScreenManager::ScreenID id;
        std::function<bool(Screen*)> isRightClass;
    };
    const std::vector<Case> cases = {
        {GameScreenManager::START_SCREEN, [](Screen* s) { return dynamic_cast<StartScreen*>(s) != nullptr; }},
        {GameScreenManager::GAMEPLAY_SCREEN, [](Screen* s) { return dynamic_cast<GameScreen*>(s) != nullptr; }},
        {GameScreenManager::LEVEL_COMPLETE, [](Screen* s) { return dynamic_cast<LevelCompleteScreen*>(s) != nullptr; }},
        {GameScreenManager::GAME_OVER, [](Screen* s) { return dynamic_cast<GameOverScreen*>(s) != nullptr; }},
        {GameScreenManager::LEVEL_SELECT, [](Screen* s) { return dynamic_cast<LevelSelectScreen*>(s) != nullptr; }},
        {GameScreenManager::TRUCK_IS_EMPTY, [](Screen* s) { return dynamic_cast<EmptyTruckScreen*>(s) != nullptr; }},
    };
    // The enum value is the index into the table, so the order of the two must stay in step.
    EXPECT_EQ(GameScreenManager::ScreenNames[GameScreenManager::NONE], "NONE");
    // The spelling with the double n is the resource key itself: the loop below has to load a
    // template by it, so the table and the content must change together.
    EXPECT_EQ(GameScreenManager::ScreenNames[GameScreenManager::GAME_OVER], "Prefabs/Screens/GameOverScreenn");
    for (const Case& c : cases) {
        const std::string& path = GameScreenManager::ScreenNames[c.id];
        SCOPED_TRACE(path);
        engine::Prefab p = engine::Resources::Load(path);
        ASSERT_TRUE(p);
        // The template is inspected as loaded, without being put on the stack. A template with no
        // Screen at its root gives null, which fails every cast.
        EXPECT_TRUE(c.isRightClass(p.GetComponent<Screen>()));
    }
}

} // namespace
