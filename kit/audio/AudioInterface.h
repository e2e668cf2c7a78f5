#pragma once
#include <string>

#include "core/BaseBehaviour.h"
#include "engine/assets/TypeBuilder.h"
#include "kit/audio/AudioManager.h"

namespace VTAudio {
class AudioSoundList;
}

namespace VTAudio::Interface {

/// The scene's audio set-up, handed to the audio manager by the boot component: the mixer
/// asset, the names of its four snapshots (all: music and effects; none: silence; music only;
/// effects only) and the sound list. Snapshots are named because content cannot point inside
/// a data asset; a name the mixer does not have is reported once and reads as no snapshot.
class AudioInterface : public VTCore::BaseBehaviour, public AudioManager::IDelegate {
public:
    static void Reflect(engine::TypeBuilder<AudioInterface>& t);
    void Awake() override;

    engine::AudioMixer* GetAudioMixer() const override { return m_audioMixer; }
    const engine::AudioMixerSnapshot* GetAllSnapshot() const override { return Snapshot(m_allSnapshot); }
    const engine::AudioMixerSnapshot* GetNoneSnapshot() const override { return Snapshot(m_noneSnapshot); }
    const engine::AudioMixerSnapshot* GetMusicSnapshot() const override { return Snapshot(m_musicSnapshot); }
    const engine::AudioMixerSnapshot* GetSFXSnapshot() const override { return Snapshot(m_sfxSnapshot); }
    const VTAudio::AudioSoundList* GetAudioSoundList() const override { return m_audioSoundList; }

    engine::AudioMixer* m_audioMixer = nullptr;
    std::string m_allSnapshot;
    std::string m_noneSnapshot;
    std::string m_musicSnapshot;
    std::string m_sfxSnapshot;
    VTAudio::AudioSoundList* m_audioSoundList = nullptr;

private:
    const engine::AudioMixerSnapshot* Snapshot(const std::string& name) const;
};

} // namespace VTAudio::Interface
