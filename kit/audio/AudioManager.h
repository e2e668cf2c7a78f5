#pragma once
#include "core/IAudioManager.h"

namespace VTAudio {

/// The audio kit's manager: music and effects settings saved in the "Audio" bucket. This is
/// the start-up part that boot needs; the channels over the mixer groups join it with the
/// audio back end, until then every play is silent.
class AudioManager : public VTCore::IAudioManager {
public:
    static constexpr const char* MUSIC_ENABLED_KEY = "MUSIC_ENABLED";
    static constexpr const char* SFX_ENABLED_KEY = "SFX_ENABLED";

    /// Reads both settings (on unless the store holds something other than 1).
    void Initialise(engine::Component* audioInterface) override;

    bool MusicEnabled() const override { return m_musicEnabled; }
    void SetMusicEnabled(bool enabled) override;
    bool SFXEnabled() const override { return m_sfxEnabled; }
    void SetSFXEnabled(bool enabled) override;
    const VTAudio::AudioSoundList* AudioSoundList() const override { return nullptr; }

    void Play(const AudioClipReference& clipRef, int channel, uint64_t delay, bool force, bool looping,
              std::function<void()> callback, float pitch) override;
    void PlayOneShot(const AudioClipReference& clipRef, int channel, float volume, float pitch) override;
    void Stop(int channel) override;

    /// Writes both settings into the save-data store (when there is one).
    void SaveAudioSettings();

private:
    engine::Component* m_delegate = nullptr;
    bool m_sfxEnabled = true;
    bool m_musicEnabled = true;
};

} // namespace VTAudio
