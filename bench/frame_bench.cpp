// Frame cost of the real game in a real window: level 1 with 100 crates in the container, the
// autoplay bot driving, 540x960, vsync off and no frame limiter, next to a loop that only
// clears and presents, measured in the same run (one block of the bare loop before the game
// and one after, so machine noise touches both). Needs a display; under Mesa's software GL:
//     xvfb-run -a -s "-screen 0 540x960x24" ./bench_frame_bench [frames] [scene] [scale] [quality]
// (scene "Main" plays the shipped levels from the first, as a new player would; scale "auto",
// the default, lets the graphics governor choose the 3D scene's scale and quality as the game
// does, a number holds that scale, with quality "high" (default) or "low"). The scale and quality
// the frames were drawn at are printed with the figures.
// Per frame: wall time (the frame rate that results), the process's CPU time (simulation,
// rendering and the GL driver's threads) and the main thread's CPU time; median and 99th
// percentile, and their ratios to the bare loop. Target: 60 frames per second sustained, the
// 99th percentile under 16.7 ms. HAUL_FRAME_SERIES=FILE writes each game frame's times.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "game/cargo/CargoManager.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

/// Per-frame samples, taken between consecutive calls of Mark.
struct Samples {
    std::vector<double> wall, process, thread;
    Clock::time_point lastWall{};
    double lastProcess = 0, lastThread = 0;
    bool started = false;

    void Mark(bool keep) {
        auto now = Clock::now();
        double p = CpuMs(CLOCK_PROCESS_CPUTIME_ID), t = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        if (started && keep) {
            wall.push_back(std::chrono::duration<double, std::milli>(now - lastWall).count());
            process.push_back(p - lastProcess);
            thread.push_back(t - lastThread);
        }
        started = true;
        lastWall = now;
        lastProcess = p;
        lastThread = t;
    }
    void Append(const Samples& o) {
        wall.insert(wall.end(), o.wall.begin(), o.wall.end());
        process.insert(process.end(), o.process.begin(), o.process.end());
        thread.insert(thread.end(), o.thread.begin(), o.thread.end());
    }
    static double Percentile(std::vector<double> v, double q) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        size_t i = std::min(v.size() - 1, static_cast<size_t>(std::llround(q * static_cast<double>(v.size() - 1))));
        return v[i];
    }
};

/// Frames that clear the window and present it, nothing else.
Samples ClearAndPresent(int frames) {
    Samples s;
    engine::Window window;
    engine::WindowSettings ws;
    ws.vsync = false;
    ws.pauseWhenUnfocused = false;
    if (!window.Open(ws)) return s;
    auto backend = engine::GLRenderBackend::Create();
    if (!backend) return s;
    {
        engine::RenderSystem renderer(std::move(backend));
        engine::Runtime& rt = engine::Runtime::Get();
        rt.AddSubsystem(&renderer);
        engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        const int warmup = 30;
        for (int f = 0; f < frames + warmup + 1; ++f) {
            s.Mark(f > warmup);
            window.PumpEvents();
            rt.Tick(1.0f / 60.0f);
            window.Present();
        }
        rt.RemoveSubsystem(&renderer);
        rt.Clear();
    }
    window.Close();
    return s;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 900;
    const std::string scene = argc > 2 ? argv[2] : "bench/FrameMain";
    const std::string scaleArg = argc > 3 ? argv[3] : "auto";
    const std::string qualityArg = argc > 4 ? argv[4] : "";
    const int warmup = 60;
    engine::Debug::SetStderrEnabled(false);
    if (!engine::Window::VideoAvailable()) {
        std::printf("frame bench skipped: no display (run under xvfb-run)\n");
        return 0;
    }

    Samples bare = ClearAndPresent(frames / 2);

    AppOptions opts;
    opts.assetsDir = HAUL_ASSETS_DIR;
    // A folder of this run's own, so runs side by side (on other cores) keep their data apart.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("haul-frame-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    opts.dataDir = data.string();
    opts.scene = scene;
    opts.autoplay = true;
    opts.vsync = false;
    // Same game frames every run, so runs (and changes) compare frame for frame.
    opts.windowFixedDt = 1.0f / 60.0f;
    opts.width = 540;
    opts.height = 960;
    opts.frames = frames + warmup;
    opts.renderGovernedAlways = scaleArg == "auto";
    if (scaleArg != "auto") opts.renderScale = std::clamp(static_cast<float>(std::atof(scaleArg.c_str())), 0.25f, 1.0f);
    if (!qualityArg.empty()) opts.renderQuality = qualityArg == "low" ? "low" : "high";
    Samples game;
    // The level each measured frame was drawn at (the frame before the mark).
    std::vector<engine::RenderLevel> levels;
    int frame = 0, cargoAtStart = 0, cargoAtEnd = 0;
    {
        App app(opts);
        app.AddFrameHook([&] {
            // No limiter: every frame as fast as it goes.
            engine::Application::SetTargetFrameRate(-1);
            game.Mark(frame > warmup);
            if (frame > warmup) levels.push_back(engine::RenderSettings::drawnLevel());
            int cargo = CargoManager::HasInstance() ? CargoManager::Instance()->ListedCount() : 0;
            if (frame == warmup) cargoAtStart = cargo;
            cargoAtEnd = cargo;
            ++frame;
            return true;
        });
        if (app.Run() != 0) std::printf("the game did not run cleanly\n");
    }
    std::filesystem::remove_all(data);
    // HAUL_FRAME_SERIES=FILE keeps each measured game frame's times, to see where the slow
    // frames fall in the run.
    if (const char* series = std::getenv("HAUL_FRAME_SERIES"); series && *series)
        if (std::FILE* out = std::fopen(series, "w")) {
            std::fprintf(out, "frame wall_ms process_cpu_ms thread_cpu_ms scale quality\n");
            for (size_t i = 0; i < game.wall.size(); ++i)
                std::fprintf(out, "%zu %.3f %.3f %.3f %.2f %s\n", i, game.wall[i], game.process[i], game.thread[i],
                             levels[i].scale, levels[i].quality == engine::RenderQuality::Low ? "low" : "high");
            std::fclose(out);
        }

    bare.Append(ClearAndPresent(frames / 2));
    if (game.wall.empty() || bare.wall.empty()) {
        std::printf("frame bench: no frames measured (no window?)\n");
        return 1;
    }

    auto row = [](const char* name, const Samples& s) {
        std::printf(
            "  %-22s wall median %6.2f ms  p99 %6.2f ms | process cpu median %6.2f ms  p99 %6.2f ms | "
            "main thread cpu median %6.2f ms  p99 %6.2f ms\n",
            name, Samples::Percentile(s.wall, 0.5), Samples::Percentile(s.wall, 0.99),
            Samples::Percentile(s.process, 0.5), Samples::Percentile(s.process, 0.99),
            Samples::Percentile(s.thread, 0.5), Samples::Percentile(s.thread, 0.99));
    };
    std::printf(
        "frame cost, 540x960, vsync off, scene %s%s (%d crates still listed after the warm-up, %d at the "
        "end), autoplay; %zu game frames, %zu bare frames\n",
        scene.c_str(), scene == "bench/FrameMain" ? ": level 1 with 100 crates" : "", cargoAtStart, cargoAtEnd,
        game.wall.size(), bare.wall.size());
    row("clear and present", bare);
    row("game", game);
    // The run in thirds: where on the track the slow frames fall (level 1 starts down a long
    // straight with the most on screen).
    for (int third = 0; third < 3; ++third) {
        const size_t n = game.wall.size(), from = n * third / 3, to = n * (third + 1) / 3;
        Samples part;
        part.wall.assign(game.wall.begin() + static_cast<long>(from), game.wall.begin() + static_cast<long>(to));
        part.process.assign(game.process.begin() + static_cast<long>(from),
                            game.process.begin() + static_cast<long>(to));
        part.thread.assign(game.thread.begin() + static_cast<long>(from), game.thread.begin() + static_cast<long>(to));
        const char* names[] = {"game, first third", "game, second third", "game, last third"};
        row(names[third], part);
    }
    auto ratio = [](const std::vector<double>& a, const std::vector<double>& b, double q) {
        double d = Samples::Percentile(b, q);
        return d > 0 ? Samples::Percentile(a, q) / d : 0.0;
    };
    std::printf("  ratio (game / bare): wall median %.1fx p99 %.1fx | process cpu median %.1fx p99 %.1fx\n",
                ratio(game.wall, bare.wall, 0.5), ratio(game.wall, bare.wall, 0.99),
                ratio(game.process, bare.process, 0.5), ratio(game.process, bare.process, 0.99));
    // The levels drawn: the one of the last frame, and when it was reached (the first frame
    // from which every later frame was drawn at it).
    const auto name = [](const engine::RenderLevel& l) {
        char text[48];
        std::snprintf(text, sizeof text, "scale %.2f quality %s", l.scale,
                      l.quality == engine::RenderQuality::Low ? "low" : "high");
        return std::string(text);
    };
    size_t settledAt = levels.size(), changes = 0;
    for (size_t i = levels.size(); i-- > 0;) {
        if (!(levels[i] == levels.back())) break;
        settledAt = i;
    }
    for (size_t i = 1; i < levels.size(); ++i) changes += levels[i] == levels[i - 1] ? 0 : 1;
    double settledMs = 0;
    for (size_t i = 0; i < settledAt && i < game.wall.size(); ++i) settledMs += game.wall[i];
    std::printf("  render level: %s, first frame at %s; settled at %s after %.1f s of measured frames (%zu changes)\n",
                scaleArg == "auto" ? "auto" : "fixed", levels.empty() ? "none" : name(levels.front()).c_str(),
                levels.empty() ? "none" : name(levels.back()).c_str(), settledMs / 1000.0, changes);
    // The frames drawn at each level, in the order the levels were first drawn.
    std::vector<engine::RenderLevel> seen;
    for (const engine::RenderLevel& l : levels)
        if (std::find(seen.begin(), seen.end(), l) == seen.end()) seen.push_back(l);
    if (seen.size() > 1)
        for (const engine::RenderLevel& l : seen) {
            Samples at;
            for (size_t i = 0; i < levels.size() && i < game.wall.size(); ++i)
                if (levels[i] == l) {
                    at.wall.push_back(game.wall[i]);
                    at.process.push_back(game.process[i]);
                    at.thread.push_back(game.thread[i]);
                }
            char label[40];
            std::snprintf(label, sizeof label, "at %.2f %s (%zu)", l.scale,
                          l.quality == engine::RenderQuality::Low ? "low" : "high", at.wall.size());
            row(label, at);
        }
    const double p99 = Samples::Percentile(game.wall, 0.99), median = Samples::Percentile(game.wall, 0.5);
    constexpr double BUDGET_MS = 1000.0 / 60.0;
    std::printf(
        "  target 60 fps (%.1f ms): median %.0f fps, p99 frame %.2f ms -> %s | of the budget: median %.2fx, "
        "p99 %.2fx\n",
        BUDGET_MS, median > 0 ? 1000.0 / median : 0.0, p99, p99 < BUDGET_MS ? "met" : "NOT met", median / BUDGET_MS,
        p99 / BUDGET_MS);
    return 0;
}
