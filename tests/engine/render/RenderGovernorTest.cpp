#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RenderGovernor.h"

using namespace engine;

namespace {

RenderGovernor::Settings Ladder() {
    RenderGovernor::Settings s;
    s.levels = {{1.0f, RenderQuality::High, 1.0f},
                {0.8f, RenderQuality::High, 0.72f},
                {0.65f, RenderQuality::High, 0.55f},
                {0.5f, RenderQuality::High, 0.42f},
                {0.5f, RenderQuality::Low, 0.36f}};
    return s;
}

/// A stretch of steady load: a frame at the first level takes `loadMs`, at the others that
/// times their cost; then noise of up to +-`noiseMs` and every `spikeEvery`-th frame `spikeMs`
/// longer.
struct Phase {
    float seconds;
    float loadMs;
    /// The level the governor holds at the end of the phase.
    int endLevel;
};

struct Series {
    std::string name;
    std::vector<Phase> phases;
    float noiseMs;
    int spikeEvery;
    float spikeMs;
    /// Changes of direction (down then up, or up then down) allowed over the whole series.
    int maxReversals;
};

struct Uniform {
    uint64_t state = 0x2545F4914F6CDD1Dull;
    /// In [-1, 1).
    float Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<float>(state >> 40) / static_cast<float>(1ull << 23) - 1.0f;
    }
};

} // namespace

// A simulated machine whose frames cost what the level saves, driven through load changes: the
// governor steps down under load and settles within 3 s, comes back once the load is gone, moves
// one rung at a time and never faster than its interval, stays on the ladder, and does not
// swing on noise.
TEST(RenderGovernor, FollowsLoadOneStepAtATimeWithoutSwinging) {
    // clang-format off
    const std::vector<Series> table = {
        {"light load keeps the full level",  {{60, 11, 0}},                          2, 0,  0, 0},
        {"heavy load, then gone",            {{8, 10, 0}, {20, 18, 1}, {25, 10, 0}}, 1.5f, 0, 0, 1},
        {"heavier load, then gone",          {{8, 10, 0}, {20, 25, 2}, {25, 10, 0}}, 1.5f, 0, 0, 1},
        {"overload stops at the floor",      {{5, 10, 0}, {15, 80, 4}, {25, 10, 0}}, 2, 0,  0, 1},
        {"noise and spikes near the budget", {{120, 20, 2}},                         5, 23, 25, 0},
        {"a stall now and then at full",     {{60, 12, 0}},                          1, 90, 200, 0},
    };
    // clang-format on
    const RenderGovernor::Settings settings = Ladder();
    const int floor = static_cast<int>(settings.levels.size()) - 1;
    for (const Series& series : table) {
        SCOPED_TRACE(series.name);
        RenderGovernor g(settings);
        Uniform noise;
        double clock = 0, lastChange = -1e9;
        int previousEndLevel = 0;
        int frames = 0, lastDirection = 0, reversals = 0;
        for (const Phase& phase : series.phases) {
            const double start = clock;
            double settledAt = start;
            while (clock < start + phase.seconds * 1000.0) {
                const int before = g.level();
                float ms =
                    phase.loadMs * settings.levels[static_cast<size_t>(before)].cost + series.noiseMs * noise.Next();
                if (series.spikeEvery > 0 && ++frames % series.spikeEvery == 0) ms += series.spikeMs;
                clock += ms;
                const bool changed = g.AddFrame(ms);
                ASSERT_EQ(changed, g.level() != before);
                if (!changed) continue;
                const int direction = g.level() - before;
                ASSERT_EQ(std::abs(direction), 1) << "one rung per change, at " << clock / 1000.0 << " s";
                ASSERT_GE(clock - lastChange, settings.minSecondsBetweenChanges * 1000.0 - 1e-3)
                    << "two changes within the interval, at " << clock / 1000.0 << " s";
                ASSERT_GE(g.level(), 0);
                ASSERT_LE(g.level(), floor);
                if (lastDirection != 0 && direction != lastDirection) ++reversals;
                lastDirection = direction;
                lastChange = clock;
                settledAt = clock;
            }
            EXPECT_EQ(g.level(), phase.endLevel) << "at the end of the phase from " << start / 1000.0 << " s";
            // Down under load within 3 s; the way back up waits for a hold at each rung.
            if (phase.endLevel > previousEndLevel) {
                EXPECT_LE(settledAt - start, 3000.0) << "settled " << (settledAt - start) / 1000.0 << " s in";
            }
            previousEndLevel = phase.endLevel;
        }
        EXPECT_LE(reversals, series.maxReversals);
    }
}

// A step up that the load does not allow after all is taken back, and that rung is not tried
// again for the retry time: the governor does not swing between two rungs when the cost it
// assumes for the rung above is wrong.
TEST(RenderGovernor, AFailedStepUpWaitsBeforeTryingAgain) {
    RenderGovernor::Settings s = Ladder();
    s.levels = {{1.0f, RenderQuality::High, 1.0f}, {0.5f, RenderQuality::High, 0.25f}};
    RenderGovernor g(s);
    // The first level costs 20 ms, the second 4 ms: the assumed cost ratio (4) says the first
    // would take 16 ms, under the headroom only when the second shows 3.3 ms or less.
    const auto frame = [](int level) { return level == 0 ? 20.0f : 3.0f; };
    double clock = 0;
    std::vector<std::pair<double, int>> changes;
    while (clock < 60000.0) {
        const float ms = frame(g.level());
        clock += ms;
        if (g.AddFrame(ms)) changes.emplace_back(clock / 1000.0, g.level());
    }
    ASSERT_GE(changes.size(), 3u);
    EXPECT_EQ(changes[0].second, 1);
    EXPECT_EQ(changes[1].second, 0); // the try
    EXPECT_EQ(changes[2].second, 1); // taken back
    // Each later try comes at least the (doubling) retry time after the last one was undone.
    double bar = s.retrySeconds;
    for (size_t i = 3; i + 1 < changes.size(); i += 2) {
        EXPECT_GE(changes[i].first - changes[i - 1].first, bar - 0.05) << "try " << i;
        bar = std::min(bar * 2.0, static_cast<double>(s.maxRetrySeconds));
    }
    EXPECT_LE(changes.size(), 7u) << "tries at most after 10, 20 and 40 s within a minute";
}
