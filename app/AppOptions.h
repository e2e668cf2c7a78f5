#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The values an option may take where a recording's header sets it as well: the command line
/// and a replayed header are checked against the same ranges (NaN lies outside every range).
struct OptionRange {
    double lo, hi;
    bool Contains(double v) const { return v >= lo && v <= hi; }
};
inline constexpr OptionRange WINDOW_SIDE_RANGE{64, 8192};   // --width, --height
inline constexpr OptionRange FRAME_TIME_RANGE{0.0001, 1.0}; // --dt, --window-dt, in seconds

/// Everything the command line can set. Parsed once in main.
struct AppOptions {
    bool headless = false;   // forced headless (also chosen when there is no display)
    float dt = 1.0f / 60.0f; // headless frame time
    int frames = -1;         // stop after N frames (-1: no limit)
    float seconds = -1.0f;   // stop after S game seconds (-1: no limit)
    std::string dataDir;     // saved state; default $XDG_DATA_HOME/haul
    bool dataDirGiven = false;
    std::string recordFile; // write every frame's input here (--record)
    std::string replayFile; // play a recording back instead of live input (--replay)
    std::string assetsDir;  // content root
    uint64_t seed = 1;
    bool seedGiven = false;
    std::string logFile;
    std::string inputFile; // scripted presses
    std::string traceFile;
    std::string reportFile;
    std::string audioOut; // headless: the mixed sound as a WAV, and each sound's level in the log
    bool autoplay = false;
    int levels = -1; // quit after N level outcomes
    // --validate: play every shipped level under several drivers and check it can be finished.
    bool validate = false;
    int validateFirst = 1; // --levels A-B with --validate: the levels checked, numbered from 1
    int validateLast = 0;  // 0: to the last shipped level
    int jobs = 0;          // parallel plays (0: one per core)
    // --simulate-economy: plays --plays levels with a player model and writes CSV and plots to --out.
    bool simulateEconomy = false;
    int plays = 60;
    std::string outDir;
    int playsPerSession = 5;  // levels played before the player leaves
    float hoursAway = 8.0f;   // time away between sessions
    float lossChance = 0.2f;  // share of attempts the model player loses
    float bonusChance = 0.5f; // share of wins inside the bonus time
    std::string screenshotFile;
    int screenshotFrame = -1;
    std::string scene; // first scene override
    bool dumpPrefs = false;
    bool debugPanel = false; // show the developer panel of level-jump buttons
    int width = 540;
    int height = 960;
    std::vector<float> safeArea; // left, top, right, bottom insets in pixels, or empty for none
    bool vsync = true;
    // Windowed: when above 0, every frame advances game time by this much instead of the wall
    // time it took, so a measured run renders the same frames each time.
    float windowFixedDt = 0.0f;
    // Windowed: the 3D scene's scale and quality held for the run (0 / empty: the graphics setting).
    float renderScale = 0.0f;
    std::string renderQuality; // "high" or "low"
    // Repeatable runs (--window-dt, --screenshot) hold the full look unless a scale or quality is
    // given; a benchmark of the governor sets this to let it choose all the same.
    bool renderGovernedAlways = false;
};
