#include "app/CommandLine.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

#include <CLI/CLI.hpp>

#include "game/debug/CheatButtons.h"

#ifndef HAUL_DEFAULT_ASSETS
#define HAUL_DEFAULT_ASSETS "assets"
#endif

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/haul";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/haul";
    return ".haul";
}

namespace {
// CLI11's ranges let NaN through (every comparison with it is false): a frame time of NaN
// never advances the clock.
const CLI::Validator FINITE(
    [](std::string& text) {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        return end != text.c_str() && std::isfinite(v) ? std::string() : "must be a finite number, got " + text;
    },
    "FINITE");
} // namespace

int ParseCommandLine(int argc, char** argv, AppOptions& opts) {
    CLI::App app{"Haul: hold anywhere to drive the truck, deliver the cargo."};
    app.add_flag("--headless", opts.headless, "Run without a window (fixed frame time, null renderer)");
    app.add_option("--dt", opts.dt, "Headless frame time in seconds")->check(FINITE)->check(CLI::Range(0.0001f, 1.0f));
    app.add_option("--window-dt", opts.windowFixedDt,
                   "Windowed frame time in seconds (default: measured), for repeatable pictures")
        ->check(FINITE)
        ->check(CLI::Range(0.0001f, 1.0f));
    app.add_option("--frames", opts.frames, "Stop after N frames");
    app.add_option("--seconds", opts.seconds, "Stop after S game seconds")->check(FINITE);
    app.add_option("--data-dir", opts.dataDir, "Directory of the saved state");
    app.add_option("--assets", opts.assetsDir, "Content root (scenes, templates, data)");
    app.add_option("--seed", opts.seed, "Seed of the shared random source");
    app.add_option("--log", opts.logFile, "Also write the log to FILE");
    app.add_option("--input", opts.inputFile, "Scripted presses: lines '<seconds> down [x y]' or '<seconds> up'");
    app.add_option("--trace", opts.traceFile, "JSON lines of gameplay events, screens and scene loads");
    app.add_option("--report", opts.reportFile, "JSON report of the levels played");
    app.add_flag("--autoplay", opts.autoplay, "A bot holds and releases the screen to finish levels");
    app.add_option("--levels", opts.levels, "Quit after N level outcomes");
    app.add_option("--screenshot", opts.screenshotFile, "Write a PNG of frame --at-frame");
    app.add_option("--at-frame", opts.screenshotFrame, "Frame number for --screenshot");
    app.add_option("--scene", opts.scene, "First scene to load (default: Main)");
    app.add_flag("--dump-prefs", opts.dumpPrefs, "Print every saved entry as one JSON object and exit");
    app.add_flag("--debug-panel", opts.debugPanel, "Show the developer panel that jumps to level scenes");
    app.add_option("--width", opts.width, "Window width")->check(CLI::Range(64, 8192));
    app.add_option("--height", opts.height, "Window height")->check(CLI::Range(64, 8192));
    bool noVsync = false;
    app.add_flag("--no-vsync", noVsync, "Do not wait for the display between frames");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    opts.vsync = !noVsync;
    CheatButtons::SetDeveloperPanelEnabled(opts.debugPanel);
    opts.seedGiven = app.count("--seed") > 0;
    if (opts.dataDir.empty()) opts.dataDir = DefaultDataDir();
    if (opts.assetsDir.empty()) {
        const char* env = std::getenv("HAUL_ASSETS");
        opts.assetsDir = env && *env ? env : HAUL_DEFAULT_ASSETS;
    }
    if (!opts.screenshotFile.empty() && opts.screenshotFrame < 0) opts.screenshotFrame = 60;
    return -1;
}
