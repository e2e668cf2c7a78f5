#pragma once
#include <glm/vec3.hpp>

/// A short, small shake of whichever camera shows the level. Anything may kick it (a hard
/// landing, cargo spilling over the top, a derailment); kicks add trauma (0..1) that dies away
/// within half a second. The offset is trauma squared times MAX_OFFSET along smooth wobbles of
/// fixed frequencies, so a run with the same input shakes the same way.
class CameraShake {
public:
    /// World units of the largest sideways or upward offset.
    static constexpr float MAX_OFFSET = 1.2f;
    /// Trauma lost per second.
    static constexpr float DECAY_PER_SECOND = 2.5f;

    /// Adds trauma, capped at 1. Ignored once the level has ended.
    static void Kick(float trauma);
    /// Stops any shake at once (a restart, the end of the level).
    static void Clear();
    static float Trauma() { return S().trauma; }
    /// Advances the shake by dt and gives the offset to add to the camera, along its right and
    /// up directions. No offset once the level has ended.
    static glm::vec3 Step(float dt, const glm::vec3& right, const glm::vec3& up);

private:
    static bool LevelHasEnded();

    // The current run's shake: a new run starts still.
    struct State {
        float trauma = 0.0f;
        float time = 0.0f;
    };
    static State& S();
};
