// A game controller through SDL's virtual joystick: the south button and the triggers hold the
// pointer (driving), the D-pad walks the selection over the buttons that can be pressed, and
// the south button presses the selected one instead of holding. Controllers come and go.
#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/input/GameControllers.h"
#include "engine/ui/Button.h"
#include "tests/support/UITestSupport.h"

using namespace engine;
using ui_test::UITest;

namespace {

// Has one counter per button, so a test can tell which button was pressed and that the others were
// not.
class Menu : public Component {
public:
    int m_top = 0, m_middle = 0, m_bottom = 0;
    void OnTop() { ++m_top; }
    void OnMiddle() { ++m_middle; }
    void OnBottom() { ++m_bottom; }
    static void Reflect(TypeBuilder<Menu>& t) {
        t.Method("OnTop", &Menu::OnTop).Method("OnMiddle", &Menu::OnMiddle).Method("OnBottom", &Menu::OnBottom);
    }
};

// Builds one 400 x 120 button, centred on the canvas and shifted by y, that calls the given
// method. The "menu" reference resolves only if the surrounding JSON gives a component that id, as
// SetUp does.
std::string ButtonJson(const char* name, int y, const char* method) {
    return std::string(R"({"name": ")") + name + R"(", "components": [
       {"type": "RectTransform", "fields": {"m_anchorMin": [0.5, 0.5], "m_anchorMax": [0.5, 0.5],
                                            "m_anchoredPosition": [0, )" +
           std::to_string(y) + R"(], "m_sizeDelta": [400, 120]}},
       {"type": "Image"},
       {"type": "Button", "fields": {"m_onClick": [{"target": {"ref": "menu"}, "method": ")" +
           method + R"("}]}}]})";
}

} // namespace

class Gamepad : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // A skip here leaves out the test body, but GoogleTest still runs TearDown, so Unplug and
        // Stop are also called when no controller was plugged in.
        if (!GameControllers::Start()) GTEST_SKIP() << "SDL's game controller subsystem does not start here";
        TypeRegistry::Register<Menu>("Menu");
        Canvas* canvas = MakeCanvas();
        std::string json = R"({"root": {"name": "Menu", "components": [
            {"type": "RectTransform", "fields": {"m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": [0, 0]}},
            {"type": "Menu", "id": "menu"}], "children": [)" +
                           ButtonJson("Top", 300, "OnTop") + "," + ButtonJson("Middle", 0, "OnMiddle") + "," +
                           ButtonJson("Bottom", -300, "OnBottom") + "]}}";
        AssetDatabase::SetInMemory("templates/Menu", json);
        m_menu = Instantiate<Menu>(AssetDatabase::LoadTemplate("templates/Menu"), canvas->transform());
        ASSERT_TRUE(m_pad.Plug());
        // The new controller is counted only once it has been polled, so a frame has to pass
        // before the check.
        PadFrame();
        ASSERT_EQ(GameControllers::Count(), 1);
    }
    void TearDown() override {
        // The controller goes before the subsystem it belongs to is stopped. A test may have
        // unplugged it already.
        m_pad.Unplug();
        GameControllers::Stop();
        UITest::TearDown();
    }
    /// The controller's changes reach the game with the next frame, as from the window's pump.
    void PadFrame() {
        // Polling comes first, so that the frame works with the controller's new state and not
        // that of the frame before.
        GameControllers::Poll();
        Frame();
    }
    // Press and release get a frame each, so the game sees both changes. One call moves the
    // selection by one step.
    void Push(VirtualController::Button b) {
        m_pad.Set(b, true);
        PadFrame();
        m_pad.Set(b, false);
        PadFrame();
    }
    VirtualController m_pad;
    Menu* m_menu = nullptr;
};

TEST_F(Gamepad, SouthButtonAndTriggersHoldAndReleasingCoasts) {
    using B = VirtualController::Button;
    using T = VirtualController::Trigger;
    // The steps share one controller and build on each other, so their order matters: a trigger at
    // 0.4 holds because it was pulled to 0.9 just before, while 0.2 from rest does not start a
    // hold.
    struct Step {
        const char* what;
        std::function<void(VirtualController&)> act;
        bool held;
    } steps[] = {
        {"south down", [](VirtualController& p) { p.Set(B::South, true); }, true},
        {"south up", [](VirtualController& p) { p.Set(B::South, false); }, false},
        {"right trigger pulled", [](VirtualController& p) { p.Pull(T::Right, 0.9f); }, true},
        {"right trigger eased to 40 %, still held", [](VirtualController& p) { p.Pull(T::Right, 0.4f); }, true},
        {"right trigger let go", [](VirtualController& p) { p.Pull(T::Right, 0.0f); }, false},
        {"a light touch of the left trigger", [](VirtualController& p) { p.Pull(T::Left, 0.2f); }, false},
        {"left trigger and south together",
         [](VirtualController& p) {
             // Two sources hold at once. The next step releases only one of them, and the pointer
             // must stay held until the other is let go too.
             p.Pull(T::Left, 1.0f);
             p.Set(B::South, true);
         },
         true},
        {"south up, left trigger still pulled", [](VirtualController& p) { p.Set(B::South, false); }, true},
        {"left trigger let go", [](VirtualController& p) { p.Pull(T::Left, 0.0f); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(m_pad);
        PadFrame();
        EXPECT_EQ(Input::pointerHeld(), s.held);
    }
    // The D-pad was not used, so no button is selected and south only holds.
    EXPECT_EQ(m_menu->m_top + m_menu->m_middle + m_menu->m_bottom, 0) << "holding must not press a button";
}

TEST_F(Gamepad, DpadWalksTheSelectionAndSouthPressesTheSelectedButton) {
    using B = VirtualController::Button;
    auto* events = EventSystem::current();
    Push(B::DpadDown); // the first step selects the top-most button
    // Stops here on null, because the lines below read the selection's name.
    ASSERT_NE(events->navigationSelection(), nullptr);
    EXPECT_EQ(events->navigationSelection()->name(), "Top");
    Push(B::DpadDown);
    EXPECT_EQ(events->navigationSelection()->name(), "Middle");
    Push(B::DpadDown);
    Push(B::DpadDown); // nothing below the bottom one: it stays
    EXPECT_EQ(events->navigationSelection()->name(), "Bottom");
    Push(B::DpadUp);
    EXPECT_EQ(events->navigationSelection()->name(), "Middle");

    // Written out instead of using Push, because the pointer has to be checked while the button is
    // still down.
    m_pad.Set(B::South, true);
    PadFrame();
    EXPECT_FALSE(Input::pointerHeld()) << "pressing a selected button does not drive";
    m_pad.Set(B::South, false);
    PadFrame();
    // Exactly 1 after the release: press and release together make one call.
    EXPECT_EQ(m_menu->m_middle, 1);
    EXPECT_EQ(m_menu->m_top + m_menu->m_bottom, 0);

    // A touch ends the navigation selection; the south button then holds again.
    Tap({540, 200});
    EXPECT_EQ(events->navigationSelection(), nullptr);
    m_pad.Set(B::South, true);
    PadFrame();
    EXPECT_TRUE(Input::pointerHeld());
    m_pad.Set(B::South, false);
    PadFrame();
    // Middle was selected before the tap; its count must not rise, as south now holds instead of
    // pressing.
    EXPECT_EQ(m_menu->m_middle, 1);
}

TEST_F(Gamepad, UnpluggingLetsGoAndAControllerPluggedInLaterWorks) {
    m_pad.Pull(VirtualController::Trigger::Right, 1.0f);
    PadFrame();
    ASSERT_TRUE(Input::pointerHeld());
    // The trigger is still fully pulled when the controller goes and is never let go, so the
    // removal itself has to end the hold.
    m_pad.Unplug();
    PadFrame();
    EXPECT_EQ(GameControllers::Count(), 0);
    EXPECT_FALSE(Input::pointerHeld()) << "a removed controller must not keep the truck driving";

    // A separate device, not m_pad plugged in again, so input must follow whichever controller is
    // present.
    VirtualController second;
    ASSERT_TRUE(second.Plug());
    PadFrame();
    // 1 and not 2: the removed controller must no longer be counted.
    EXPECT_EQ(GameControllers::Count(), 1);
    second.Set(VirtualController::Button::South, true);
    PadFrame();
    EXPECT_TRUE(Input::pointerHeld());
}
