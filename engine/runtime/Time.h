#pragma once
#include <cstdint>

#include "engine/runtime/RunContext.h"

namespace engine {

/// Game clock of the current run, advanced by the Runtime. Seconds as float for gameplay, double
/// internally.
class Time {
public:
    /// Frame time; inside FixedUpdate it is the physics step, as game code expects.
    static float deltaTime() { return S().inFixed ? S().fixedDeltaTime : S().deltaTime; }
    static float unscaledDeltaTime() { return S().unscaledDeltaTime; }
    static float fixedDeltaTime() { return S().fixedDeltaTime; }
    static void SetFixedDeltaTime(float dt) { S().fixedDeltaTime = dt; }
    static float time() { return static_cast<float>(S().time); }
    static double timeAsDouble() { return S().time; }
    static float fixedTime() { return static_cast<float>(S().fixedTime); }
    /// Seconds since the most recent scene load.
    static float timeSinceLevelLoad() { return static_cast<float>(S().time - S().levelLoadTime); }
    static int frameCount() { return S().frameCount; }
    static float timeScale() { return S().timeScale; }
    static void SetTimeScale(float s) { S().timeScale = s < 0 ? 0 : s; }
    static bool inFixedTimeStep() { return S().inFixed; }

private:
    static TimeState& S() { return RunContext::Current().time; }
};

} // namespace engine
