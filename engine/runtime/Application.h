#pragma once
#include <string>

namespace engine {

/// Process-wide facts and requests about the running application.
class Application {
public:
    static bool isQuitting() { return s_quitting; }
    static bool isFocused() { return s_focused; }
    static bool isPaused() { return s_paused; }
    static int targetFrameRate() { return s_targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_targetFrameRate = fps; }
    /// Where saved state lives (the data directory).
    static const std::string& persistentDataPath() { return s_dataPath; }
    static void SetPersistentDataPath(const std::string& p) { s_dataPath = p; }
    /// Asks the main loop to run the quit sequence and stop after the current frame.
    static void Quit() { s_quitRequested = true; }
    /// Quit because the game cannot go on (no level can be played): the process ends with
    /// `exitCode` instead of 0.
    static void QuitWithFailure(int exitCode) {
        s_quitRequested = true;
        s_exitCode = exitCode;
    }
    static bool quitRequested() { return s_quitRequested; }
    static int exitCode() { return s_exitCode; }
    static bool isHeadless() { return s_headless; }
    static void SetHeadless(bool h) { s_headless = h; }

private:
    friend class Runtime;
    static inline bool s_quitting = false;
    static inline bool s_focused = true;
    static inline bool s_paused = false;
    static inline bool s_quitRequested = false;
    static inline int s_exitCode = 0;
    static inline bool s_headless = true;
    static inline int s_targetFrameRate = -1;
    static inline std::string s_dataPath;
};

} // namespace engine
