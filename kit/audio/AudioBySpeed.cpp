/*
 * Turns the distance moved between frames into a smoothed speed, then into volume and pitch. Start
 * picks the source and takes the first position, Update measures, and Apply writes the result,
 * leaving everything alone when there is no source.
 */
#include "kit/audio/AudioBySpeed.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Transform.h"

namespace VTAudio {

void AudioBySpeed::Reflect(engine::TypeBuilder<AudioBySpeed>& t) {
    t.Field("m_source", &AudioBySpeed::m_source)
        .Field("m_maxSpeed", &AudioBySpeed::m_maxSpeed)
        .Field("m_idleVolume", &AudioBySpeed::m_idleVolume)
        .Field("m_maxVolume", &AudioBySpeed::m_maxVolume)
        .Field("m_idlePitch", &AudioBySpeed::m_idlePitch)
        .Field("m_maxPitch", &AudioBySpeed::m_maxPitch)
        .Field("m_smoothing", &AudioBySpeed::m_smoothing);
}

void AudioBySpeed::Start() {
    if (!m_source.Get()) m_source = GetComponent<engine::AudioSource>();
    // Without this the first Update would measure from the origin.
    m_lastPosition = transform()->position();
    Apply();
}

void AudioBySpeed::Update() {
    const float dt = engine::Time::deltaTime();
    const glm::vec3 now = transform()->position();
    if (dt > 0.0f) {
        const float raw = glm::length(now - m_lastPosition) / dt;
        // A jump far beyond driving speed is the object being placed (a spawn, a reset), not
        // motion: it leaves the measured speed as it was.
        if (m_maxSpeed > 0.0f && raw > m_maxSpeed * 4.0f) {
            // Moving the reference point makes the next frame measure from the new place, so one
            // jump is skipped only once.
            m_lastPosition = now;
            return;
        }
        // With dt 0.02 and smoothing 0.2, k is 0.1: a speed of 0 moves to 1 when raw is 10. The
        // cap at 1 prevents overshoot on long frames.
        const float k = m_smoothing > 0.0f ? std::min(1.0f, dt / m_smoothing) : 1.0f;
        m_speed += (raw - m_speed) * k;
    }
    m_lastPosition = now;
    Apply();
}

void AudioBySpeed::Apply() {
    engine::AudioSource* source = m_source.Get();
    if (!source) return;
    // At the defaults, speed 10 gives t 0.5, volume 0.5 and pitch 1.2.
    const float t = m_maxSpeed > 0.0f ? std::clamp(m_speed / m_maxSpeed, 0.0f, 1.0f) : 0.0f;
    source->SetVolume(m_idleVolume + (m_maxVolume - m_idleVolume) * t);
    source->SetPitch(m_idlePitch + (m_maxPitch - m_idlePitch) * t);
}

} // namespace VTAudio
