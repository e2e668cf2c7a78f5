// Frame cost of drawing 100 cubes (one instanced draw) in a 540x960 window with vsync off,
// against frames that only clear and present, measured side by side in one run. Needs a
// display: run under  xvfb-run -a -s "-screen 0 540x960x24" ./bench_render_bench
// Reports per-frame wall time and the main thread's CPU time (median and 99th percentile); a
// third row runs the cube frames through the null back end to show the engine's own share.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Samples {
    std::vector<double> wall, cpu;
    static double Percentile(std::vector<double> v, double p) {
        std::sort(v.begin(), v.end());
        size_t i = std::min(v.size() - 1, static_cast<size_t>(std::llround(p * static_cast<double>(v.size() - 1))));
        return v[i];
    }
};

std::vector<GameObject*> MakeCubes() {
    std::vector<GameObject*> cubes;
    auto cargo = Material::Define("Cargo", Color(0.8f, 0.5f, 0.25f, 1.0f));
    for (int i = 0; i < 100; ++i) {
        GameObject* go = GameObject::Create("Cargo");
        go->transform()->SetPosition({static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) - 4.5f, 0.0f});
        go->transform()->SetLocalScale(glm::vec3(0.8f));
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->SetPrimitive("Cube");
        mr->SetSharedMaterial(cargo);
        cubes.push_back(go);
    }
    return cubes;
}

void RunFrames(Window& window, int frames, Samples* out, const std::vector<GameObject*>& spin) {
    Runtime& rt = Runtime::Get();
    for (int f = 0; f < frames; ++f) {
        auto t0 = std::chrono::steady_clock::now();
        double c0 = ThreadCpuMs();
        window.PumpEvents();
        // Moving cargo: every transform changes each frame.
        for (size_t i = 0; i < spin.size(); ++i)
            spin[i]->transform()->SetEulerAngles({0.0f, static_cast<float>(f * 3 + static_cast<int>(i)), 20.0f});
        rt.Tick(1.0f / 60.0f);
        window.Present();
        if (out) {
            out->wall.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            out->cpu.push_back(ThreadCpuMs() - c0);
        }
    }
}

} // namespace

int main() {
    Debug::SetStderrEnabled(false);
    if (!Window::VideoAvailable()) {
        std::printf("render bench skipped: no display (run under xvfb-run)\n");
        return 0;
    }
    Window window;
    WindowSettings ws;
    ws.vsync = false;
    ws.pauseWhenUnfocused = false;
    if (!window.Open(ws)) return 1;
    auto backend = GLRenderBackend::Create();
    if (!backend) return 1;
    RenderSystem renderer(std::move(backend));
    Runtime& rt = Runtime::Get();
    rt.AddSubsystem(&renderer);

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0, 0, -14});
    camGo->AddComponent<Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();

    const int WARMUP = 60, BLOCK = 200, ROUNDS = 4;
    Samples clearOnly, cubes, cubesNoGl;
    RenderSystem nullRenderer(std::make_unique<NullRenderBackend>());
    std::vector<GameObject*> spin;
    int drawCalls = 0;
    // Alternate blocks so that machine noise touches both loops alike.
    for (int round = 0; round < ROUNDS; ++round) {
        RunFrames(window, WARMUP, nullptr, {});
        RunFrames(window, BLOCK, &clearOnly, {});
        spin = MakeCubes();
        RunFrames(window, WARMUP, nullptr, spin);
        RunFrames(window, BLOCK, &cubes, spin);
        drawCalls = renderer.lastFrameStats().drawCalls;
        // The same frames with the null back end: what the engine side costs without the driver.
        rt.RemoveSubsystem(&renderer);
        rt.AddSubsystem(&nullRenderer);
        RunFrames(window, BLOCK, &cubesNoGl, spin);
        rt.RemoveSubsystem(&nullRenderer);
        rt.AddSubsystem(&renderer);
        for (GameObject* go : spin) Destroy(go);
        spin.clear();
        rt.Tick(1.0f / 60.0f);
    }

    auto row = [](const char* name, const Samples& s) {
        std::printf("  %-26s wall median %6.3f ms  p99 %6.3f ms | cpu median %6.3f ms  p99 %6.3f ms\n", name,
                    Samples::Percentile(s.wall, 0.5), Samples::Percentile(s.wall, 0.99),
                    Samples::Percentile(s.cpu, 0.5), Samples::Percentile(s.cpu, 0.99));
    };
    std::printf("render frame cost, 540x960, vsync off, %d frames each\n", ROUNDS * BLOCK);
    row("clear and present", clearOnly);
    row("100 cubes, instanced", cubes);
    row("100 cubes, null back end", cubesNoGl);
    std::printf("  draw calls for 100 cubes (shadow map + colour): %d\n", drawCalls);
    std::printf("  ratio (cubes / clear): wall median %.2fx p99 %.2fx | cpu median %.2fx p99 %.2fx\n",
                Samples::Percentile(cubes.wall, 0.5) / Samples::Percentile(clearOnly.wall, 0.5),
                Samples::Percentile(cubes.wall, 0.99) / Samples::Percentile(clearOnly.wall, 0.99),
                Samples::Percentile(cubes.cpu, 0.5) / Samples::Percentile(clearOnly.cpu, 0.5),
                Samples::Percentile(cubes.cpu, 0.99) / Samples::Percentile(clearOnly.cpu, 0.99));
    rt.RemoveSubsystem(&renderer);
    rt.Clear();
    return 0;
}
