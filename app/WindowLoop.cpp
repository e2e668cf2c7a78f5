#include "app/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "engine/input/Input.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UIRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float MAX_FRAME_SECONDS = 0.1f;
constexpr float FIRST_FRAME_SECONDS = 1.0f / 60.0f;

std::string F12ScreenshotPath() {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::filesystem::path dir = engine::Application::persistentDataPath();
    return (dir.empty() ? std::filesystem::path("screenshots") : dir / "screenshots") /
           (std::string("haul-") + stamp + ".png");
}

/// Keeps frames from running faster than `hz` when the display does not pace them.
class FrameLimiter {
public:
    void Wait(int hz) {
        if (hz <= 0) {
            m_next = Clock::time_point{};
            return;
        }
        const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
        auto now = Clock::now();
        if (m_next == Clock::time_point{} || now - m_next > interval * 4) m_next = now;  // start, or fell far behind
        m_next += interval;
        if (m_next > now) std::this_thread::sleep_until(m_next);
    }

private:
    Clock::time_point m_next{};
};

} // namespace

bool WindowedRunPossible(const AppOptions& opts) { return !opts.headless && engine::Window::VideoAvailable(); }

int RunWindowed(const AppOptions& opts, const std::function<bool()>& frameDone) {
    WindowLoopHooks hooks;
    hooks.frameDone = frameDone;
    return RunWindowed(opts, hooks);
}

int RunWindowed(const AppOptions& opts, const WindowLoopHooks& hooks) {
    engine::WindowSettings settings;
    settings.width = opts.width;
    settings.height = opts.height;
    settings.vsync = opts.vsync;
    engine::Window window;
    if (!window.Open(settings)) return WINDOW_UNAVAILABLE;
    auto backend = engine::GLRenderBackend::Create();
    if (!backend) return WINDOW_UNAVAILABLE;
    engine::RenderSystem renderer(std::move(backend));
    engine::Runtime& rt = engine::Runtime::Get();
    engine::ScopedSubsystem registered(&renderer);
    engine::UIRenderer ui;  // draws the canvases after the 3D pass
    // Sound through the device while the window is open; without one the run goes on silently.
    engine::AudioSystem* audio = engine::AudioSystem::current();
    if (audio) audio->UseDevice();

    int code = 0;
    int frame = 0;
    FrameLimiter limiter;
    // A drawn frame is presented just before the next one is drawn, after that frame's
    // simulation: the GL fills the frame on its own threads (a software rasteriser does) while
    // the simulation runs, instead of the two taking turns. Costs one frame of latency.
    bool framePending = false;
    auto presentPending = [&] {
        if (!framePending) return;
        framePending = false;
        window.Present();
    };
    renderer.SetBeforeDrawHook(presentPending);
    Clock::time_point last{};
    for (;;) {
        window.PumpEvents();
        if (engine::Application::quitRequested()) break;
        if (engine::Application::isPaused()) {
            // Away (minimised, hidden or unfocused): no frames run, as on a phone; a visible
            // window keeps showing the last scene. The clock restarts so the return is not one
            // long frame.
            if (window.visible()) {
                renderer.RenderFrame();
                window.Present();
            } else {
                presentPending();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = Clock::time_point{};
            continue;
        }
        if (hooks.frameDone && !hooks.frameDone()) break;
        if (hooks.beforeFrame) hooks.beforeFrame();
        engine::Input::BeginFrame();

        auto now = Clock::now();
        float dt = last == Clock::time_point{} ? FIRST_FRAME_SECONDS
                                               : std::chrono::duration<float>(now - last).count();
        if (opts.windowFixedDt > 0.0f) dt = opts.windowFixedDt;
        last = now;
        dt = std::clamp(dt, 0.0f, MAX_FRAME_SECONDS);
        if (hooks.frameStart) dt = hooks.frameStart(dt);
        rt.Tick(dt);
        ++frame;

        bool stopAfterShot = false;
        if (!opts.screenshotFile.empty() && frame == opts.screenshotFrame) {
            if (engine::Screenshot::WritePNG(opts.screenshotFile)) {
                engine::Debug::Log("Screenshot written to " + opts.screenshotFile);
            } else {
                code = 1;
            }
            stopAfterShot = opts.frames < 0 && opts.seconds < 0;
        }
        if (window.TakeScreenshotRequest()) {
            std::string path = F12ScreenshotPath();
            if (engine::Screenshot::WritePNG(path)) engine::Debug::Log("Screenshot written to " + path);
        }
        framePending = true;
        if (stopAfterShot) break;

        // With vsync the display paces frames (the limiter then never sleeps, as swaps already
        // take a refresh); where the driver ignores or refuses it (virtual displays) the limiter
        // holds the refresh rate. Without vsync the application's target frame rate rules.
        int refresh = window.refreshRate();
        if (refresh < 30 || refresh > 240) refresh = 60;  // unknown or implausible
        limiter.Wait(opts.vsync ? refresh : engine::Application::targetFrameRate());
    }

    presentPending();
    if (audio) audio->SetBackend(nullptr);
    renderer.SetBeforeDrawHook(nullptr);
    ui.ReleaseGL();
    return code;
}
