#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class TypeBuilder;
class AudioClip;
class AudioMixer;
struct AudioMixerGroup;

/// Plays clips on its object: one main clip (Play, with an optional delayed start, looping or
/// not) and any number of overlapping one-shots. Volume is clamped to 0..1; pitch scales the
/// playback rate of the main clip and of the one-shots playing at that moment. Output goes to
/// a mixer group (content: `m_outputAudioMixer` and the group's name in `m_outputGroup`), or
/// straight to the output when none is set.
///
/// Disabling or destroying the source stops everything it plays.
class AudioSource : public Component {
public:
    AudioSource();
    static void Reflect(TypeBuilder<AudioSource>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Starts the main clip from its beginning after `delaySamples` output samples (44,100 per
    /// second), replacing whatever main clip was playing.
    void Play(uint64_t delaySamples = 0);
    void PlayDelayed(float seconds);
    /// Plays `clip` over whatever else plays, at this source's volume x `volumeScale`.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    /// Stops the main clip and the one-shots.
    void Stop();
    void Pause();
    void UnPause();
    /// The main clip is playing (or waiting out its delay) and not paused.
    bool isPlaying() const;
    /// Seconds into the main clip.
    float time() const;

    const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
    void SetClip(std::shared_ptr<AudioClip> clip) { m_clip = std::move(clip); }
    float volume() const { return m_state->volume; }
    void SetVolume(float v);
    float pitch() const { return m_state->pitch; }
    void SetPitch(float p) { m_state->pitch = p; }
    bool loop() const { return m_loop; }
    void SetLoop(bool loop);
    bool mute() const { return m_state->mute; }
    void SetMute(bool m) { m_state->mute = m; }
    const AudioMixerGroup* outputAudioMixerGroup() const { return m_state->group; }
    void SetOutputAudioMixerGroup(const AudioMixerGroup* group) { m_state->group = group; }

    /// Plays `clip` once at `position` from a temporary voice outside any mixer group (there
    /// is no spatial sound: the position is not used).
    static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const glm::vec3& position, float volume = 1.0f);

private:
    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_loop = false;
    bool m_playOnAwake = false;
    bool m_mute = false;
    AudioMixer* m_outputAudioMixer = nullptr;
    std::string m_outputGroup;

    std::shared_ptr<AudioSourceState> m_state;
    AudioEngine::VoiceId m_voice = 0;
};

} // namespace engine
