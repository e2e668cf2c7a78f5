/*
 * Derives a smoothed revs value from the truck's speed and throttle and turns it into volume and
 * pitch. Start finds the source and the truck, then applies idle values at once. Update eases
 * m_revs towards the frame's target and passes it on through Apply.
 */
#include "game/vehicles/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldCodec.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "game/vehicles/TruckController.h"

void EngineSound::Reflect(engine::TypeBuilder<EngineSound>& t) {
    t.Field("m_source", &EngineSound::m_source)
        .Field("m_maxSpeed", &EngineSound::m_maxSpeed)
        .Field("m_speedShare", &EngineSound::m_speedShare)
        .Field("m_throttleShare", &EngineSound::m_throttleShare)
        .Field("m_riseTime", &EngineSound::m_riseTime)
        .Field("m_fallTime", &EngineSound::m_fallTime)
        .Field("m_idleVolume", &EngineSound::m_idleVolume)
        .Field("m_fullVolume", &EngineSound::m_fullVolume)
        .Field("m_idlePitch", &EngineSound::m_idlePitch)
        .Field("m_fullPitch", &EngineSound::m_fullPitch);
}

void EngineSound::Start() {
    if (!m_source.Get()) m_source = GetComponent<engine::AudioSource>();
    m_truck = GetComponentInParent<TruckController>();
    Apply();
}

void EngineSound::Update() {
    const float dt = engine::Time::deltaTime();
    TruckController* truck = m_truck.Get();
    float target = 0.0f;
    if (truck) {
        const float speed = m_maxSpeed > 0.0f ? std::clamp(std::fabs(truck->Speed()) / m_maxSpeed, 0.0f, 1.0f) : 0.0f;
        const bool thrust = truck->IsMoving() && truck->TouchingScreen() && !truck->IsOutOfFuel();
        // With the default shares, half of m_maxSpeed gives 0.325, and thrust raises it to 0.675.
        // Without a truck the target stays 0 and the engine sinks to idle.
        target = speed * m_speedShare + (thrust ? m_throttleShare : 0.0f);
    }
    const float time = target > m_revs ? m_riseTime : m_fallTime;
    // Exponential easing keeps the pace independent of the frame rate: after one full m_riseTime
    // about 63% of the gap is closed. A time of 0 jumps straight to the target.
    const float k = time > 0.0f ? 1.0f - std::exp(-dt / time) : 1.0f;
    m_revs += (target - m_revs) * k;
    Apply();
}

void EngineSound::Apply() {
    engine::AudioSource* source = m_source.Get();
    if (!source) return;
    const float r = std::clamp(m_revs, 0.0f, 1.0f);
    source->SetVolume(m_idleVolume + (m_fullVolume - m_idleVolume) * r);
    source->SetPitch(m_idlePitch + (m_fullPitch - m_idlePitch) * r);
}
