#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/UIAnimationClip.h"
#include "engine/scene/Component.h"

namespace engine {

/// A named state of a UIAnimator and the clip it plays.
struct UIAnimatorState {
    std::string m_name;
    UIAnimationClip m_clip;
    float m_speed = 1.0f;

    static void Reflect(TypeBuilder<UIAnimatorState>& t);
};

/// Plays named states of UI clips on the objects below it (position, scale, size, alpha,
/// active), one state at a time. Play samples the clip at once; each frame advances it by the
/// frame time × the state's speed. When a non-looping state reaches its length it is sampled at
/// the end, stops, and its completion action runs (once).
///
/// The completion action runs only for a state the animator has, played while the animator is
/// enabled and its object on show; playing another state, Stop, or switching the animator or its
/// object off drops it without running it. An action may play the next state.
class UIAnimator : public Component {
public:
    static void Reflect(TypeBuilder<UIAnimator>& t);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Starts `state` at `startTime` seconds into its clip. Unknown states (logged) and plays
    /// while switched off do nothing, and their action never runs.
    void Play(const std::string& state, float startTime = 0.0f, std::function<void()> onComplete = {});
    void Stop();

    bool HasState(const std::string& state) const;
    bool IsPlaying() const { return m_playing; }
    bool IsPlaying(const std::string& state) const { return m_playing && currentState() == state; }
    /// Name of the state playing or last played ("" before the first).
    const std::string& currentState() const;
    /// Seconds into the current state's clip.
    float time() const { return m_time; }
    /// time / length (1 for a zero-length clip once played).
    float normalizedTime() const;
    /// Length in seconds of a state's clip (0 for unknown states).
    float StateLength(const std::string& state) const;

    std::vector<UIAnimatorState>& states() { return m_states; }
    void SetDefaultState(const std::string& s) { m_defaultState = s; }

protected:
    const UIAnimatorState* FindState(const std::string& state) const;
    void Sample(float time);

    std::vector<UIAnimatorState> m_states;
    std::string m_defaultState; // played when the animator is switched on, if set
    bool m_useUnscaledTime = false;

    int m_current = -1;
    float m_time = 0.0f;
    bool m_playing = false;
    std::function<void()> m_onComplete;
    std::vector<Ref<GameObject>> m_targets; // per track of the current clip
};

} // namespace engine
