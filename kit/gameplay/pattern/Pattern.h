#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace VTGameplay {

class PatternMovement;

/// Chains the PatternMovements on its object into an endless sequence: each movement's
/// overshoot past its end starts the next one that far in, so the sequence keeps exact time.
/// At the end it wraps to the first movement, or with m_pingpong runs back through them
/// reversed (the end movements play twice at each turn).
class Pattern : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Pattern>& b);

    /// Collects the movements on this object, in component order.
    void Awake() override;
    void Start() override;

    void PlayPattern() { PlayNext(); }
    /// Stops the running movement where it is.
    void StopPattern();
    /// Steps to the next movement (forwards or backwards) and plays it.
    void PlayNext();
    /// Plays the current movement with the carried offset, skipping movements the offset covers.
    void Play();

    int Current() const { return m_current; }
    bool RunningBackwards() const { return m_backWards; }
    float TimeOffset() const { return m_timeOffset; }
    const std::vector<engine::Ref<PatternMovement>>& Movements() const { return m_movements; }
    void SetTimeOffset(float seconds) { m_timeOffset = seconds; }
    void SetPingPong(bool pingpong) { m_pingpong = pingpong; }
    void SetPlayOnStart(bool play) { m_playOnStart = play; }
    void SetSpeedMultiplier(float multiplier) { m_speedMultiplier = multiplier; }

private:
    void Step();
    void PlayCurrent(bool handoff);
    void OnMovementDone(float overshoot);

    std::vector<engine::Ref<PatternMovement>> m_movements;
    int m_current = -1;
    bool m_backWards = false;
    float m_speedMultiplier = 1.0f;
    float m_timeOffset = 0.0f;
    bool m_pingpong = false;
    bool m_playOnStart = true;
};

} // namespace VTGameplay
