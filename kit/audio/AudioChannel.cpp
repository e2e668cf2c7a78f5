/*
 * Wraps one audio source for playing, one-shots and timed pauses. Init must come first, since the
 * other methods do nothing to the sound until a source exists. Play starts a timer routine that
 * later invokes the stored callback, while Pause and Unpause share a single fade routine that
 * writes the source's volume frame by frame.
 */
#include "kit/audio/AudioChannel.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"

namespace VTAudio {

void AudioChannel::Init(const engine::AudioMixerGroup* group) {
    m_audioMixerGroup = group;
    engine::AudioSource* source = gameObject()->AddComponent<engine::AudioSource>();
    source->SetOutputAudioMixerGroup(group);
    m_audioSource = source;
}

void AudioChannel::SetLooping(bool looping) {
    if (engine::AudioSource* s = m_audioSource.Get()) s->SetLoop(looping);
}

void AudioChannel::Play(const AudioClipReference& clipRef, uint64_t delay, bool force, bool looping,
                        std::function<void()> callback, float pitch) {
    engine::AudioSource* source = m_audioSource.Get();
    // Leaving before any change means an empty reference neither interrupts the current sound nor
    // replaces its callback.
    if (!clipRef.audioClip || !source) return;
    if (source->isPlaying() && !force) return;
    source->SetClip(clipRef.audioClip);
    source->SetPitch(pitch);
    m_callback = std::move(callback);
    // A channel volume of 0.5 and a clip volume of 0.8 start the source at 0.4.
    source->SetVolume(m_baseVolume * clipRef.volume);
    source->SetLoop(looping);
    StartCoroutine(EndTimer(clipRef.audioClip->length()));
    source->Play(delay);
}

// Waits, then looks at m_callback only on waking, so the callback found is the one from the latest
// accepted Play.
engine::Coroutine AudioChannel::EndTimer(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    if (m_callback) {
        // The callback may start another play, which replaces m_callback: call a copy.
        auto callback = m_callback;
        callback();
    }
}

void AudioChannel::PlayOneShot(const AudioClipReference& clipRef, float volume, float pitch) {
    engine::AudioSource* source = m_audioSource.Get();
    if (!clipRef.audioClip || !source) return;
    // The clip's factor and the caller's are multiplied here, so 0.8 and 0.5 play at 0.4.
    source->PlayOneShot(clipRef.audioClip, clipRef.volume * volume);
    source->SetPitch(pitch);
}

void AudioChannel::Stop() {
    if (engine::AudioSource* s = m_audioSource.Get()) s->Stop();
}

void AudioChannel::Pause(float time) {
    m_channelPaused = true;
    engine::AudioSource* source = m_audioSource.Get();
    if (!source) return;
    // Handling a time near 0 here also keeps FadeTo from dividing by it.
    if (engine::Mathf::Approximately(time, 0.0f)) {
        source->Pause();
        return;
    }
    // Two fades would both write the volume and pull against each other, so a timed pause or
    // resume replaces the earlier one.
    if (m_pauseFn) StopCoroutine(m_pauseFn);
    m_pauseFn = StartCoroutine(FadeTo(0.0f, time));
}

void AudioChannel::Unpause(float time) {
    m_channelPaused = false;
    engine::AudioSource* source = m_audioSource.Get();
    if (!source) return;
    if (engine::Mathf::Approximately(time, 0.0f)) {
        source->UnPause();
        return;
    }
    if (m_pauseFn) StopCoroutine(m_pauseFn);
    m_pauseFn = StartCoroutine(FadeTo(m_baseVolume, time));
}

// Moves the volume by a fixed rate per second until it meets the target. Falling from 0.8 to 0 in
// 2 seconds, a frame of 0.1 seconds takes off 0.04; rising from 0.2 to 0.8 in the same time adds
// 0.03.
engine::Coroutine AudioChannel::FadeTo(float target, float time) {
    engine::AudioSource* source = m_audioSource.Get();
    if (!source) co_return;
    // A silent (faded-out, paused) source resumes first so the rise can be heard.
    if (source->volume() <= 0.0f && target > 0.0f) source->UnPause();
    const float start = source->volume();
    // Falling: the fixed step of start x dt / time per frame. Rising: the same rate measured
    // from the distance to cover, so the ramp also ends in `time` (the falling rule alone
    // would never move up from silence).
    const float span = target < start ? start : target - start;
    for (;;) {
        // Fetched again after every wait, because the source may have been destroyed in between.
        source = m_audioSource.Get();
        if (!source) co_return;
        // The volume is set to the exact target to remove any rounding remainder, and a source
        // that reached silence is paused so that it keeps its place.
        if (engine::Mathf::Approximately(source->volume(), target)) {
            source->SetVolume(target);
            if (target <= 0.0f) source->Pause();
            co_return;
        }
        const float step = span * engine::Time::deltaTime() / time;
        const float v = source->volume();
        // The max and min stop the last step at the target instead of passing it.
        source->SetVolume(target < v ? std::max(target, v - step) : std::min(target, v + step));
        co_await engine::NextFrame();
    }
}

} // namespace VTAudio
