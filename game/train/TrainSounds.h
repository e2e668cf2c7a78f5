#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "kit/audio/AudioClipReference.h"

namespace engine {
class AudioSource;
}
class Train;

/// The train's sounds, on its own sources that output to the effects channel's group: steam
/// chuffs whose rate follows the speed (from `m_minChuffRate` standing to `m_maxChuffRate` at
/// `m_maxChuffRateSpeed`), full while the player drives and at `m_coastVolume` while coasting;
/// a looping wheel screech that swells with the degree of danger; and a crash when the train
/// derails, which also ends the other two.
class TrainSounds : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<TrainSounds>& t);

    void Start() override;
    void Update() override;

    int ChuffCount() const { return m_chuffs; }
    float ScreechVolume() const { return m_screechLevel; }
    bool Crashed() const { return m_crashed; }

    VTAudio::AudioClipReference m_chuff;
    VTAudio::AudioClipReference m_screech;
    VTAudio::AudioClipReference m_crash;
    float m_minChuffRate = 1.5f;
    float m_maxChuffRate = 7.0f;
    float m_maxChuffRateSpeed = 60.0f;
    float m_coastVolume = 0.35f;
    float m_screechRise = 0.08f;
    float m_screechFall = 0.3f;

private:
    void Chuff(float dt, const Train& train);
    void Screech(float dt, Train& train);

    engine::Ref<Train> m_train;
    engine::Ref<engine::AudioSource> m_chuffSource;
    engine::Ref<engine::AudioSource> m_screechSource;
    engine::Ref<engine::AudioSource> m_crashSource;
    float m_chuffPhase = 0.0f;
    int m_chuffs = 0;
    float m_screechLevel = 0.0f;
    bool m_crashed = false;
};
