// Start-up time and memory of the game against a bare Bullet program, in one run.
//
// Each probe is a fresh process started by this benchmark, which notes the time just before it
// starts it and the time the probe reports its first frame through a pipe:
// - the game: this binary in its game role, the app headless with a fresh data folder, as
//   `haul --headless --autoplay --levels 1` runs it; it reports after the first simulated frame,
//   then plays level 1 to its outcome (its peak RSS is that of the whole level);
// - bare Bullet: `bench_bare_bullet_start`, a program linked with Bullet alone, that makes a
//   world with a ground and a box and reports after its first step.
// Peak RSS is the probe's ru_maxrss. Printed: the fastest and the median of the runs per side,
// the ratio of the fastest starts, the peak RSS.
// Targets: the game's first frame within 3 x the bare start, peak RSS under 55 MB.
//   bench_startup_bench [runs=7]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppOptions.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// The game role: report the first simulated frame on `fd`, then play level 1 out.
int RunGame(int fd, const std::string& dataDir) {
    engine::Debug::SetStderrEnabled(false);
    AppOptions opts;
    opts.headless = true;
    opts.autoplay = true;
    opts.levels = 1;
    opts.dataDir = dataDir;
    opts.assetsDir = HAUL_ASSETS_DIR;
    App app(opts);
    bool reported = false;
    app.AddFrameHook([&] {
        if (!reported && engine::Time::frameCount() >= 1) {
            reported = true;
            char c = 1;
            if (::write(fd, &c, 1) != 1) return false;
            ::close(fd);
        }
        return true;
    });
    return app.Run();
}

struct Probe {
    double firstFrameMs = -1.0; // from just before the start to the report
    long peakKb = 0;
    int status = -1;
};

/// Starts `argv` with the write end of a pipe as its last argument's file descriptor.
Probe Start(std::vector<std::string> args) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    args.push_back(std::to_string(fds[1]));
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Probe p;
    pid_t pid = 0;
    double t0 = NowMs();
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return p;
    }
    ::close(fds[1]);
    char c = 0;
    if (::read(fds[0], &c, 1) == 1) p.firstFrameMs = NowMs() - t0;
    ::close(fds[0]);
    int status = 0;
    rusage ru{};
    if (::wait4(pid, &status, 0, &ru) == pid) {
        p.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        p.peakKb = ru.ru_maxrss;
    }
    return p;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--game") == 0) return RunGame(std::atoi(argv[3]), argv[2]);

    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string bare = (fs::path(self).parent_path() / "bench_bare_bullet_start").string();
    const fs::path data = fs::temp_directory_path() / ("haul_startup_bench_" + std::to_string(::getpid()));

    std::vector<double> game, bareMs;
    long gamePeak = 0, barePeak = 0;
    int failures = 0;
    for (int r = 0; r < runs; ++r) {
        // Alternating, so that the machine's load falls on both sides alike.
        fs::remove_all(data);
        fs::create_directories(data);
        Probe g = Start({self, "--game", data.string()});
        Probe b = Start({bare});
        if (g.firstFrameMs < 0 || g.status != 0 || b.firstFrameMs < 0 || b.status != 0) {
            std::printf("run %d failed: game %.1f ms (exit %d), bare %.1f ms (exit %d)\n", r, g.firstFrameMs, g.status,
                        b.firstFrameMs, b.status);
            ++failures;
            continue;
        }
        game.push_back(g.firstFrameMs);
        bareMs.push_back(b.firstFrameMs);
        gamePeak = std::max(gamePeak, g.peakKb);
        barePeak = std::max(barePeak, b.peakKb);
    }
    fs::remove_all(data);
    if (game.empty()) return 1;

    const double gameBest = *std::min_element(game.begin(), game.end());
    const double bareBest = *std::min_element(bareMs.begin(), bareMs.end());
    std::printf("start-up, headless, level 1 with a fresh data folder (%zu runs per side, alternating)\n", game.size());
    std::printf("%-34s %10s %10s %12s\n", "", "fastest ms", "median ms", "peak RSS MB");
    std::printf("%-34s %10.1f %10.1f %12.1f\n", "game: process start to 1st frame", gameBest, Median(game),
                gamePeak / 1024.0);
    std::printf("%-34s %10.1f %10.1f %12.1f\n", "bare Bullet: start to 1st step", bareBest, Median(bareMs),
                barePeak / 1024.0);
    std::printf("ratio of the fastest starts %.2f (target <= 3); game peak RSS %.1f MB over level 1 (target < 55)\n",
                gameBest / bareBest, gamePeak / 1024.0);
    return failures == 0 ? 0 : 1;
}
