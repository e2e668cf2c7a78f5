/*
 * Draws a complete panel in a real window and checks the pixels that come out. The fixture opens
 * the window, creates the GL backend, registers the render system and then makes the UI renderer;
 * teardown undoes this while the GL context still exists. The test builds the canvas, runs one
 * frame, captures it, writes it to a PNG for viewing and samples colours at known layout
 * positions.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/Display.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"
#include "tests/support/UITestSupport.h"

using namespace engine;

namespace {

/// A real window drawing a canvas; skipped where there is no display (run under xvfb-run).
class UIWindowTest : public ui_test::UITest {
protected:
    // A skip or failed assertion leaves the later members null, and TearDown still runs, which is
    // why it tests the pointers.
    void SetUp() override {
        UITest::SetUp();
        if (!Window::VideoAvailable()) GTEST_SKIP() << "no display";
        WindowSettings s;
        s.vsync = false;
        // A test window may not get the focus, and a paused game would not advance its frame.
        s.pauseWhenUnfocused = false;
        ASSERT_TRUE(m_window.Open(s));
        // Creating the backend needs the GL context that comes with the open window.
        auto backend = GLRenderBackend::Create();
        ASSERT_NE(backend, nullptr);
        m_renderer = std::make_unique<RenderSystem>(std::move(backend));
        // The runtime gets a raw pointer while the fixture keeps ownership, so it must be removed
        // before the render system is destroyed.
        Runtime::Get().AddSubsystem(m_renderer.get());
        m_ui = std::make_unique<UIRenderer>();
    }
    void TearDown() override {
        // GL objects have to be released while their context is alive, so the window is closed
        // after the renderers are gone.
        if (m_ui) m_ui->ReleaseGL();
        m_ui.reset();
        if (m_renderer) Runtime::Get().RemoveSubsystem(m_renderer.get());
        Runtime::Get().Clear();
        m_renderer.reset();
        m_window.Close();
        UITest::TearDown();
    }
    Screenshot::Pixels Draw() {
        Frame();
        Screenshot::Pixels px;
        // Captured before presenting, since the back buffer's contents are not defined after a
        // swap. A failure is recorded without stopping, so the caller checks the size.
        EXPECT_TRUE(Screenshot::Capture(px));
        m_window.Present();
        return px;
    }
    Text* Label(Component* parent, const std::string& s, int size, glm::vec2 pos, glm::vec2 box) {
        auto* t =
            MakeRect(parent, s, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, box)->gameObject()->AddComponent<Text>();
        t->SetText(s);
        t->SetFontSize(size);
        t->SetAlignment(TextAnchor::MIDDLE_CENTER);
        return t;
    }

    Window m_window;
    std::unique_ptr<RenderSystem> m_renderer;
    std::unique_ptr<UIRenderer> m_ui;
};

::testing::AssertionResult Near(Screenshot::Pixels::Rgba got, int r, int g, int b, int tolerance = 8) {
    // Differences are taken as ints, so they can be negative. The tolerance absorbs rounding of
    // float colours, such as 0.12 x 255 = 30.6, and alpha is not compared.
    if (std::abs(got.r - r) <= tolerance && std::abs(got.g - g) <= tolerance && std::abs(got.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << ") wanted (" << r << ", " << g << ", " << b << ")";
}

} // namespace

TEST_F(UIWindowTest, PanelWithTextFillsAndButtonIsDrawnOverTheView) {
    if (!Font::Default()) GTEST_SKIP() << "DejaVu Sans is not installed";
    Canvas* canvas = MakeCanvas();
    // Full-screen backdrop, then a rounded panel with a title, a fuel ring, a progress bar and a
    // button, in a 1080 x 1920 layout scaled to the window.
    auto* backdrop = MakeRect(canvas, "Backdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Made before the panel so that it is drawn behind it.
    backdrop->gameObject()->AddComponent<Image>()->SetColor(Color(0.12f, 0.16f, 0.28f, 1));
    // Centred 100 units above the middle of the canvas, at (540, 1060), and 860 wide, so it spans
    // x from 110 to 970.
    Image* panel = MakeImage(canvas, "Panel", {0, 100}, {860, 1100});
    panel->SetColor(Color(0.96f, 0.94f, 0.88f, 1));
    panel->SetCornerRadius(48);
    Text* title = Label(panel, "LEVEL 5", 120, {0, 400}, {800, 160});
    title->SetFontStyle(Text::FontStyle::BOLD);
    title->SetColor(Color(0.15f, 0.15f, 0.2f, 1));
    Text* body =
        Label(panel, "Deliver the cargo to the <color=#D8452B><b>station</b></color> before the fuel runs out.", 48,
              {0, 230}, {720, 140});
    body->SetColor(Color(0.3f, 0.3f, 0.35f, 1));

    Image* ringBack = MakeImage(panel, "RingBack", {0, -20}, {300, 300});
    ringBack->SetShape(Image::Shape::RING);
    ringBack->SetColor(Color(0.85f, 0.82f, 0.75f, 1));
    Image* ring = MakeImage(panel, "Ring", {0, -20}, {300, 300});
    ring->SetShape(Image::Shape::RING);
    ring->SetType(Image::Type::FILLED);
    ring->SetFillOrigin(2);
    ring->SetFillAmount(0.7f);
    ring->SetColor(Color(0.98f, 0.62f, 0.1f, 1));
    Label(panel, "70%", 64, {0, -20}, {240, 100})->SetColor(Color(0.15f, 0.15f, 0.2f, 1));

    Image* barBack = MakeImage(panel, "BarBack", {0, -260}, {700, 50});
    barBack->SetColor(Color(0.85f, 0.82f, 0.75f, 1));
    barBack->SetCornerRadius(25);
    // Lies exactly over its background. At 0.4 it covers 280 of 700 units, from x = 190 to 470,
    // and the background shows beyond that.
    Image* bar = MakeImage(panel, "Bar", {0, -260}, {700, 50});
    bar->SetType(Image::Type::FILLED);
    bar->SetFillMethod(Image::FillMethod::HORIZONTAL);
    bar->SetFillAmount(0.4f);
    bar->SetColor(Color(0.2f, 0.7f, 0.35f, 1));

    Image* button = MakeImage(panel, "Continue", {0, -420}, {520, 140});
    button->SetColor(Color(0.18f, 0.62f, 0.31f, 1));
    button->SetCornerRadius(70);
    button->gameObject()->AddComponent<Button>();
    Label(button, "CONTINUE", 64, {0, 0}, {500, 120})->SetFontStyle(Text::FontStyle::BOLD);

    Screenshot::Pixels px = Draw();
    // An empty capture would make the scale below zero and leave no pixels to sample.
    ASSERT_GT(px.width, 0);
    std::string out = (std::filesystem::path(::testing::TempDir()) / "haul_ui_panel.png").string();
    // Lets the caller collect the picture in a directory of its choice instead of the temporary
    // one.
    if (const char* dir = std::getenv("HAUL_SCREENSHOT_DIR"))
        out = (std::filesystem::path(dir) / "haul_ui_panel.png").string();
    EXPECT_TRUE(Screenshot::WritePNG(out, px));
    std::cout << "UI screenshot: " << out << "\n";

    // Sample points in layout units (1080 x 1920, origin bottom-left) mapped to the window.
    float f = static_cast<float>(px.width) / 1080.0f;
    // Image rows count from the top while layout y counts up, hence the flip. One factor serves
    // both axes, so the window must have the 9:16 shape of the layout.
    auto at = [&](float x, float y) { return px.At(static_cast<int>(x * f), static_cast<int>((1920.0f - y) * f)); };
    EXPECT_TRUE(Near(at(40, 40), 31, 41, 71));             // backdrop
    EXPECT_TRUE(Near(at(540 - 400, 1060), 245, 240, 224)); // panel
    // The panel's centre is at (540, 1060); its children are placed from there.
    EXPECT_TRUE(Near(at(540 - 340, 1060 - 260), 51, 179, 89));   // the filled 40 % of the bar
    // x = 840 lies past the fill's end at 470 but inside the bar's right edge at 890.
    EXPECT_TRUE(Near(at(540 + 300, 1060 - 260), 217, 209, 191)); // the unfilled rest
    // The ring's centre is at y = 1060 - 20 = 1040 and its radius is 150. The sample is about 141
    // units out, just within the outer edge. Both ring colours fit a clockwise sweep of 0.7 x 360
    // = 252 degrees from the top, which covers 45 degrees but not 315.
    EXPECT_TRUE(Near(at(540 + 100, 1040 + 100), 250, 158, 26));  // ring, upper right: filled
    EXPECT_TRUE(Near(at(540 - 100, 1040 + 100), 217, 209, 191)); // ring, upper left: not

    // The title's glyphs: some dark pixels across the title box, and the box is not all dark.
    int dark = 0, samples = 0;
    // Steps of 3 over 600 x 100 units give 200 x 34 = 6800 samples around the title's centre,
    // (540, 1460).
    for (float x = 540 - 300; x < 540 + 300; x += 3)
        for (float y = 1060 + 400 - 50; y < 1060 + 400 + 50; y += 3) {
            auto p = at(x, y);
            ++samples;
            dark += p.r < 100 && p.g < 100;
        }
    // Loose bounds, 340 to 3400 dark samples, hold without depending on exact glyph shapes. They
    // still catch a missing title and a solid block.
    EXPECT_GT(dark, samples / 20);
    EXPECT_LT(dark, samples / 2);
}
