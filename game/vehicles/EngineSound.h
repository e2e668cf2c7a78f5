#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class TruckController;

/// The truck's engine note, on a looping source: it answers the throttle as well as the speed.
/// A revs value climbs towards its target over `m_riseTime` and sinks over `m_fallTime`; the
/// target is the speed's share of `m_maxSpeed` scaled into 0..`m_speedShare`, plus
/// `m_throttleShare` while the player holds with fuel in the tank. Revs set the pitch and volume
/// between their idle and full values, so holding the screen makes the engine rise at once, even
/// at full speed, and letting go brings it back down to what the speed alone gives.
class EngineSound : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<EngineSound>& t);

    void Start() override;
    void Update() override;

    float Revs() const { return m_revs; }

    engine::Ref<engine::AudioSource> m_source;
    float m_maxSpeed = 100.0f;
    float m_speedShare = 0.65f;
    float m_throttleShare = 0.35f;
    float m_riseTime = 0.35f;
    float m_fallTime = 0.7f;
    float m_idleVolume = 0.2f;
    float m_fullVolume = 0.75f;
    float m_idlePitch = 0.75f;
    float m_fullPitch = 1.8f;

private:
    void Apply();

    engine::Ref<TruckController> m_truck;
    float m_revs = 0.0f;
};
