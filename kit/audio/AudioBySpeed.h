#pragma once
#include <glm/vec3.hpp>

#include "core/BaseBehaviour.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Ref.h"

namespace VTAudio {

/// Drives a looping source from how fast its object moves (an engine note that rises with
/// speed): each frame the measured speed, smoothed over `m_smoothing` seconds, sets the
/// source's volume and pitch between their idle values (standing) and their full values (at
/// `m_maxSpeed` units per second and above). Uses the source on its own object unless one is set.
class AudioBySpeed : public VTCore::BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<AudioBySpeed>& t);

    void Start() override;
    void Update() override;

    float Speed() const { return m_speed; }

    engine::Ref<engine::AudioSource> m_source;
    float m_maxSpeed = 20.0f;
    float m_idleVolume = 0.2f;
    float m_maxVolume = 0.8f;
    float m_idlePitch = 0.8f;
    float m_maxPitch = 1.6f;
    float m_smoothing = 0.2f;

private:
    void Apply();

    glm::vec3 m_lastPosition{0.0f};
    float m_speed = 0.0f;
};

} // namespace VTAudio
