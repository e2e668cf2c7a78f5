#pragma once
#include <string>

#include "engine/runtime/RunContext.h"

namespace engine {

/// Facts and requests about the running application: its quit, focus and pause are the current
/// run's; the rest holds for the process.
class Application {
public:
    static bool isQuitting() { return S().quitting; }
    static bool isFocused() { return S().focused; }
    static bool isPaused() { return S().paused; }
    static int targetFrameRate() { return s_targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_targetFrameRate = fps; }
    /// Where saved state lives (the data directory).
    static const std::string& persistentDataPath() { return s_dataPath; }
    static void SetPersistentDataPath(const std::string& p) { s_dataPath = p; }
    /// Asks the main loop to run the quit sequence and stop after the current frame.
    static void Quit() { S().quitRequested = true; }
    /// Quit because the game cannot go on (no level can be played): the process ends with
    /// `exitCode` instead of 0.
    static void QuitWithFailure(int exitCode) {
        S().quitRequested = true;
        S().exitCode = exitCode;
    }
    static bool quitRequested() { return S().quitRequested; }
    static int exitCode() { return S().exitCode; }
    static bool isHeadless() { return s_headless; }
    static void SetHeadless(bool h) { s_headless = h; }

private:
    static ApplicationState& S() { return RunContext::Current().app; }
    static inline bool s_headless = true;
    static inline int s_targetFrameRate = -1;
    static inline std::string s_dataPath;
};

} // namespace engine
