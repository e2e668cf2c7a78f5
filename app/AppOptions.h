#pragma once
#include <cstdint>
#include <optional>
#include <string>

/// Everything the command line can set. Parsed once in main.
struct AppOptions {
    bool headless = false;       // forced headless (also chosen when there is no display)
    float dt = 1.0f / 60.0f;     // headless frame time
    int frames = -1;             // stop after N frames (-1: no limit)
    float seconds = -1.0f;       // stop after S game seconds (-1: no limit)
    std::string dataDir;         // saved state; default $XDG_DATA_HOME/haul
    std::string assetsDir;       // content root
    uint64_t seed = 1;
    bool seedGiven = false;
    std::string logFile;
    std::string inputFile;       // scripted presses
    std::string traceFile;
    std::string reportFile;
    bool autoplay = false;
    int levels = -1;             // quit after N level outcomes
    std::string screenshotFile;
    int screenshotFrame = -1;
    std::string scene;           // first scene override
    bool dumpPrefs = false;
    bool debugPanel = false;     // show the developer panel of level-jump buttons
    int width = 540;
    int height = 960;
    bool vsync = true;
    // Windowed: when above 0, every frame advances game time by this much instead of the wall
    // time it took, so a measured run renders the same frames each time.
    float windowFixedDt = 0.0f;
};
