/*
 * Checks where UI elements end up on screen, from anchors, pivot, size and canvas scaling through
 * to the safe area. The tests set a display size, build a small tree under a fresh canvas and
 * compare screen rectangles in pixels, with y growing upwards from the bottom. Layout values are
 * given in canvas units, so expected pixels are units times the canvas's scale factor. Display
 * size and insets are static state, and the table-driven tests set them before they make the
 * canvas.
 */
#include <gtest/gtest.h>

#include "engine/ui/SafeArea.h"
#include "tests/support/UITestSupport.h"

using namespace engine;
using ui_test::UITest;

namespace {

// One element placed directly under the canvas. With the 1080 x 1080 screen matched on height, the
// factor is 1080 / 1920 = 0.5625, so a bar 200 units high becomes 112.5 pixels and starts at 1080
// - 112.5 = 967.5. On a 1920 x 1080 screen, expand takes the smaller of the two ratios, 0.5625,
// and shrink the larger, 1.7778, which turns 100 units into 177.78 pixels.
struct LayoutCase {
    const char* name;
    glm::vec2 screen;
    CanvasScaler::ScreenMatchMode mode;
    float match;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected; // screen pixels
};

// Reference resolution 1080 x 1920 throughout.
// clang-format off
const LayoutCase CASES[] = {
    {"centre at reference size", {1080, 1920}, CanvasScaler::ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT, 0,
     {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
    {"centre offset, pivot at a corner", {1080, 1920}, CanvasScaler::ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT, 0,
     {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 20}, {200, 100}, {550, 980, 200, 100}},
    {"stretch with 20-unit margins", {1080, 1920}, CanvasScaler::ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT, 0,
     {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1040, 1880}},
    {"top-left corner", {1080, 1920}, CanvasScaler::ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT, 0,
     {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50}, {10, 1860, 100, 50}},
    {"bottom-right corner", {1080, 1920}, CanvasScaler::ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT, 0,
     {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}, {970, 10, 100, 50}},
    {"half-size window scales everything by 0.5", {540, 960}, CanvasScaler::ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT, 0,
     {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {220, 455, 100, 50}},
    {"square screen matched on width: top bar keeps its height", {1080, 1080},
     CanvasScaler::ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT, 0, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200},
     {0, 880, 1080, 200}},
    {"square screen matched on height: canvas 1920 wide, factor 0.5625", {1080, 1080},
     CanvasScaler::ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT, 1, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200},
     {0, 967.5f, 1080, 112.5f}},
    {"landscape, expand: the whole reference stays visible", {1920, 1080}, CanvasScaler::ScreenMatchMode::EXPAND, 0,
     {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920}, {656.25f, 0, 607.5f, 1080}},
    {"landscape, shrink: the screen stays full", {1920, 1080}, CanvasScaler::ScreenMatchMode::SHRINK, 0,
     {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 100}, {0, 0, 1920, 177.77778f}},
};
// clang-format on

void ExpectRect(const Rect& actual, const Rect& expected) {
    // The tolerance of a hundredth of a pixel absorbs float rounding in factors such as 1.7778.
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
    EXPECT_NEAR(actual.width, expected.width, 0.01f);
    EXPECT_NEAR(actual.height, expected.height, 0.01f);
}

} // namespace

TEST_F(UITest, AnchorsPivotAndScalerPlaceElementsOnScreen) {
    for (const LayoutCase& c : CASES) {
        SCOPED_TRACE(c.name);
        // Each case builds its own canvas, so the objects of the case before are removed first.
        Runtime::Get().Clear();
        Display::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        Canvas* canvas = MakeCanvas();
        canvas->GetComponent<CanvasScaler>()->SetScreenMatchMode(c.mode);
        canvas->GetComponent<CanvasScaler>()->SetMatchWidthOrHeight(c.match);
        RectTransform* rt = MakeRect(canvas, "Element", c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        ExpectRect(rt->GetScreenRect(), c.expected);
        // The local rectangle is the screen one in canvas units, relative to the pivot.
        Rect local = rt->rect();
        float factor = canvas->scaleFactor();
        EXPECT_NEAR(local.width * factor, c.expected.width, 0.01f);
        // The pivot is the origin of the local rectangle: a width of 200 with pivot 0.5 starts at
        // -100, and with pivot 0 at 0.
        EXPECT_NEAR(local.x, -c.pivot.x * local.width, 0.01f);
        // The canvas covers the screen in its own units.
        EXPECT_NEAR(canvas->size().x * factor, c.screen.x, 0.01f);
        EXPECT_NEAR(canvas->size().y * factor, c.screen.y, 0.01f);
    }
}

TEST_F(UITest, ScaleAppliesAboutThePivotToTheWholeSubtree) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect(canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    // The panel's pivot is its middle, at (540, 960), and stays put while the size doubles to 400
    // x 200, so the lower-left corner moves to (340, 860).
    panel->SetLocalScale({2, 2});
    // Anchor and pivot both sit at the panel's top-right corner, which the scale moves to (740,
    // 1060). The badge doubles as well, to 40 x 20, and so starts at (700, 1040); the two points
    // tested below lie 10 pixels either side of that left edge.
    RectTransform* badge = MakeRect(panel, "Badge", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {20, 10});
    ExpectRect(panel->GetScreenRect(), {340, 860, 400, 200});
    ExpectRect(badge->GetScreenRect(), {700, 1040, 40, 20});
    EXPECT_TRUE(badge->ContainsScreenPoint({710, 1050}));
    EXPECT_FALSE(badge->ContainsScreenPoint({690, 1050}));
}

TEST_F(UITest, SizeAndOffsetEditsKeepTheOtherEdges) {
    Canvas* canvas = MakeCanvas();
    // A bar stretched across its parent's width, 40 units tall, left-aligned pivot.
    RectTransform* bar = MakeRect(canvas, "Bar", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {100, 0}, {400, 40});
    // Both x anchors are 0, so the parent adds nothing to the width and it becomes exactly 25.
    // With pivot x at 0 the left edge stays at 100.
    bar->SetSizeWithCurrentAnchors(RectTransform::Axis::HORIZONTAL, 25);
    EXPECT_NEAR(bar->rect().width, 25, 1e-4f);
    EXPECT_NEAR(bar->rect().height, 40, 1e-4f);
    EXPECT_NEAR(bar->GetScreenRect().x, 100, 1e-3f); // grows and shrinks from its left edge

    RectTransform* fill = MakeRect(canvas, "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    fill->SetOffsetMin({10, 20});
    fill->SetOffsetMax({-30, -40});
    // The offsets are measured from the lower-left and upper-right anchors, so 10 + 30 come off
    // the width and 20 + 40 off the height. Setting the maximum must not move the edges that the
    // minimum has set.
    ExpectRect(fill->GetScreenRect(), {10, 20, 1080 - 40, 1920 - 60});
    EXPECT_NEAR(fill->offsetMin().x, 10, 1e-3f);
    EXPECT_NEAR(fill->offsetMax().y, -40, 1e-3f);
}

TEST_F(UITest, ASafeAreaKeepsContentClearOfTheInsetsAndInAPortraitColumnWhileBackdropsCoverAll) {
    // A maxAspect of 0 sets no limit on the width. At 0.75 on a 1920 x 1080 screen the column is
    // 0.75 x 1080 = 810 wide and starts at (1920 - 810) / 2 = 555. The scale there is 0.5625, so
    // the 10-unit gap is 5.625 pixels and the badge 56.25 x 28.125. On the portrait screen 0.75 x
    // 1920 = 1440 exceeds the 1080 available, so nothing is cut.
    struct Case {
        const char* name;
        glm::vec2 screen;
        float left, top, right, bottom; // pixels
        float maxAspect;
        Rect corner; // a 100 x 50 badge at the top-left corner, 10 units in
        Rect bar;    // a bar across the bottom, 100 units tall
    };
    // Reference 1080 x 1920, expand: one canvas unit is one pixel at 1080 x 1920.
    // clang-format off
    const Case cases[] = {
        {"no insets", {1080, 1920}, 0, 0, 0, 0, 0, {10, 1860, 100, 50}, {0, 0, 1080, 100}},
        {"a notch and a home bar", {1080, 1920}, 0, 120, 0, 60, 0, {10, 1740, 100, 50}, {0, 60, 1080, 100}},
        {"side insets of a phone on its side", {1920, 1080}, 90, 0, 90, 40, 0,
         {90 + 5.625f, 1080 - 5.625f - 28.125f, 56.25f, 28.125f}, {90, 40, 1740, 56.25f}},
        {"landscape: a centred column three quarters as wide as high", {1920, 1080}, 0, 0, 0, 0, 0.75f,
         {555 + 5.625f, 1080 - 5.625f - 28.125f, 56.25f, 28.125f}, {555, 0, 810, 56.25f}},
        {"a portrait screen is narrower than the column", {1080, 1920}, 0, 0, 0, 0, 0.75f,
         {10, 1860, 100, 50}, {0, 0, 1080, 100}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime::Get().Clear();
        Display::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        Display::SetSafeAreaInsetsPixels(c.left, c.top, c.right, c.bottom);
        Canvas* canvas = MakeCanvas();
        canvas->GetComponent<CanvasScaler>()->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::EXPAND);
        RectTransform* screen = MakeRect(canvas, "Screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        screen->gameObject()->AddComponent<SafeArea>()->SetMaxAspect(c.maxAspect);
        // Backdrop, corner and bar are all children of the object with the SafeArea, yet the
        // stretched backdrop is expected to reach the display's edges while the other two stay
        // inside the insets.
        RectTransform* backdrop = MakeRect(screen, "Backdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        RectTransform* corner = MakeRect(screen, "Corner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50});
        RectTransform* bar = MakeRect(screen, "Bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 100});
        backdrop->gameObject()->AddComponent<Image>();
        // The corner needs a graphic to be hit. It was created after the backdrop, which covers
        // the same point, so as the later sibling it must come first in the hits.
        corner->gameObject()->AddComponent<Image>();
        ExpectRect(backdrop->GetScreenRect(), {0, 0, c.screen.x, c.screen.y});
        ExpectRect(corner->GetScreenRect(), c.corner);
        ExpectRect(bar->GetScreenRect(), c.bar);
        // A press lands where the element is drawn: hit tests walk the same layout.
        auto hits = EventSystem::RaycastAll(c.corner.center());
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().gameObject, corner->gameObject());
    }
    // The insets belong to Display and not to the objects of this test, so they are put back for
    // the tests that follow.
    Display::ResetSafeArea();
}
