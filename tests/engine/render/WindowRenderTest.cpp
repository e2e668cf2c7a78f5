/*
 * Draws small scenes through a real window and GL renderer and checks single pixels of the result.
 * The fixture opens the window, registers the render system with the runtime and sets up a camera
 * and a light; a test then adds objects and calls Frame, which steps the world and captures the
 * picture. Runtime, shared materials, render settings and input outlive a single test, so they are
 * put back at the end. Screen coordinates from the camera count up from the bottom, captured rows
 * down from the top, hence the flips of y. The last test drives a reopened window from outside
 * with xdotool instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <unistd.h>

#include "engine/input/Input.h"
#include "engine/platform/Display.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/Process.h"

using haul::test::Shell;

using namespace engine;

namespace {

/// A real window and GL renderer; skipped where there is no display (run under xvfb-run).
class WindowRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Window::VideoAvailable()) GTEST_SKIP() << "no display";
        WindowSettings s;
        s.vsync = false;
        // The window may never get the focus during a test run, and that must not pause the world
        // being stepped.
        s.pauseWhenUnfocused = false;
        ASSERT_TRUE(m_window.Open(s));
        auto backend = GLRenderBackend::Create();
        ASSERT_NE(backend, nullptr);
        // Taken before the move below leaves the local pointer empty.
        m_gl = backend.get();
        m_renderer = std::make_unique<RenderSystem>(std::move(backend));
        Runtime::Get().AddSubsystem(m_renderer.get());

        GameObject* cam = GameObject::Create("Main Camera");
        cam->transform()->SetPosition({0, 0, -5});
        m_camera = cam->AddComponent<Camera>();
        // In bytes 51, 102, 204, the background value the tests look for.
        m_camera->m_clearColor = Color(0.2f, 0.4f, 0.8f, 1.0f);
        GameObject* sun = GameObject::Create("Sun");
        m_light = sun->AddComponent<Light>();
        // Sky and ground are equal, so the ambient part does not depend on which way a face
        // points: 0.2 * 255 = 51 on white.
        m_light->m_ambientSkyColor = m_light->m_ambientGroundColor = Color(0.2f, 0.2f, 0.2f, 1.0f);
    }
    void TearDown() override {
        // Also runs after SetUp has skipped or failed, when there may be no renderer. The runtime
        // was given a raw pointer, so the renderer is unregistered before it is destroyed, and it
        // is destroyed before its window closes.
        if (m_renderer) Runtime::Get().RemoveSubsystem(m_renderer.get());
        Runtime::Get().Clear();
        m_renderer.reset();
        m_window.Close();
        Material::ResetShared();
    }
    // The primitive has edges of one unit, so the size is the edge length in world units: 0.5 puts
    // the right side at x = 0.25.
    MeshRenderer* Cube(const Color& color, float size = 2.0f) {
        GameObject* go = GameObject::Create("Cube");
        go->transform()->SetLocalScale(glm::vec3(size));
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->SetPrimitive("Cube");
        mr->material()->m_color = color;
        return mr;
    }
    // Captures before Present, because the contents of the back buffer are undefined once the
    // buffers are swapped.
    Screenshot::Pixels Frame() {
        m_world.Step();
        Screenshot::Pixels px;
        EXPECT_TRUE(Screenshot::Capture(px));
        m_window.Present();
        return px;
    }

    haul::test::HeadlessWorld m_world;
    Window m_window;
    // Not owned: points to the backend inside m_renderer and is valid only as long as that lives.
    GLRenderBackend* m_gl = nullptr;
    std::unique_ptr<RenderSystem> m_renderer;
    Camera* m_camera = nullptr;
    Light* m_light = nullptr;
};

::testing::AssertionResult Near(Screenshot::Pixels::Rgba got, int r, int g, int b, int tolerance = 6) {
    // Alpha is not compared. The tolerance applies to each channel on its own.
    if (std::abs(got.r - r) <= tolerance && std::abs(got.g - g) <= tolerance && std::abs(got.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << ") expected about (" << r << ", " << g << ", " << b << ")";
}

} // namespace

TEST_F(WindowRenderTest, RedCubeInTheMiddleOnTheClearColour) {
    m_light->transform()->SetEulerAngles({0, 0, 0}); // shining along +Z, onto the face we see
    Cube(Color::red());
    Screenshot::Pixels px = Frame();
    ASSERT_EQ(px.width, 540);
    ASSERT_EQ(px.height, 960);
    // Face lit head-on: red times (ambient 0.2 + light 1), clamped.
    EXPECT_TRUE(Near(px.At(270, 480), 255, 0, 0));
    EXPECT_TRUE(Near(px.At(5, 5), 51, 102, 204));
    EXPECT_TRUE(Near(px.At(535, 955), 51, 102, 204));
}

TEST_F(WindowRenderTest, LightFromBehindLeavesOnlyAmbientOnTheFacingSide) {
    m_light->transform()->SetEulerAngles({0, 180, 0}); // shining towards the camera
    Cube(Color::white());
    // No direct light reaches this face, which leaves the ambient 0.2 * 255 = 51.
    EXPECT_TRUE(Near(Frame().At(270, 480), 51, 51, 51));
    m_light->transform()->SetEulerAngles({0, 0, 0});
    m_light->m_intensity = 0.5f;
    // Ambient plus half the light: (0.2 + 0.5) * 255 is about 178.
    EXPECT_TRUE(Near(Frame().At(270, 480), 178, 178, 178));
}

TEST_F(WindowRenderTest, DoubleSidedFacesSeenFromBehindAreLitAsTheirBackWouldBe) {
    // A quad turned away from the camera: only its back is in view.
    GameObject* go = GameObject::Create("Sheet");
    go->transform()->SetEulerAngles({0, 180, 0});
    go->transform()->SetLocalScale(glm::vec3(2.0f));
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->SetPrimitive("Quad");
    mr->material()->m_color = Color::white();
    // With shadows off the grey level depends on the normal alone, not on the sheet shading
    // itself.
    m_light->m_shadows = false;
    const struct {
        glm::vec3 light;
        bool doubleSided;
        // Negative means the clear colour, which is no grey and cannot be given as one level.
        int expected; // grey level at the centre
    } cases[] = {
        {{0, 0, 0}, false, -1},  // single-sided: culled, the clear colour shows
        {{0, 0, 0}, true, 255},  // the light falls on the side in view: ambient 0.2 + light 1
        {{0, 180, 0}, true, 51}, // the light falls on the far side: ambient only
    };
    for (const auto& c : cases) {
        m_light->transform()->SetEulerAngles(c.light);
        mr->material()->m_doubleSided = c.doubleSided;
        Screenshot::Pixels::Rgba px = Frame().At(270, 480);
        if (c.expected < 0)
            EXPECT_TRUE(Near(px, 51, 102, 204)) << "double-sided " << c.doubleSided;
        else
            EXPECT_TRUE(Near(px, c.expected, c.expected, c.expected)) << "light " << c.light.y;
    }
}

TEST_F(WindowRenderTest, ViewportRectangleLeavesBlackBars) {
    // Leaves out a quarter at each end: the camera gets rows 240 to 719 of 960, so rows 100 and
    // 900 are in the bars.
    m_camera->m_rect = Rect(0.0f, 0.25f, 1.0f, 0.5f);
    Cube(Color::red(), 0.5f);
    Screenshot::Pixels px = Frame();
    EXPECT_TRUE(Near(px.At(270, 100), 0, 0, 0)); // bar above
    EXPECT_TRUE(Near(px.At(270, 900), 0, 0, 0)); // bar below
    EXPECT_TRUE(Near(px.At(20, 480), 51, 102, 204));
    EXPECT_GT(px.At(270, 480).r, 150);
    // The cube projects through the wider view into the middle of the rectangle.
    Camera* cam = Camera::main();
    glm::vec3 edge = cam->WorldToScreenPoint({0.25f, 0.0f, -0.25f});
    // Two pixels inside the projected edge; x + 6 below is then four pixels outside it.
    int x = static_cast<int>(edge.x) - 2, y = 960 - static_cast<int>(edge.y);
    EXPECT_GT(px.At(x, y).r, 150) << "inside the cube's right edge at " << x << "," << y;
    EXPECT_TRUE(Near(px.At(x + 6, y), 51, 102, 204)) << "just outside it";
}

// Below scale 1 the scene is drawn into a target of that share of the window and stretched over
// all of it (the camera's rectangle and its bars where they were); the overlay passes still get
// the whole window; back at scale 1 the target is freed.
TEST_F(WindowRenderTest, TheSceneAtAScaleFillsTheWindowUnderAFullSizeOverlay) {
    m_camera->m_rect = Rect(0.0f, 0.25f, 1.0f, 0.5f);
    Cube(Color::red(), 0.5f);
    int overlayWidth = 0, overlayHeight = 0;
    const int pass = RenderSystem::AddOverlayPass([&](int w, int h) {
        overlayWidth = w;
        overlayHeight = h;
    });
    const struct {
        float scale;
        // The window's 540 x 960 times the scale: 0.8 gives 432 x 768. The order matters, since
        // the last case shows a release only because the one before it held a target.
        int targetWidth, targetHeight; // 0 x 0: none held
    } cases[] = {{1.0f, 0, 0}, {0.5f, 270, 480}, {0.8f, 432, 768}, {1.0f, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        // The cost given is the share of pixels drawn, such as 0.25 at scale 0.5.
        RenderSettings::SetFixedLevel(RenderLevel{c.scale, RenderQuality::High, c.scale * c.scale});
        Screenshot::Pixels px = Frame();
        ASSERT_EQ(px.width, 540);
        EXPECT_EQ(m_gl->SceneTargetWidth(), c.targetWidth);
        EXPECT_EQ(m_gl->SceneTargetHeight(), c.targetHeight);
        EXPECT_EQ(overlayWidth, 540);
        EXPECT_EQ(overlayHeight, 960);
        EXPECT_TRUE(Near(px.At(270, 100), 0, 0, 0)); // bar above
        EXPECT_TRUE(Near(px.At(270, 900), 0, 0, 0)); // bar below
        EXPECT_TRUE(Near(px.At(20, 480), 51, 102, 204));
        EXPECT_GT(px.At(270, 480).r, 150);
        EXPECT_LT(px.At(270, 480).b, 60);
    }
    // The pass writes to locals through references, so it is removed before they go out of scope.
    // The fixed level is static and would rescale the frames of later tests.
    RenderSystem::RemoveOverlayPass(pass);
    RenderSettings::ResetForTests();
}

TEST_F(WindowRenderTest, ParticlesAndLinesShowOverTheBackground) {
    m_camera->m_clearColor = Color::black();
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{-10, -2, 0}, {10, -2, 0}});
    line->m_startWidth = line->m_endWidth = 0.5f;
    line->m_startColor = line->m_endColor = Color::green();
    auto* ps = GameObject::Create("Puff")->AddComponent<ParticleSystem>();
    // No speed, no rate, no shape and a single Emit: one particle stays at the origin, so the
    // centre pixel hits it without depending on chance.
    ps->m_main.startSpeed = 0.0f;
    ps->m_main.startSize = 1.5f;
    ps->m_emission.rateOverTime = 0.0f;
    ps->m_shape.enabled = false;
    ps->Emit(1);
    Screenshot::Pixels px = Frame();
    glm::vec3 onLine = m_camera->WorldToScreenPoint({0, -2, 0});
    EXPECT_TRUE(Near(px.At(270, 960 - static_cast<int>(onLine.y)), 0, 255, 0));
    EXPECT_TRUE(Near(px.At(270, 480), 255, 255, 255)); // the disc's opaque middle
    // Row 300 is 180 pixels above the centre, clear of the disc, while the line runs below it.
    EXPECT_TRUE(Near(px.At(270, 300), 0, 0, 0));
}

TEST_F(WindowRenderTest, ScreenshotIsWrittenAsPngAndGeneratedMeshesAreFreed) {
    auto mesh = Mesh::Create("Ground");
    mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}});
    mesh->SetIndices({0, 1, 2});
    MeshRenderer* mr = Cube(Color::white());
    mr->SetMesh(mesh);
    // Steps without Present, unlike Frame, so the picture is still in the back buffer when
    // WritePNG reads it.
    m_world.Step();
    size_t held = m_gl->UploadedMeshCount();
    // The cube primitive was replaced before the first step, so the triangle is the only mesh
    // uploaded.
    EXPECT_EQ(held, 1u);

    haul::test::TempDir dir;
    std::string path = dir / "shots/frame.png";
    ASSERT_TRUE(Screenshot::WritePNG(path));
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG begins with one non-text byte and then these three letters, hence the offset of 1. The
    // zeroed buffer makes a missing or short file fail here.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");

    // The component and the local variable both hold the mesh, so both let go before the step
    // after which the upload has to be gone.
    mr->SetMesh(nullptr);
    mesh.reset();
    m_world.Step();
    EXPECT_EQ(m_gl->UploadedMeshCount(), 0u);
}

TEST_F(WindowRenderTest, ObjectsShadeTheGroundAwayFromTheLight) {
    m_camera->transform()->SetPosition({0, 6, -6});
    m_camera->transform()->LookAt({0, 0, 0});
    m_light->transform()->SetEulerAngles({60, 90, 0}); // travelling towards +X and down
    m_light->m_shadowStrength = 0.6f;
    auto* ground = GameObject::Create("Ground")->AddComponent<MeshRenderer>();
    ground->SetPrimitive("Plane");
    Cube(Color::white(), 1.0f)->transform()->SetPosition({0, 1, 0});
    Screenshot::Pixels px = Frame();
    auto at = [&](const glm::vec3& world) {
        glm::vec3 s = m_camera->WorldToScreenPoint(world);
        // Row 0 is at the top, so y from the bottom is flipped against the last row, 959.
        return px.At(static_cast<int>(s.x), 959 - static_cast<int>(s.y));
    };
    // The light drops at 60 degrees, moving about 0.58 along X per unit of height. Traced back
    // from x = 1.1 the ray is at x = 0.5 at height 1.04, inside the cube, which spans heights 0.5
    // to 1.5. From x = -1.5 it leads away from the cube.
    int shadowed = at({1.1f, 0, 0}).r, lit = at({-1.5f, 0, 0}).r;
    EXPECT_LT(shadowed, lit * 0.8) << "shadowed " << shadowed << " lit " << lit;

    m_light->m_shadows = false;
    px = Frame();
    // The same two spots match without shadows, so the difference above came from the shadow and
    // not from where they lie.
    EXPECT_NEAR(at({1.1f, 0, 0}).r, at({-1.5f, 0, 0}).r, 3);
}

namespace {
// Keeps the callbacks in order, so a repeated pause or resume would show as well as a missing one.
struct PauseWatch : Component {
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

} // namespace

TEST_F(WindowRenderTest, FocusPausesAndMouseAndSpaceHoldThePointer) {
    if (!Shell("command -v xdotool")) GTEST_SKIP() << "xdotool is not installed";
    // This test drives the window from outside: reopen it with focus pausing on and a unique title.
    Runtime::Get().RemoveSubsystem(m_renderer.get());
    // Leaves the pointer null, so TearDown skips the renderer. Nothing is drawn from here on, and
    // m_gl must not be used any more.
    m_renderer.reset();
    m_window.Close();
    WindowSettings ws;
    // The process id keeps test runs on the same display from finding each other's window.
    ws.title = "Haul window test " + std::to_string(::getpid());
    ASSERT_TRUE(m_window.Open(ws));
    auto* watch = GameObject::Create("Watch")->AddComponent<PauseWatch>();
    const std::string x = haul::test::Xdotool("");
    // The name is matched as a regular expression; the anchors demand the whole title.
    const std::string find = x + "search --name '^" + ws.title + "$'";
    std::string id;
    // At most 300 tries with 100 ms between them, so roughly 30 s plus the time the searches take.
    for (int i = 0; i < 300 && id.empty(); ++i) {
        id = haul::test::FirstLineOf(find);
        if (id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(id.empty()) << "the window was not found";
    // Events from another process arrive when they arrive: wait for them, up to a generous limit.
    auto pumpUntil = [&](const std::function<bool()>& done, double seconds = 10.0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            // Pumps events and begins an input frame by hand, as the world is not stepped in this
            // test.
            m_window.PumpEvents();
            Input::BeginFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Asked once more, so a condition met by the last pump before the deadline still counts.
        return done();
    };

    ASSERT_TRUE(haul::test::FocusWindow("", id));
    pumpUntil([] { return false; }, 0.3); // settle: take the events of the first focus
    // Drops what the first focus may have recorded; the comparison below wants exactly one pause
    // and one resume.
    watch->calls.clear();
    // The search at depth 0 yields the root window; focusing it takes the focus away without
    // needing a second window.
    ASSERT_TRUE(Shell(x + "windowfocus $(" + x + "search --maxdepth 0 --name '')"));
    EXPECT_TRUE(pumpUntil([] { return Application::isPaused(); }));
    EXPECT_FALSE(Application::isFocused());
    ASSERT_TRUE(haul::test::FocusWindow("", id));
    EXPECT_TRUE(pumpUntil([] { return !Application::isPaused(); }));
    EXPECT_TRUE(Application::isFocused());
    EXPECT_EQ(watch->calls, (std::vector<bool>{true, false}));

    ASSERT_TRUE(Shell(x + "mousemove --window " + id + " 100 200 mousedown 1"));
    EXPECT_TRUE(pumpUntil([] { return Input::pointerHeld(); }));
    // xdotool counts y from the top: 960 - 200 = 760.
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(100, 760)); // pixels from the bottom left
    ASSERT_TRUE(Shell(x + "mouseup 1"));
    EXPECT_TRUE(pumpUntil([] { return !Input::pointerHeld(); }));

    // The button is already up, so a held pointer can now come only from the key.
    ASSERT_TRUE(Shell(x + "keydown space"));
    EXPECT_TRUE(pumpUntil([] { return Input::pointerHeld(); }));
    ASSERT_TRUE(Shell(x + "keyup space"));
    EXPECT_TRUE(pumpUntil([] { return !Input::pointerHeld(); }));
    // Input state is static, so it is cleared for the tests that follow.
    Input::Reset();
}
