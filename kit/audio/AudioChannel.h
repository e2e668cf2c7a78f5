#pragma once
#include <cstdint>
#include <functional>

#include "core/BaseBehaviour.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Coroutine.h"
#include "kit/audio/AudioClipReference.h"

namespace engine {
struct AudioMixerGroup;
}

namespace VTAudio {

/// One playback channel: an audio source on its own object, routed to one mixer group. The
/// channel volume multiplies each clip's own volume when a clip starts; end-of-clip callbacks
/// and timed pauses run as staged routines on this component.
class AudioChannel : public VTCore::BaseBehaviour {
public:
    /// Remembers the group and adds the routed source to this object.
    void Init(const engine::AudioMixerGroup* group);

    /// Channel volume for later plays (the source's volume changes at the next Play).
    void SetVolume(float volume = 1.0f) { m_baseVolume = volume; }
    float GetVolume() const { return m_baseVolume; }
    bool GetChannelPaused() const { return m_channelPaused; }
    void SetLooping(bool looping);

    /// Plays the reference's clip: nothing without a clip, or when the source plays and `force`
    /// is false. `delay` counts output samples at 44,100 per second. `callback` is invoked once
    /// the clip's length in seconds has passed (not scaled by pitch, delay or looping), from
    /// whichever play's timer fires, with the callback the channel holds at that moment.
    void Play(const AudioClipReference& clipRef, uint64_t delay = 0, bool force = true, bool looping = false,
              std::function<void()> callback = {}, float pitch = 1.0f);
    /// Overlapping one-shot at the reference's volume x `volume` (the channel volume does not
    /// apply); then sets the source's pitch, which also bends whatever it plays now.
    void PlayOneShot(const AudioClipReference& clipRef, float volume = 1.0f, float pitch = 1.0f);
    void Stop();
    engine::AudioSource* GetAudioSource() const { return m_audioSource.Get(); }
    const engine::AudioMixerGroup* GetAudioMixerGroup() const { return m_audioMixerGroup; }

    /// Pauses at once when `time` is about 0, otherwise fades to silence over `time` seconds and
    /// then pauses.
    void Pause(float time = 0.0f);
    /// Resumes at once when `time` is about 0, otherwise resumes and fades back up to the
    /// channel volume over `time` seconds.
    void Unpause(float time = 0.0f);

private:
    engine::Coroutine EndTimer(float seconds);
    engine::Coroutine FadeTo(float target, float time);

    float m_baseVolume = 1.0f;
    engine::Ref<engine::AudioSource> m_audioSource;
    std::function<void()> m_callback;
    const engine::AudioMixerGroup* m_audioMixerGroup = nullptr;
    bool m_channelPaused = false;
    engine::CoroutineId m_pauseFn;
};

} // namespace VTAudio
