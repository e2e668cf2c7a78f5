/*
 * Drives the touch and drag input components through simulated pointer events and checks what they
 * report. Each UITest-based fixture builds its objects in SetUp, and the tests then press, move
 * and release at screen positions while frames run. Results come back through a static press log,
 * a list of swipe names filled by listeners, or the velocity and heading of a physics body.
 * Events, display size and physics settings are shared by the whole process, so the fixtures and
 * tests put them back afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RaycastArea.h"
#include "kit/gameplay/input/InfinityControls.h"
#include "kit/gameplay/input/InputExtension.h"
#include "kit/gameplay/input/SwipeDetector.h"
#include "kit/gameplay/input/TouchArea.h"
#include "tests/support/UITestSupport.h"

using namespace engine;
using ui_test::UITest;
using VTGameplay::TouchArea;

namespace {

struct PressLog {
    // The log is static because OnPress is subscribed as a plain function and has no object to
    // write to. It outlives each test, so SetUp must empty it.
    static inline std::vector<TouchArea::PressType> s_presses;
    static void OnPress(TouchArea::PressType p) { s_presses.push_back(p); }
};

} // namespace

class TouchAreaTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        PressLog::s_presses.clear();
        // The event belongs to the class, not to one area. Clearing it before and after each test
        // keeps a handler left by one test from hearing the presses of the next.
        TouchArea::Input.Clear();
        m_canvas = MakeCanvas();
    }
    void TearDown() override {
        TouchArea::Input.Clear();
        UITest::TearDown();
    }
    Canvas* m_canvas = nullptr;
};

TEST_F(TouchAreaTest, PressesOnTheAreaSendDownThenUp) {
    TouchArea::SendInputEvent(TouchArea::DOWN); // no listeners: nothing happens
    // Content gave it no rectangle or graphic: it covers its parent, invisibly.
    auto* area = GameObject::Create("TouchArea", m_canvas->transform())->AddComponent<TouchArea>();
    EXPECT_NE(area->GetComponent<RaycastArea>(), nullptr);
    TouchArea::Input.Subscribe(&PressLog::OnPress);

    // A point near the top left corner, far from the centre, shows that the area stretches over
    // its parent.
    Press({100, 1800});
    EXPECT_EQ(PressLog::s_presses, std::vector<TouchArea::PressType>{TouchArea::DOWN});
    Release({1000, 50}); // released anywhere: the area that took the press hears it
    EXPECT_EQ(PressLog::s_presses, (std::vector<TouchArea::PressType>{TouchArea::DOWN, TouchArea::UP}));

    // A button drawn over the area takes presses on it.
    MakeImage(m_canvas, "Button", {0, 0}, {200, 200})->gameObject()->AddComponent<Button>();
    // Only presses made after the button exists are counted. The tap at (540, 960) lands on the
    // button and logs nothing, while (540, 100) misses its 200 px square and logs a down and an
    // up.
    PressLog::s_presses.clear();
    Tap({540, 960});
    EXPECT_TRUE(PressLog::s_presses.empty());
    Tap({540, 100});
    EXPECT_EQ(PressLog::s_presses.size(), 2u);
}

TEST_F(TouchAreaTest, TwoAreasFeedTheSameEvent) {
    // The anchors give each area one half of the canvas width, with no extra size, so neither
    // overlaps the other.
    auto* left = MakeRect(m_canvas, "Left", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* right = MakeRect(m_canvas, "Right", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    left->gameObject()->AddComponent<TouchArea>();
    right->gameObject()->AddComponent<TouchArea>();
    EXPECT_NEAR(left->GetScreenRect().width, 540, 1e-3f); // its own rectangle is kept
    TouchArea::Input.Subscribe(&PressLog::OnPress);
    Tap({100, 500});
    Tap({1000, 500});
    // Two taps with a down and an up each make 4 entries, whichever area was hit. After the
    // unsubscribe a further tap must leave the count at 4.
    EXPECT_EQ(PressLog::s_presses.size(), 4u);
    TouchArea::Input.Unsubscribe(&PressLog::OnPress);
    Tap({100, 500});
    EXPECT_EQ(PressLog::s_presses.size(), 4u);
}

class SwipeTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        m_swipe = GameObject::Create("Swipe")->AddComponent<VTGameplay::SwipeDetector>();
        m_swipe->OnSwipeUp().AddListener([this] { m_seen.push_back("up"); });
        m_swipe->OnSwipeDown().AddListener([this] { m_seen.push_back("down"); });
        m_swipe->OnSwipeLeft().AddListener([this] { m_seen.push_back("left"); });
        m_swipe->OnSwipeRight().AddListener([this] { m_seen.push_back("right"); });
    }
    /// A swipe from `from` by `delta` pixels that takes `frames` frames of 1/60 s.
    std::string Swipe(glm::vec2 from, glm::vec2 delta, int frames) {
        // Names from an earlier swipe are dropped, so one detector can serve every case in a
        // table.
        m_seen.clear();
        Press(from);
        // With 6 frames the pointer visits 1/6 to 5/6 of the way, one frame each, and the release
        // covers the last sixth. With 1 frame the loop does not run and the whole move arrives
        // with the release.
        for (int i = 1; i < frames; ++i) {
            Input::SetPosition(from + delta * (static_cast<float>(i) / static_cast<float>(frames)));
            Frame();
        }
        Release(from + delta);
        // "several" matches no expected name, so a swipe that raises two events fails its case.
        return m_seen.empty() ? "" : m_seen.size() == 1 ? m_seen.front() : "several";
    }
    VTGameplay::SwipeDetector* m_swipe = nullptr;
    std::vector<std::string> m_seen;
};

TEST_F(SwipeTest, FastLongSwipesRaiseTheirAxis) {
    const float RAD = 3.14159265f / 180.0f;
    struct Case {
        const char* what;
        glm::vec2 delta;
        int frames;
        const char* expected;
    };
    // Six frames are 0.1 s, so 300 px means 3000 px/s. The 50 px case has that same speed in one
    // frame, so its length alone rejects it. The 30 degree case moves about 260 px across and 150
    // px up, so the sideways axis wins, while {300, 300} favours neither.
    const Case cases[] = {
        {"50 px is too short at any speed", {0, 50}, 1, ""},
        {"100 px in 0.1 s is too slow (1000 px/s)", {0, 100}, 6, ""},
        {"fast straight up", {0, 300}, 6, "up"},
        {"fast straight down", {0, -300}, 6, "down"},
        {"toward the right, 30 degrees up: named from the left, so left",
         {300 * std::cos(30 * RAD), 300 * std::sin(30 * RAD)},
         6,
         "left"},
        {"toward the left", {-300, 0}, 6, "right"},
        {"diagonal: nothing", {300, 300}, 6, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Swipe({540, 960}, c.delta, c.frames), c.expected);
    }
}

TEST(InputExtension, DividesBothCoordinatesByTheScreenWidth) {
    Display::SetSize(500, 1000);
    Input::Reset();
    Input::SetPosition({250, 900});
    Input::BeginFrame();
    glm::vec2 p = VTGameplay::InputExtension::unescaledMousePosition();
    // On a 500 by 1000 display, 250 / 500 gives 0.5 and 900 / 500 gives 1.8. Dividing y by the
    // height would give 0.9, so y can exceed 1 on a tall screen.
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_FLOAT_EQ(p.y, 1.8f);
    Input::Reset();
    Display::SetSize(540, 960);
}

class InfinityControlsTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Physics::ResetSettings();
        Physics::Install();
        auto* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        auto* go = GameObject::Create("Ball");
        go->AddComponent<SphereCollider>();
        m_body = go->AddComponent<Rigidbody>();
        // Without gravity the controls are the only source of motion here, so the velocity checks
        // can expect exact zeros.
        m_body->SetUseGravity(false);
        m_controls = go->AddComponent<InfinityControls>();
    }
    void TearDown() override {
        // The scene is emptied while physics is still installed, so the body and collider do not
        // outlive it.
        Runtime::Get().Clear();
        Physics::Uninstall();
        Physics::ResetSettings();
        UITest::TearDown();
    }
    /// Presses at the centre and drags by `delta` pixels, held for a few frames.
    void Drag(glm::vec2 delta) {
        // The press is left held on return. The caller must release before dragging again, or the
        // next press would not be a new one.
        Press({540, 960});
        Input::SetPosition(glm::vec2(540, 960) + delta);
        for (int i = 0; i < 10; ++i) Frame();
    }
    Rigidbody* m_body = nullptr;
    InfinityControls* m_controls = nullptr;
};

TEST_F(InfinityControlsTest, DraggingPushesTheBodyAlongTheDragOnTheGround) {
    Drag({200, 0});
    // A 200 px drag still gives a direction of length 1.
    EXPECT_NEAR(m_controls->GetMoveDirecrtion().x, 1.0f, 1e-4f);
    EXPECT_GT(m_body->velocity().x, 0.0f);
    EXPECT_NEAR(m_body->velocity().z, 0.0f, 1e-4f);
    Release({740, 960});
    EXPECT_EQ(m_controls->GetMoveDirecrtion(), glm::vec3(0.0f));
}

TEST_F(InfinityControlsTest, HeldWithoutMovingGivesNoDirectionAndInvertPushesBack) {
    Drag({0, 0});
    EXPECT_EQ(m_controls->GetMoveDirecrtion(), glm::vec3(0.0f));
    EXPECT_EQ(m_body->velocity(), glm::vec3(0.0f));
    Release({540, 960});

    // The body has not moved yet, so a negative x velocity can only come from the inverted push.
    m_controls->m_direction = InfinityControls::INVERT;
    Drag({200, 0});                        // drag right
    EXPECT_LT(m_body->velocity().x, 0.0f); // pushed left

    // Up the screen is forward on the ground (+z); with look-at the body turns toward it.
    m_controls->m_direction = InfinityControls::NON_INVERT;
    m_controls->m_setLookAt = true;
    m_controls->m_rotationLerp = 1.0f;
    Release({740, 960});
    Drag({0, 300});
    // The body may still carry speed from the inverted drag, so this part checks the direction and
    // the facing, not the velocity.
    EXPECT_GT(m_controls->GetMoveDirecrtion().z, 0.99f);
    glm::vec3 forward = m_body->transform()->forward();
    EXPECT_NEAR(forward.z, 1.0f, 1e-3f);
}
