/*
 * Turns calls on a source into voices of the shared AudioEngine. The source and its voices share
 * one AudioSourceState, which the volume, pitch, mute and pause calls write to. Only the main
 * clip's voice id is kept, in m_voice; one-shots are reached through the shared state alone. Awake
 * copies the content values into that state, so it has to run before playback starts for them to
 * apply.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"
#include "engine/assets/FieldCodec.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

AudioSource::AudioSource() : m_state(std::make_shared<AudioSourceState>()) { AudioEngine::Get().TrackSource(m_state); }

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("m_clip", &AudioSource::m_clip)
        .Field("m_volume", &AudioSource::m_volume)
        .Field("m_pitch", &AudioSource::m_pitch)
        .Field("m_loop", &AudioSource::m_loop)
        .Field("m_playOnAwake", &AudioSource::m_playOnAwake)
        .Field("m_mute", &AudioSource::m_mute)
        .Field("m_outputAudioMixer", &AudioSource::m_outputAudioMixer)
        .Field("m_outputGroup", &AudioSource::m_outputGroup);
}

void AudioSource::Awake() {
    // Content values become the live state; copies get their own state (made by the constructor).
    m_state->volume = std::clamp(m_volume, 0.0f, 1.0f);
    m_state->pitch = m_pitch;
    m_state->mute = m_mute;
    if (m_outputAudioMixer && !m_outputGroup.empty()) {
        m_state->group = m_outputAudioMixer->FindGroup(m_outputGroup);
        if (!m_state->group)
            Debug::LogWarning("AudioSource on " + gameObject()->name() + ": the mixer has no group '" + m_outputGroup +
                              "'; playing straight to the output");
    }
}

void AudioSource::OnEnable() {
    if (m_playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Play(uint64_t delaySamples) {
    AudioEngine& engine = AudioEngine::Get();
    // Ends the old main voice only, so one-shots play on.
    engine.Stop(m_voice);
    // The pause flag belongs to the whole source, so clearing it also resumes paused one-shots.
    m_state->paused = false;
    m_voice = engine.Start({m_clip, m_state, 1.0f, m_loop, delaySamples});
}

void AudioSource::PlayDelayed(float seconds) {
    // 0.5 seconds becomes 22,050 frames; a negative time must not reach the unsigned conversion
    // and starts at once.
    Play(seconds > 0.0f ? static_cast<uint64_t>(static_cast<double>(seconds) * AudioEngine::OUTPUT_RATE) : 0);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    // The voice id is dropped, so isPlaying and time do not see one-shots. A scale of 0.5 on a
    // source at 0.8 plays at 0.4.
    AudioEngine::Get().Start({clip, m_state, volumeScale, false, 0});
}

void AudioSource::Stop() {
    AudioEngine::Get().StopSource(m_state.get());
    m_voice = 0;
    m_state->paused = false;
}

void AudioSource::Pause() { m_state->paused = true; }

void AudioSource::UnPause() { m_state->paused = false; }

bool AudioSource::isPlaying() const { return !m_state->paused && AudioEngine::Get().IsActive(m_voice); }

float AudioSource::time() const { return AudioEngine::Get().Time(m_voice); }

void AudioSource::SetVolume(float v) { m_state->volume = std::clamp(v, 0.0f, 1.0f); }

void AudioSource::SetLoop(bool loop) {
    // The field serves the next Play, the engine call the voice already running.
    m_loop = loop;
    AudioEngine::Get().SetLoop(m_voice, loop);
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const glm::vec3&, float volume) {
    AudioEngine::Get().Start({clip, nullptr, volume, false, 0});
}

} // namespace engine
