#include "app/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/platform/Display.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/RenderSettings.h"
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
        if (m_next == Clock::time_point{} || now - m_next > interval * 4) m_next = now; // start, or fell far behind
        m_next += interval;
        if (m_next > now) std::this_thread::sleep_until(m_next);
    }

private:
    Clock::time_point m_next{};
};

/// The state of a windowed run, stepped one frame at a time (see RunWindowed).
class WindowLoop {
public:
    WindowLoop(const AppOptions& opts, const WindowLoopHooks& hooks) : m_opts(opts), m_hooks(hooks) {}

    bool Open() {
        engine::WindowSettings settings;
        settings.width = m_opts.width;
        settings.height = m_opts.height;
        settings.vsync = m_opts.vsync;
        if (!m_window.Open(settings)) return false;
        auto backend = engine::GLRenderBackend::Create();
        if (!backend) return false;
        m_renderer = std::make_unique<engine::RenderSystem>(std::move(backend));
        // A scale or quality given on the command line holds for the run, and so does the full
        // look where the run is to be repeatable (pictures, fixed frame times).
        const bool repeatable = m_opts.windowFixedDt > 0.0f || !m_opts.screenshotFile.empty();
        if (m_opts.renderScale > 0.0f || !m_opts.renderQuality.empty() ||
            (repeatable && !m_opts.renderGovernedAlways)) {
            engine::RenderLevel fixed;
            fixed.scale = m_opts.renderScale > 0.0f ? std::min(1.0f, m_opts.renderScale) : 1.0f;
            fixed.quality = m_opts.renderQuality == "low" ? engine::RenderQuality::Low : engine::RenderQuality::High;
            engine::RenderSettings::SetFixedLevel(fixed);
        }
        m_registered = std::make_unique<engine::ScopedSubsystem>(m_renderer.get());
        m_ui = std::make_unique<engine::UIRenderer>(); // draws the canvases after the 3D pass
        // Sound through the device while the window is open; without one the run goes on silently.
        m_audio = engine::AudioSystem::current();
        if (m_audio) m_audio->UseDevice();
        // A drawn frame is presented just before the next one is drawn, after that frame's
        // simulation: the GL fills the frame on its own threads (a software rasteriser does)
        // while the simulation runs, instead of the two taking turns. Costs one frame of latency.
        m_renderer->SetBeforeDrawHook([this] { PresentPending(); });
        return true;
    }

    /// One pass of the loop; false when the run ends.
    bool Step() {
        NoteFrameTime();
        m_window.PumpEvents();
        if (m_hooks.poll) m_hooks.poll();
        if (engine::Application::quitRequested()) {
            // The last frame's end is still seen (its trace lines, its recording, the checks)
            // before the loop stops, as a headless run sees every frame's.
            if (m_frameAwaitingDone && m_hooks.frameDone) m_hooks.frameDone();
            m_frameAwaitingDone = false;
            return false;
        }
        if (engine::Application::isPaused()) {
            // Away (minimised, hidden or unfocused): no frames run, as on a phone; a visible
            // window keeps showing the last scene. The clock restarts so the return is not one
            // long frame.
            if (m_window.visible()) {
                m_renderer->RenderFrame();
                m_window.Present();
            } else {
                PresentPending();
            }
            if (!engine::MainLoopPacedByHost()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            m_last = Clock::time_point{};
            m_stepStart = Clock::time_point{};
            return true;
        }
        m_frameAwaitingDone = false;
        if (m_hooks.frameDone && !m_hooks.frameDone()) return false;
        if (m_hooks.beforeFrame) m_hooks.beforeFrame();

        auto now = Clock::now();
        float dt =
            m_last == Clock::time_point{} ? FIRST_FRAME_SECONDS : std::chrono::duration<float>(now - m_last).count();
        if (m_opts.windowFixedDt > 0.0f) dt = m_opts.windowFixedDt;
        m_last = now;
        dt = std::clamp(dt, 0.0f, MAX_FRAME_SECONDS);
        engine::Runtime::Get().Tick(dt);
        ++m_frame;
        m_frameAwaitingDone = true;

        bool stopAfterShot = false;
        if (!m_opts.screenshotFile.empty() && m_frame == m_opts.screenshotFrame) {
            if (engine::Screenshot::WritePNG(m_opts.screenshotFile)) {
                engine::Debug::Log("Screenshot written to " + m_opts.screenshotFile);
            } else {
                m_code = 1;
            }
            stopAfterShot = m_opts.frames < 0 && m_opts.seconds < 0;
        }
        if (m_window.TakeScreenshotRequest()) {
            std::string path = F12ScreenshotPath();
            if (engine::Screenshot::WritePNG(path)) engine::Debug::Log("Screenshot written to " + path);
        }
        m_framePending = true;
        if (stopAfterShot) return false;

        // With vsync the display paces frames (the limiter then never sleeps, as swaps already
        // take a refresh); where the driver ignores or refuses it (virtual displays) the limiter
        // holds the refresh rate. Without vsync the application's target frame rate rules.
        if (!engine::MainLoopPacedByHost()) {
            int refresh = m_window.refreshRate();
            if (refresh < 30 || refresh > 240) refresh = 60; // unknown or implausible
            const auto before = Clock::now();
            m_limiter.Wait(m_opts.vsync ? refresh : engine::Application::targetFrameRate());
            m_slept = Clock::now() - before;
        }
        return true;
    }

    /// Ends the run: the last frame shown, the device and GL objects released.
    int Finish() {
        PresentPending();
        if (m_audio) m_audio->SetBackend(nullptr);
        if (m_renderer) m_renderer->SetBeforeDrawHook(nullptr);
        if (m_ui) m_ui->ReleaseGL();
        return m_code;
    }

private:
    /// Hands the render system the time the last frame took, without the limiter's sleep.
    void NoteFrameTime() {
        const auto now = Clock::now();
        if (m_stepStart != Clock::time_point{}) {
            float ms = std::chrono::duration<float, std::milli>(now - m_stepStart - m_slept).count();
            // Where the display paces frames, a frame that made the refresh takes its whole
            // period, however little it had to do: such a frame counts as just inside the
            // budget (no headroom shown, none assumed).
            const int refresh = m_window.refreshRate() >= 30 ? m_window.refreshRate() : 60;
            const float period = 1000.0f / static_cast<float>(refresh);
            if ((engine::MainLoopPacedByHost() || m_window.vsync()) && ms >= period * 0.9f && ms <= period * 1.25f)
                ms = std::min(period, engine::RenderSettings::governor().budgetMs) * 0.95f;
            m_renderer->NoteFrameTime(ms);
        }
        m_stepStart = now;
        m_slept = Clock::duration::zero();
        // The level's density before the frame is laid out and drawn (only a browser's canvas
        // changes it).
        const engine::RenderLevel level = m_renderer->currentLevel();
        m_window.SetDensity(level.density);
        const float ppp = engine::Display::pixelsPerPoint() * engine::Display::density();
        const bool low = level.quality == engine::RenderQuality::Low;
        if (level.scale != m_reportedScale || low != m_reportedLow || ppp != m_reportedPixelsPerPoint) {
            m_reportedScale = level.scale;
            m_reportedLow = low;
            m_reportedPixelsPerPoint = ppp;
            engine::ReportRenderLevelToHost(level.scale, low, ppp);
        }
    }

    void PresentPending() {
        if (!m_framePending) return;
        m_framePending = false;
        m_window.Present();
    }

    AppOptions m_opts;
    WindowLoopHooks m_hooks;
    engine::Window m_window;
    std::unique_ptr<engine::RenderSystem> m_renderer;
    std::unique_ptr<engine::ScopedSubsystem> m_registered;
    std::unique_ptr<engine::UIRenderer> m_ui;
    engine::AudioSystem* m_audio = nullptr;
    int m_code = 0;
    int m_frame = 0;
    FrameLimiter m_limiter;
    bool m_framePending = false;
    bool m_frameAwaitingDone = false; // a frame has run whose frameDone hook has not
    Clock::time_point m_last{};
    Clock::time_point m_stepStart{};
    Clock::duration m_slept{};
    float m_reportedScale = 0.0f;
    bool m_reportedLow = false;
    float m_reportedPixelsPerPoint = -1.0f;
};

} // namespace

int RunWindowed(const AppOptions& opts, const WindowLoopHooks& hooks) {
    // On the heap: in a browser the frames go on after this call is left (see RunMainLoop).
    auto* loop = new WindowLoop(opts, hooks);
    if (!loop->Open()) {
        delete loop;
        return WINDOW_UNAVAILABLE;
    }
    engine::RunMainLoop([loop] { return loop->Step(); });
    int code = loop->Finish();
    delete loop;
    return code;
}

bool WindowedRunPossible(const AppOptions& opts) { return !opts.headless && engine::Window::VideoAvailable(); }

int RunWindowed(const AppOptions& opts, const std::function<bool()>& frameDone) {
    WindowLoopHooks hooks;
    hooks.frameDone = frameDone;
    return RunWindowed(opts, hooks);
}
