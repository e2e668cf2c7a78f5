/*
 * Checks that buttons call the methods their content names. The fixture registers a screen
 * component whose Reflect functions publish its press handlers, and Open turns a JSON template
 * into a live screen on a canvas. The tests then tap at canvas positions or call Press directly,
 * and read the counters the handlers raise. They also cover copied screens, listeners added in
 * code, and broken bindings, which are made by patching the good JSON and must throw a
 * ContentError.
 */
#include <gtest/gtest.h>

#include "engine/assets/ContentError.h"
#include "engine/assets/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/UITestSupport.h"

using namespace engine;
using ui_test::UITest;

namespace {

/// A screen-like component whose press handlers content binds by name; one comes from a base.
class ScreenBase : public Component {
public:
    // Counts calls rather than setting a flag, so a handler that runs twice for one press is
    // noticed.
    int m_backPresses = 0;
    virtual void OnBackPressed() { ++m_backPresses; }
    static void Reflect(TypeBuilder<ScreenBase>& t) { t.Method("OnBackPressed", &ScreenBase::OnBackPressed); }
};

class ResultScreen : public ScreenBase {
public:
    int m_continues = 0;
    void OnContinuePressed() { ++m_continues; }
    static void Reflect(TypeBuilder<ResultScreen>& t) {
        // Base pulls in the methods ScreenBase published, which lets content bind OnBackPressed on
        // a ResultScreen although only ResultScreen is registered.
        t.Base<ScreenBase>().Method("OnContinuePressed", &ResultScreen::OnContinuePressed);
    }
};

// Continue at the bottom centre of the screen, Back at the top-left; Back also hides a panel.
constexpr const char* SCREEN = R"({"root": {
  "name": "ResultScreen",
  "components": [
    {"type": "RectTransform", "fields": {"m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": [0, 0]}},
    {"type": "ResultScreen", "id": "screen"}],
  "children": [
    {"name": "Continue", "id": "continue",
     "components": [
       {"type": "RectTransform", "fields": {"m_anchorMin": [0.5, 0], "m_anchorMax": [0.5, 0], "m_pivot": [0.5, 0],
                                            "m_anchoredPosition": [0, 100], "m_sizeDelta": [400, 120]}},
       {"type": "Image", "fields": {"m_color": "#2E9E4F"}},
       {"type": "Button", "fields": {"m_onClick": [{"target": {"ref": "screen"}, "method": "OnContinuePressed"}]}}]},
    {"name": "Back",
     "components": [
       {"type": "RectTransform", "fields": {"m_anchorMin": [0, 1], "m_anchorMax": [0, 1], "m_pivot": [0, 1],
                                            "m_sizeDelta": [100, 100]}},
       {"type": "Image"},
       {"type": "Button", "fields": {"m_onClick": [{"target": {"ref": "screen"}, "method": "OnBackPressed"},
                                                   {"target": {"ref": "panel"}, "method": "SetActive", "arg": false}]}}]},
    {"name": "Panel", "id": "panel"}]}})";

} // namespace

class ButtonBinding : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The template refers to this component type by name, so it has to be registered before
        // Open is called.
        TypeRegistry::Register<ResultScreen>("ResultScreen");
        m_canvas = MakeCanvas();
    }
    // Stores the JSON under a fixed path, replacing what an earlier call put there, and returns
    // the screen component of the new instance. With bad content the ContentError passes through
    // to the caller.
    ResultScreen* Open(const std::string& json) {
        AssetDatabase::SetInMemory("templates/ResultScreen", json);
        return Instantiate<ResultScreen>(AssetDatabase::LoadTemplate("templates/ResultScreen"), m_canvas->transform());
    }
    Canvas* m_canvas = nullptr;
};

TEST_F(ButtonBinding, PressingAButtonCallsTheMethodBoundInContent) {
    ResultScreen* screen = Open(SCREEN);
    ASSERT_NE(screen, nullptr);
    Tap({540, 160}); // Continue spans x 340..740, y 100..220
    EXPECT_EQ(screen->m_continues, 1);
    EXPECT_EQ(screen->m_backPresses, 0);

    GameObject* panel = screen->transform()->Find("Panel")->gameObject();
    // Back is 100 x 100 in the top-left corner of the 1080 x 1920 canvas, so it spans x 0..100, y
    // 1820..1920, and this is its centre. Its list holds two calls, and both must run: the counter
    // rises and the panel is switched off.
    Tap({50, 1870});
    EXPECT_EQ(screen->m_backPresses, 1);
    EXPECT_FALSE(panel->activeSelf());

    // Press on the button, release off it: no click.
    Press({540, 160});
    Release({540, 600});
    EXPECT_EQ(screen->m_continues, 1);

    // Not interactable (its own flag, or a group above): no call.
    auto* button = screen->transform()->Find("Continue")->gameObject()->GetComponent<Button>();
    button->SetInteractable(false);
    Tap({540, 160});
    // The button's own flag is put back first, so that only the group on the screen's root can
    // stop the next tap.
    button->SetInteractable(true);
    screen->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false);
    Tap({540, 160});
    EXPECT_EQ(screen->m_continues, 1);
}

TEST_F(ButtonBinding, CopiesBindToTheirOwnScreen) {
    ResultScreen* a = Open(SCREEN);
    // References inside the copied tree must point into the copy. If b's button still referred to
    // a, the tap below would raise a's counter.
    ResultScreen* b = Instantiate(a, m_canvas->transform()); // b is drawn on top
    Tap({540, 160});
    EXPECT_EQ(a->m_continues, 0);
    EXPECT_EQ(b->m_continues, 1);
    // Press calls the handlers without a pointer, so the binding is checked apart from which copy
    // is on top.
    b->transform()->Find("Continue")->gameObject()->GetComponent<Button>()->Press();
    EXPECT_EQ(b->m_continues, 2);
}

TEST_F(ButtonBinding, CodeListenersRunAfterTheBoundCalls) {
    ResultScreen* screen = Open(SCREEN);
    auto* button = screen->transform()->Find("Continue")->gameObject()->GetComponent<Button>();
    std::vector<int> seen;
    // The listener records the counter as it finds it: 1 if the bound call has already run, 0 if
    // it has not.
    int id = button->onClick().AddListener([&] { seen.push_back(screen->m_continues); });
    button->Press();
    button->onClick().RemoveListener(id);
    button->Press();
    // Still one entry after two presses, since the listener was removed in between; the bound call
    // ran both times.
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_EQ(screen->m_continues, 2);
}

TEST_F(ButtonBinding, BadBindingsAreContentErrorsNamingTheCall) {
    // One edit to the good template: the text to find, its replacement, and a part of the message
    // expected in return.
    struct Bad {
        const char* from;
        const char* to;
        const char* message;
    };
    const Bad cases[] = {
        {R"("method": "OnContinuePressed")", R"("method": "OnContinue")", "no bindable method 'OnContinue'"},
        {R"({"ref": "screen"}, "method": "OnContinuePressed")", R"({"ref": "nobody"}, "method": "OnContinuePressed")",
         "nobody"},
        {R"("method": "OnContinuePressed")", R"("method": "OnContinuePressed", "arg": 3)", "takes no argument"},
        {R"("method": "SetActive", "arg": false)", R"("method": "SetActive")", "SetActive needs"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.to);
        std::string json = SCREEN;
        size_t at = json.find(c.from);
        // Stops if the template no longer holds the text; otherwise an unpatched, valid screen
        // would be loaded.
        ASSERT_NE(at, std::string::npos);
        json.replace(at, std::string(c.from).size(), c.to);
        try {
            Open(json);
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(e.file().find("templates/ResultScreen"), std::string::npos);
            // The index after m_onClick tells which call is wrong. The SetActive case, for
            // example, breaks the second call of Back.
            EXPECT_NE(e.jsonPath().find("m_onClick["), std::string::npos) << e.jsonPath();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
