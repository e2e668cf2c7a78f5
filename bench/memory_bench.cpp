// Memory over a long session: the real game headless, the autoplay bot playing level after level
// from a fresh data folder, as `haul --headless --autoplay --levels N` runs it. After each level's
// outcome it reads the process's peak and current resident size (VmHWM, VmRSS) and the heap's
// own figures (mallinfo2: bytes in use, bytes held free, arenas' size, mapped blocks). Printed at
// a few level counts, with the peak as a ratio to the first level's peak, measured in the same
// run. Target: peak RSS under 40 MB over 250 levels, no climb once the levels have all been seen.
//   bench_memory_bench [levels=250]
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppOptions.h"
#include "engine/runtime/Log.h"
#include "game/session/GameManager.h"

namespace fs = std::filesystem;

namespace {

/// A "VmHWM:   12345 kB" line of /proc/self/status, in kB.
long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    const std::string prefix = std::string(key) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
    return 0;
}

struct Sample {
    int level = 0;
    double peakMb = 0, rssMb = 0;
    double inUseMb = 0, freeHeldMb = 0, arenaMb = 0, mappedMb = 0;
};

Sample Take(int level) {
    const struct mallinfo2 mi = mallinfo2();
    const double mb = 1024.0 * 1024.0;
    Sample s;
    s.level = level;
    s.peakMb = static_cast<double>(StatusKb("VmHWM")) / 1024.0;
    s.rssMb = static_cast<double>(StatusKb("VmRSS")) / 1024.0;
    s.inUseMb = static_cast<double>(mi.uordblks + mi.hblkhd) / mb;
    s.freeHeldMb = static_cast<double>(mi.fordblks) / mb;
    s.arenaMb = static_cast<double>(mi.arena) / mb;
    s.mappedMb = static_cast<double>(mi.hblkhd) / mb;
    return s;
}

} // namespace

int main(int argc, char** argv) {
    const int levels = argc > 1 ? std::max(1, std::atoi(argv[1])) : 250;
    const fs::path data = fs::temp_directory_path() / ("haul_memory_bench_" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);

    engine::Debug::SetStderrEnabled(false);
    AppOptions opts;
    opts.headless = true;
    opts.autoplay = true;
    opts.levels = levels;
    opts.dataDir = data.string();
    opts.assetsDir = HAUL_ASSETS_DIR;
    std::vector<Sample> samples;
    int status = 0;
    {
        App app(opts);
        app.AddFrameHook([&] {
            const GameManager* gm = GameManager::Existing();
            const int done = gm ? gm->OutcomeCount() : 0;
            if (done > static_cast<int>(samples.size())) samples.push_back(Take(done));
            return true;
        });
        status = app.Run();
    }
    fs::remove_all(data);
    if (samples.empty()) {
        std::printf("no level reached an outcome (exit %d)\n", status);
        return 1;
    }

    const Sample& first = samples.front();
    std::printf("memory over %zu autoplayed levels, headless, fresh data folder\n", samples.size());
    std::printf("%8s %10s %8s %9s %10s %11s %10s %10s\n", "levels", "peak MB", "x 1st", "RSS MB", "heap use",
                "heap free", "arena MB", "mmap MB");
    for (const Sample& s : samples) {
        const bool shown = s.level == 1 || s.level % 25 == 0 || s.level == static_cast<int>(samples.size()) ||
                           s.level == 5 || s.level == 10;
        if (!shown) continue;
        std::printf("%8d %10.1f %8.2f %9.1f %10.1f %11.1f %10.1f %10.1f\n", s.level, s.peakMb, s.peakMb / first.peakMb,
                    s.rssMb, s.inUseMb, s.freeHeldMb, s.arenaMb, s.mappedMb);
    }
    const Sample& last = samples.back();
    // Between levels once every level has been met: what the session settles at.
    double low = last.rssMb, high = last.rssMb;
    for (size_t i = samples.size() / 2; i < samples.size(); ++i)
        low = std::min(low, samples[i].rssMb), high = std::max(high, samples[i].rssMb);
    std::printf("RSS between levels over the second half: %.1f to %.1f MB\n", low, high);
    std::printf("peak RSS %.1f MB over %d levels, %.2f x the first level's %.1f MB (target < 40 MB)\n", last.peakMb,
                last.level, last.peakMb / first.peakMb, first.peakMb);
    return status;
}
