// Cost of a frame with many objects whose components override no per-frame hook, against the
// same number that do, against an empty frame. Objects that do not override a hook are never
// visited, so the first should stay close to the empty frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {
struct Idle : Component {};
struct Busy : Component {
    int ticks = 0;
    void Update() override { ++ticks; }
    void LateUpdate() override { ++ticks; }
    void FixedUpdate() override { ++ticks; }
};

template <class C>
double MedianFrameMicros(int objects, int frames) {
    Runtime& rt = Runtime::Get();
    rt.Clear();
    for (int i = 0; i < objects; ++i) GameObject::Create("o")->AddComponent<C>();
    rt.Tick(0.02f); // run the Starts
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        auto t0 = std::chrono::steady_clock::now();
        rt.Tick(0.02f);
        auto t1 = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(samples.begin(), samples.end());
    rt.Clear();
    return samples[samples.size() / 2];
}
} // namespace

int main() {
    Debug::SetStderrEnabled(false);
    const int N = 10000, FRAMES = 400;
    // Interleave the rounds so that machine noise hits all three alike; report the best round.
    double empty = 1e18, idle = 1e18, busy = 1e18;
    for (int round = 0; round < 5; ++round) {
        empty = std::min(empty, MedianFrameMicros<Idle>(0, FRAMES));
        idle = std::min(idle, MedianFrameMicros<Idle>(N, FRAMES));
        busy = std::min(busy, MedianFrameMicros<Busy>(N, FRAMES));
    }
    std::printf("frame cost, median of %d frames (best of 5 rounds)\n", FRAMES);
    std::printf("  empty frame                         %9.2f us\n", empty);
    std::printf("  %d objects, no per-frame hooks   %9.2f us  (%.2fx empty)\n", N, idle, idle / empty);
    std::printf("  %d objects, Update+Fixed+Late    %9.2f us  (%.2fx empty, %.1fx the hook-less frame)\n", N, busy,
                busy / empty, busy / idle);
    return 0;
}
