/*
 * Routes sound requests to numbered channels and keeps the player's music and effects choices.
 * Initialise must run first: it stores the delegate, builds one channel object per mixer group,
 * loads both settings and applies them. A settings change then goes through UpdateChannels, which
 * picks a mixer snapshot, and SaveAudioSettings. Scene objects are held by references that are
 * tested at each use, because they can disappear while the manager lives on.
 */
#include "kit/audio/AudioManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/ServiceHub.h"
#include "core/utils/CoroutineHelper.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "kit/audio/AudioChannel.h"
#include "kit/audio/AudioSoundList.h"

namespace VTAudio {

void AudioManager::Initialise(engine::Component* audioInterface) {
    // The component type and IDelegate are unrelated, so only a runtime cast can cross between
    // them; a component without the interface gives null.
    Initialise(dynamic_cast<IDelegate*>(audioInterface));
}

void AudioManager::Initialise(IDelegate* delegate) {
    m_delegate = delegate;
    m_delegateComponent = dynamic_cast<engine::Component*>(delegate);
    // An empty reference alone could mean either a delegate that was never a component or one
    // since destroyed. This flag tells the two apart for Delegate().
    m_delegateIsComponent = m_delegateComponent.Get() != nullptr;
    if (!m_delegate) return;
    PopulateChannels();
    VTCore::CoreAccess* core = VTCore::ServiceHub::Instance().Core();
    // A missing core or an unset key leaves the sound on; a stored 0, or any number but 1, turns
    // it off.
    m_musicEnabled = !core || core->GetInt(MUSIC_ENABLED_KEY, 1) == 1;
    m_sfxEnabled = !core || core->GetInt(SFX_ENABLED_KEY, 1) == 1;
    UpdateChannels();
}

AudioManager::IDelegate* AudioManager::Delegate() const {
    // m_delegate would still hold the old address of a destroyed component, so the reference is
    // asked first.
    if (m_delegateIsComponent && !m_delegateComponent.Get()) return nullptr;
    return m_delegate;
}

void AudioManager::PopulateChannels() {
    m_channels.clear();
    engine::AudioMixer* mixer = m_delegate->GetAudioMixer();
    if (!mixer) return;
    int i = 0;
    // A group's position in this list becomes its channel number, so the order of the mixer's
    // groups decides which sound goes where.
    for (const engine::AudioMixerGroup* group : mixer->FindMatchingGroups("")) {
        engine::GameObject* go = engine::GameObject::Create(fmt::format("{0} Channel ({1})", group->name(), i));
        AudioChannel* channel = go->AddComponent<AudioChannel>();
        // Channels must outlive scene changes, as the manager keeps using them.
        engine::DontDestroyOnLoad(go);
        channel->Init(group);
        m_channels.emplace_back(channel);
        ++i;
    }
}

void AudioManager::SetMusicEnabled(bool enabled) {
    m_musicEnabled = enabled;
    UpdateChannels();
    SaveAudioSettings();
}

void AudioManager::SetSFXEnabled(bool enabled) {
    m_sfxEnabled = enabled;
    UpdateChannels();
    SaveAudioSettings();
}

const AudioSoundList* AudioManager::AudioSoundList() const {
    IDelegate* d = Delegate();
    return d ? d->GetAudioSoundList() : nullptr;
}

// Two switches select one of four snapshots: with music on and effects off, for example, it is the
// music snapshot. If the delegate or the snapshot is absent, the mixer stays as it was.
void AudioManager::UpdateChannels() {
    IDelegate* d = Delegate();
    if (!d) return;
    const engine::AudioMixerSnapshot* snapshot = m_musicEnabled
                                                     ? (m_sfxEnabled ? d->GetAllSnapshot() : d->GetMusicSnapshot())
                                                     : (m_sfxEnabled ? d->GetSFXSnapshot() : d->GetNoneSnapshot());
    if (snapshot) snapshot->TransitionTo(0.0f);
}

void AudioManager::SaveAudioSettings() {
    VTCore::CoreAccess* core = VTCore::ServiceHub::Instance().Core();
    // Without a save-data manager the choice still holds for this run, since the flags are already
    // set.
    if (!core || !core->GetSaveDataManager()) return;
    core->SetBool(MUSIC_ENABLED_KEY, m_musicEnabled);
    core->SetBool(SFX_ENABLED_KEY, m_sfxEnabled);
}

void AudioManager::Play(const AudioClipReference& clipRef, int channel, uint64_t delay, bool force, bool looping,
                        std::function<void()> callback, float pitch) {
    AudioChannel* c = InRange(channel) ? m_channels[channel].Get() : nullptr;
    // A number outside the list, or a channel whose object is gone, still sounds through the
    // one-off path. That path takes only the clip: delay, looping, callback and pitch are not
    // used.
    if (!c) {
        PlayClipAtPoint(clipRef);
        return;
    }
    c->Play(clipRef, delay, force, looping, std::move(callback), pitch);
}

void AudioManager::PlayOneShot(const AudioClipReference& clipRef, int channel, float volume, float pitch) {
    AudioChannel* c = InRange(channel) ? m_channels[channel].Get() : nullptr;
    // As in Play, the fallback takes only the clip, so volume and pitch do not apply.
    if (!c) {
        PlayClipAtPoint(clipRef);
        return;
    }
    c->PlayOneShot(clipRef, volume, pitch);
}

void AudioManager::PlayClipAtPoint(const AudioClipReference& clipRef) {
    if (!clipRef.audioClip) return;
    engine::AudioSource::PlayClipAtPoint(clipRef.audioClip, glm::vec3(0.0f), 1.0f);
}

void AudioManager::Stop(int channel) {
    if (!InRange(channel)) return;
    if (AudioChannel* c = m_channels[channel].Get()) c->Stop();
}

void AudioManager::SetLooping(int channel, bool looping) {
    if (AudioChannel* c = GetChannel(channel)) c->SetLooping(looping);
}

AudioChannel* AudioManager::GetChannel(int channel) const {
    // Callers pass valid numbers; a wrong one gives null rather than reading past the list.
    return InRange(channel) ? m_channels[channel].Get() : nullptr;
}

engine::AudioSource* AudioManager::GetAudioSourceForChannel(int channel) const {
    AudioChannel* c = GetChannel(channel);
    return c ? c->GetAudioSource() : nullptr;
}

// Works on the source directly and leaves the channel's own volume unchanged, so the next Play on
// that channel computes its volume afresh.
void AudioManager::SetChannelVolumeInTime(int channel, float volume, float time) {
    engine::AudioSource* source = GetAudioSourceForChannel(channel);
    if (!source) return;
    if (time <= 0.0f) {
        source->SetVolume(volume);
        return;
    }
    // The manager is not a component and cannot run routines itself, so the helper hosts the ramp;
    // without a helper the volume does not change.
    if (VTCore::Utils::CoroutineHelper* helper = VTCore::Utils::CoroutineHelper::Instance())
        helper->StartCoroutine(SetVolumeInTime(engine::Ref<engine::AudioSource>(source), volume, time));
}

// Takes a reference instead of a pointer, since the source may be destroyed between frames. Going
// from 0.2 to 0.8 over 2 seconds, the volume is 0.35 after 0.5 seconds.
engine::Coroutine AudioManager::SetVolumeInTime(engine::Ref<engine::AudioSource> source, float volume, float time) {
    engine::AudioSource* s = source.Get();
    if (!s) co_return;
    const float start = s->volume();
    float timer = 0.0f;
    while (timer < time) {
        timer += engine::Time::deltaTime();
        s = source.Get();
        if (!s) co_return;
        // The clamp keeps a long last frame from carrying the volume past its target.
        s->SetVolume(start + (volume - start) * std::clamp(timer / time, 0.0f, 1.0f));
        co_await engine::NextFrame();
    }
    // Ends on the exact value, whatever rounding the interpolation left.
    if ((s = source.Get())) s->SetVolume(volume);
}

void AudioManager::PauseChannel(int channel, float time) {
    if (AudioChannel* c = GetChannel(channel)) c->Pause(time);
}

void AudioManager::UnpauseChannel(int channel, float time) {
    if (AudioChannel* c = GetChannel(channel)) c->Unpause(time);
}

// Leaves both setting flags untouched, which is what lets UpdateChannels bring back the player's
// choice afterwards. Any UpdateChannels call ends the silence, including one made by changing a
// setting.
void AudioManager::MuteForAds() {
    IDelegate* d = Delegate();
    if (!d) return;
    if (const engine::AudioMixerSnapshot* none = d->GetNoneSnapshot()) none->TransitionTo(0.0f);
}

} // namespace VTAudio
