/*
 * Turns the command line into an AppOptions, with checks on each range before the program starts.
 * ParseCommandLine registers every option with CLI11, adds the pairs that exclude each other,
 * parses, and only then settles what depends on several options at once or on the environment: the
 * meaning of --levels, the data folder, the content root and the screenshot frame. A mistake ends
 * it with an exit code and a message on stderr. The small parsers above it are stricter than plain
 * number conversion, because their results go straight into the options.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/ContentRoot.h"
#include "app/ExitCode.h"
#include "game/debug/CheatButtons.h"

#ifndef HAUL_VERSION
// Has to be a string literal whoever defines it: the --version text joins it to "haul " at compile
// time.
#define HAUL_VERSION "unknown"
#endif

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset, otherwise the saves would land in "/haul"
    // at the root of the disk. With neither variable the folder is relative to the working
    // directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/haul";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/haul";
    return ".haul";
}

namespace {
// Digits only, so a sign, a space or an empty text is refused and `out` keeps its old value. The
// limit of nine digits keeps atoi inside an int: the largest text let through is 999999999, below
// 2147483647.
bool ParseInt(const std::string& text, int& out) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = std::atoi(text.c_str());
    return true;
}

/// "N" (a count of level outcomes), or with --validate "N" or "A-B" (levels from 1).
bool ParseLevels(const std::string& text, AppOptions& opts) {
    // With --validate, "3-7" gives first 3 and last 7, and "4" gives 4 for both. A text such as
    // "3-" or "-3" leaves one side empty, which ParseInt refuses. Without --validate a dash is an
    // error, and "0" is accepted as a count.
    const size_t dash = text.find('-');
    if (!opts.validate) return dash == std::string::npos && ParseInt(text, opts.levels);
    if (dash == std::string::npos) {
        if (!ParseInt(text, opts.validateFirst) || opts.validateFirst < 1) return false;
        opts.validateLast = opts.validateFirst;
        return true;
    }
    // "5-2" parses on both sides but is refused for running backwards. The fields may already be
    // written when this returns false, so the caller must stop, as ParseCommandLine does.
    return ParseInt(text.substr(0, dash), opts.validateFirst) && ParseInt(text.substr(dash + 1), opts.validateLast) &&
           opts.validateFirst >= 1 && opts.validateLast >= opts.validateFirst;
}
// CLI11's ranges let NaN through (every comparison with it is false): a frame time of NaN
// never advances the clock.
const CLI::Validator FINITE(
    [](std::string& text) {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // An empty string is CLI11's sign of success; other text becomes the error message. An
        // `end` that has not moved means strtod found no number at all.
        return end != text.c_str() && std::isfinite(v) ? std::string() : "must be a finite number, got " + text;
    },
    "FINITE");

// The lambda copies the range because the validator is kept by the option and runs later, during
// parsing.
CLI::Validator Within(const OptionRange& r) {
    return CLI::Validator(
        [r](std::string& text) {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            return end != text.c_str() && r.Contains(v)
                       ? std::string()
                       : fmt::format("must be in {:g}..{:g}, got {}", r.lo, r.hi, text);
        },
        fmt::format("{:g}..{:g}", r.lo, r.hi));
}
} // namespace

int ParseCommandLine(int argc, char** argv, AppOptions& opts) {
    CLI::App app{"Haul: hold anywhere to drive the truck, deliver the cargo."};
    app.set_version_flag("--version", "haul " HAUL_VERSION);
    app.add_flag("--headless", opts.headless, "Run without a window (fixed frame time, null renderer)");
    app.add_option("--dt", opts.dt, "Headless frame time in seconds")->check(FINITE)->check(Within(FRAME_TIME_RANGE));
    app.add_option("--window-dt", opts.windowFixedDt,
                   "Windowed frame time in seconds (default: measured), for repeatable pictures")
        ->check(FINITE)
        ->check(Within(FRAME_TIME_RANGE));
    app.add_option("--render-scale", opts.renderScale, "Draw the 3D scene at this share of the window's size")
        ->check(CLI::Range(0.25f, 1.0f));
    app.add_option("--quality", opts.renderQuality, "Hold the 3D scene's quality: high or low")
        ->check(CLI::IsMember({"high", "low"}));
    app.add_option("--frames", opts.frames, "Stop after N frames");
    app.add_option("--seconds", opts.seconds, "Stop after S game seconds")->check(FINITE);
    app.add_option("--data-dir", opts.dataDir, "Directory of the saved state");
    app.add_option("--assets", opts.assetsDir, "Content root (scenes, templates, data)");
    app.add_option("--seed", opts.seed, "Seed of the shared random source");
    app.add_option("--log", opts.logFile, "Also write the log to FILE");
    app.add_option("--input", opts.inputFile, "Scripted presses: lines '<seconds> down [x y]' or '<seconds> up'");
    app.add_option("--record", opts.recordFile, "Record every frame's input (and the starting saved state) to FILE");
    // Kept as a pointer so that the exclusions can be added further down: excluding by name works
    // only once the named options have been registered.
    CLI::Option* replay =
        app.add_option("--replay", opts.replayFile, "Replay a --record file: the same run, headless or in a window");
    app.add_option("--trace", opts.traceFile, "JSON lines of gameplay events, screens and scene loads");
    app.add_option("--report", opts.reportFile, "JSON report of the levels played");
    app.add_option("--audio-out", opts.audioOut,
                   "Headless: write the mixed sound to a WAV FILE and log how loud each sound was");
    app.add_flag("--autoplay", opts.autoplay, "A bot holds and releases the screen to finish levels");
    // Held as text until parsing is over, because its meaning depends on --validate, which may
    // come after it on the command line.
    std::string levels;
    app.add_option("--levels", levels,
                   "Quit after N level outcomes; with --validate, the levels A-B (from 1) to check");
    CLI::Option* validate = app.add_flag(
        "--validate", opts.validate,
        "Play every shipped level (truck, then train) under several drivers; exit 1 when one cannot be finished");
    app.add_option("--jobs", opts.jobs, "Plays run in parallel by --validate (default: one per core, at most 6)")
        ->check(CLI::Range(1, 64));
    app.add_flag("--simulate-economy", opts.simulateEconomy,
                 "Play --plays levels with a player model on the game's economy; write CSV and plots to --out");
    app.add_option("--plays", opts.plays, "Levels played by --simulate-economy")->check(CLI::Range(1, 100000));
    app.add_option("--out", opts.outDir, "Folder for the --simulate-economy CSV and plots");
    // The lower limit matters: the simulator takes the play number modulo this value, and zero
    // would divide by zero.
    app.add_option("--plays-per-session", opts.playsPerSession, "Economy model: levels played before leaving")
        ->check(CLI::Range(1, 1000));
    app.add_option("--hours-away", opts.hoursAway, "Economy model: hours away between sessions (0: never away)")
        ->check(FINITE)
        ->check(CLI::Range(0.0f, 1000.0f));
    // The limit below 1 leaves some wins. The simulator wins when a draw from 0 up to 1 reaches
    // this share, so at 0.95 about one attempt in twenty still succeeds, and at 1 none would.
    app.add_option("--loss-chance", opts.lossChance, "Economy model: share of attempts lost")
        ->check(FINITE)
        ->check(CLI::Range(0.0f, 0.95f));
    app.add_option("--bonus-chance", opts.bonusChance, "Economy model: share of wins inside the bonus time")
        ->check(FINITE)
        ->check(CLI::Range(0.0f, 1.0f));
    app.add_option("--screenshot", opts.screenshotFile, "Write a PNG of frame --at-frame");
    app.add_option("--at-frame", opts.screenshotFrame, "Frame number for --screenshot");
    app.add_option("--scene", opts.scene, "First scene to load (default: Main)");
    app.add_flag("--dump-prefs", opts.dumpPrefs, "Print every saved entry as one JSON object and exit");
    app.add_flag("--debug-panel", opts.debugPanel, "Show the developer panel that jumps to level scenes");
    app.add_option("--width", opts.width, "Window width")->check(Within(WINDOW_SIDE_RANGE));
    app.add_option("--height", opts.height, "Window height")->check(Within(WINDOW_SIDE_RANGE));
    app.add_option("--safe-area", opts.safeArea,
                   "Insets L,T,R,B in pixels that a notch or system bars cover (the screens keep clear of them)")
        ->delimiter(',')
        ->expected(4)
        ->check(FINITE)
        ->check(CLI::Range(0.0f, 4096.0f));
    bool noVsync = false;
    app.add_flag("--no-vsync", noVsync, "Do not wait for the display between frames");
    // A replay's input is the recording's: nothing else may press.
    replay->excludes("--record")->excludes("--autoplay")->excludes("--input");
    // The validator plays its own runs from fresh saved states: what a single run would read
    // or write has no place in it, and silently dropping it would look like success.
    for (const char* other : {"--replay", "--record", "--input", "--autoplay", "--report", "--trace", "--screenshot",
                              "--audio-out", "--simulate-economy", "--dump-prefs", "--scene"})
        validate->excludes(other);
    // Help and version requests arrive here as exceptions too. app.exit prints the matching text
    // and returns 0 for them.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 has an exit code of its own for each kind of mistake; to the caller they are
        // all bad arguments (help and the version are not mistakes).
        return app.exit(e) == 0 ? ExitCode::DONE : ExitCode::BAD_INPUT;
    }
    opts.vsync = !noVsync;
    if (!levels.empty() && !ParseLevels(levels, opts)) {
        std::fprintf(stderr, "haul: --levels %s: expected a number%s\n", levels.c_str(),
                     opts.validate ? " or a range A-B (from 1)" : "");
        return ExitCode::BAD_INPUT;
    }
    if (opts.simulateEconomy && opts.outDir.empty()) {
        std::fprintf(stderr, "haul: --simulate-economy needs --out DIR\n");
        return ExitCode::BAD_INPUT;
    }
    // Reached only after the usage errors above have returned, so a refused command line does not
    // touch this global switch.
    CheatButtons::SetDeveloperPanelEnabled(opts.debugPanel);
    // Counting the option tells a value typed by the user from the default, even when both are the
    // same number.
    opts.seedGiven = app.count("--seed") > 0;
    opts.dataDirGiven = app.count("--data-dir") > 0;
    if (opts.dataDir.empty()) opts.dataDir = DefaultDataDir();
    if (opts.assetsDir.empty()) {
        // An empty HAUL_ASSETS counts as unset, like the variables in DefaultDataDir.
        const char* env = std::getenv("HAUL_ASSETS");
        opts.assetsDir = env && *env ? env : DefaultContentRoot();
    }
    // A negative frame number, left over or typed, becomes frame 60, but only when a screenshot
    // was asked for.
    if (!opts.screenshotFile.empty() && opts.screenshotFrame < 0) opts.screenshotFrame = 60;
    return -1;
}
