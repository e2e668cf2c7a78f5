#pragma once
#include <cstdint>

namespace engine {

/// Game clock, advanced by the Runtime. Seconds as float for gameplay, double internally.
class Time {
public:
    /// Frame time; inside FixedUpdate it is the physics step, as game code expects.
    static float deltaTime() { return s_inFixed ? s_fixedDeltaTime : s_deltaTime; }
    static float unscaledDeltaTime() { return s_unscaledDeltaTime; }
    static float fixedDeltaTime() { return s_fixedDeltaTime; }
    static void SetFixedDeltaTime(float dt) { s_fixedDeltaTime = dt; }
    static float time() { return static_cast<float>(s_time); }
    static double timeAsDouble() { return s_time; }
    static float fixedTime() { return static_cast<float>(s_fixedTime); }
    /// Seconds since the most recent scene load.
    static float timeSinceLevelLoad() { return static_cast<float>(s_time - s_levelLoadTime); }
    static int frameCount() { return s_frameCount; }
    static float timeScale() { return s_timeScale; }
    static void SetTimeScale(float s) { s_timeScale = s < 0 ? 0 : s; }
    static bool inFixedTimeStep() { return s_inFixed; }

private:
    friend class Runtime;
    friend class SceneManager;
    static inline float s_deltaTime = 0.0f;
    static inline float s_unscaledDeltaTime = 0.0f;
    static inline float s_fixedDeltaTime = 0.02f;
    static inline double s_time = 0.0;
    static inline double s_fixedTime = 0.0;
    static inline double s_levelLoadTime = 0.0;
    static inline int s_frameCount = 0;
    static inline float s_timeScale = 1.0f;
    static inline bool s_inFixed = false;
};

} // namespace engine
