/*
 * Runs one clip state at a time. Play picks the state, resolves each track's target and samples at
 * once; Update then advances m_time and samples again until a non-looping state ends and its
 * completion action runs. m_current indexes m_states, and m_targets runs parallel to the current
 * clip's tracks, so changing the states or their tracks while one is current breaks that match.
 */
#include "engine/anim/UIAnimator.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"

namespace engine {

void UIAnimatorState::Reflect(TypeBuilder<UIAnimatorState>& t) {
    t.Field("m_name", &UIAnimatorState::m_name)
        .Field("m_clip", &UIAnimatorState::m_clip)
        .Field("m_speed", &UIAnimatorState::m_speed);
}

void UIAnimator::Reflect(TypeBuilder<UIAnimator>& t) {
    t.Field("m_states", &UIAnimator::m_states)
        .Field("m_defaultState", &UIAnimator::m_defaultState)
        .Field("m_useUnscaledTime", &UIAnimator::m_useUnscaledTime);
}

const UIAnimatorState* UIAnimator::FindState(const std::string& state) const {
    for (const UIAnimatorState& s : m_states)
        if (s.m_name == state) return &s;
    return nullptr;
}

bool UIAnimator::HasState(const std::string& state) const { return FindState(state) != nullptr; }

const std::string& UIAnimator::currentState() const {
    static const std::string none;
    return m_current >= 0 ? m_states[static_cast<size_t>(m_current)].m_name : none;
}

float UIAnimator::StateLength(const std::string& state) const {
    const UIAnimatorState* s = FindState(state);
    return s ? s->m_clip.Length() : 0.0f;
}

float UIAnimator::normalizedTime() const {
    if (m_current < 0) return 0.0f;
    float len = m_states[static_cast<size_t>(m_current)].m_clip.Length();
    return len > 0.0f ? m_time / len : 1.0f;
}

void UIAnimator::OnEnable() {
    if (!m_defaultState.empty() && !m_playing) Play(m_defaultState);
}

void UIAnimator::OnDisable() { Stop(); }

void UIAnimator::Stop() {
    m_playing = false;
    m_onComplete = nullptr;
}

void UIAnimator::Play(const std::string& state, float startTime, std::function<void()> onComplete) {
    const UIAnimatorState* s = FindState(state);
    if (!s) {
        Debug::LogWarning("UIAnimator on '" + name() + "' has no state '" + state + "'");
        return;
    }
    // Both early returns come before any member changes, so a refused Play leaves the current
    // state and its action as they were.
    if (!isActiveAndEnabled()) return;
    m_current = static_cast<int>(s - m_states.data());
    m_time = std::isfinite(startTime) && startTime > 0.0f ? startTime : 0.0f;
    m_playing = true;
    m_onComplete = std::move(onComplete);
    m_targets.clear();
    for (const UIAnimationTrack& t : s->m_clip.m_tracks) m_targets.emplace_back(t.Resolve(gameObject()));
    Sample(m_time);
}

void UIAnimator::Sample(float time) {
    const UIAnimationClip& clip = m_states[static_cast<size_t>(m_current)].m_clip;
    // A track whose target is null is skipped, and the others still apply.
    for (size_t i = 0; i < clip.m_tracks.size() && i < m_targets.size(); ++i)
        if (GameObject* target = m_targets[i].Get()) clip.m_tracks[i].Apply(target, time);
}

void UIAnimator::Update() {
    if (!m_playing || m_current < 0) return;
    const UIAnimatorState& s = m_states[static_cast<size_t>(m_current)];
    float dt = m_useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    float len = s.m_clip.Length();
    m_time += dt * s.m_speed;
    if (s.m_clip.m_loop && len > 0.0f) {
        // Only the sampled time wraps; m_time keeps growing. A looping 2-second clip at 5 seconds
        // samples 1, while normalizedTime gives 2.5.
        Sample(std::fmod(m_time, len));
        return;
    }
    if (m_time < len) {
        Sample(m_time);
        return;
    }
    // Clamping drops the overshoot of the last frame, so the final sample lands exactly on the
    // clip's end.
    m_time = len;
    Sample(len);
    // Cleared before the action runs; clearing it afterwards would stop a state that the action
    // had just started.
    m_playing = false;
    // Moved out first: the action may play another state (and set a new action).
    std::function<void()> done = std::move(m_onComplete);
    m_onComplete = nullptr;
    if (done) done();
}

} // namespace engine
