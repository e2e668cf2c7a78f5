#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/IAudioManager.h"
#include "engine/runtime/Coroutine.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioMixer;
class AudioSource;
struct AudioMixerSnapshot;
} // namespace engine

namespace VTAudio {

class AudioChannel;
class AudioSoundList;
struct AudioClipReference;

/// The audio kit's manager, one for the whole run (made by the boot component): one playback
/// channel per group of the project's mixer, in the mixer's order (master, music, effects),
/// and the saved music and effects settings ("MUSIC_ENABLED", "SFX_ENABLED" in the "Audio"
/// bucket), applied by switching the mixer between four snapshots.
class AudioManager : public VTCore::IAudioManager {
public:
    static constexpr const char* MUSIC_ENABLED_KEY = "MUSIC_ENABLED";
    static constexpr const char* SFX_ENABLED_KEY = "SFX_ENABLED";

    /// The manager's only view of the project's audio set-up.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual engine::AudioMixer* GetAudioMixer() const = 0;
        virtual const engine::AudioMixerSnapshot* GetAllSnapshot() const = 0;
        virtual const engine::AudioMixerSnapshot* GetNoneSnapshot() const = 0;
        virtual const engine::AudioMixerSnapshot* GetMusicSnapshot() const = 0;
        virtual const engine::AudioMixerSnapshot* GetSFXSnapshot() const = 0;
        virtual const VTAudio::AudioSoundList* GetAudioSoundList() const = 0;
    };

    /// `audioInterface` must implement IDelegate (the scene's AudioInterface); anything else
    /// counts as no delegate.
    void Initialise(engine::Component* audioInterface) override;
    /// Stores the delegate; without one the manager stays without channels. Otherwise makes the
    /// channels, reads both settings (on unless the store holds something other than 1) and
    /// switches to their snapshot.
    void Initialise(IDelegate* delegate);

    bool MusicEnabled() const override { return m_musicEnabled; }
    void SetMusicEnabled(bool enabled) override;
    void SetMusicEnable(bool enabled) { SetMusicEnabled(enabled); }
    bool SFXEnabled() const override { return m_sfxEnabled; }
    void SetSFXEnabled(bool enabled) override;
    const VTAudio::AudioSoundList* AudioSoundList() const override;

    /// Switches the mixer to the snapshot of the current settings, at once.
    void UpdateChannels();
    /// Writes both settings into the save-data store (when there is one).
    void SaveAudioSettings();

    void Play(const AudioClipReference& clipRef, int channel, uint64_t delay, bool force, bool looping,
              std::function<void()> callback, float pitch) override;
    void PlayOneShot(const AudioClipReference& clipRef, int channel, float volume, float pitch) override;
    /// One-off playback at volume 1, outside the channels (and the snapshots).
    void PlayClipAtPoint(const AudioClipReference& clipRef);
    void Stop(int channel) override;

    // These take a valid channel number (a caller error otherwise).
    void SetLooping(int channel, bool looping);
    AudioChannel* GetChannel(int channel = CHANNEL_MASTER) const;
    engine::AudioSource* GetAudioSourceForChannel(int channel) const;
    /// Sets the source volume at once (time <= 0) or ramps it linearly over `time` seconds.
    void SetChannelVolumeInTime(int channel, float volume, float time);
    void PauseChannel(int channel = CHANNEL_MASTER, float time = 0.0f);
    void UnpauseChannel(int channel = CHANNEL_MASTER, float time = 0.0f);

    /// Advertising hooks: silence at once while an advert shows, then back to the settings.
    void MuteForAds();
    void HandleAdStartedShow() { MuteForAds(); }
    void HandleAdShown(const std::string&) { UpdateChannels(); }
    void HandleAdFailedShow() { UpdateChannels(); }

    size_t ChannelCount() const { return m_channels.size(); }
    /// The delegate, or null (also once a delegate component has been destroyed).
    IDelegate* Delegate() const;

private:
    void PopulateChannels();
    bool InRange(int channel) const { return channel >= 0 && channel < static_cast<int>(m_channels.size()); }
    static engine::Coroutine SetVolumeInTime(engine::Ref<engine::AudioSource> source, float volume, float time);

    IDelegate* m_delegate = nullptr;
    // Set when the delegate is a scene component, which may go before the manager does.
    engine::Ref<engine::Component> m_delegateComponent;
    bool m_delegateIsComponent = false;
    std::vector<engine::Ref<AudioChannel>> m_channels;
    bool m_sfxEnabled = true;
    bool m_musicEnabled = true;
};

} // namespace VTAudio
