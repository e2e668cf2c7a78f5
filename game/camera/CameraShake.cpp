#include "game/camera/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/RunContext.h"
#include "game/flow/LevelView.h"

CameraShake::State& CameraShake::S() { return engine::RunContext::Current().Get<State>(); }

bool CameraShake::LevelHasEnded() {
    LevelView* gm = LevelView::Existing();
    if (!gm) return false;
    // A derailment ends a train level too, but it is the moment the shake is for; the failed
    // screen comes long after the shake has died away.
    return gm->TruckHasFinished() || gm->TrainIsOutOfFuel();
}

void CameraShake::Kick(float trauma) {
    if (!(trauma > 0.0f) || LevelHasEnded()) return;
    S().trauma = std::min(1.0f, S().trauma + trauma);
}

void CameraShake::Clear() { S().trauma = 0.0f; }

glm::vec3 CameraShake::Step(float dt, const glm::vec3& right, const glm::vec3& up) {
    if (LevelHasEnded()) S().trauma = 0.0f;
    if (S().trauma <= 0.0f) return glm::vec3(0.0f);
    S().time += dt;
    const float amount = S().trauma * S().trauma * MAX_OFFSET;
    S().trauma = std::max(0.0f, S().trauma - DECAY_PER_SECOND * dt);
    // Two incommensurate wobbles per axis: irregular to the eye, the same every run.
    const float x = std::sin(S().time * 47.0f) * 0.6f + std::sin(S().time * 29.0f + 1.3f) * 0.4f;
    const float y = std::sin(S().time * 41.0f + 0.7f) * 0.6f + std::sin(S().time * 23.0f + 2.1f) * 0.4f;
    return amount * (x * right + y * up);
}
