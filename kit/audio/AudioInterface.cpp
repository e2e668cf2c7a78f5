/*
 * Gives the audio manager its view of the scene's set-up, filled in from content through Reflect.
 * Awake checks the four snapshot names once and only warns, while the getters resolve a name
 * through Snapshot on each request.
 */
#include "kit/audio/AudioInterface.h"

#include "engine/assets/FieldCodec.h"
#include "engine/audio/AudioMixer.h"
#include "engine/runtime/Log.h"
#include "kit/audio/AudioSoundList.h"

namespace VTAudio::Interface {

void AudioInterface::Reflect(engine::TypeBuilder<AudioInterface>& t) {
    t.Field("m_audioMixer", &AudioInterface::m_audioMixer)
        .Field("m_allSnapshot", &AudioInterface::m_allSnapshot)
        .Field("m_noneSnapshot", &AudioInterface::m_noneSnapshot)
        .Field("m_musicSnapshot", &AudioInterface::m_musicSnapshot)
        .Field("m_sfxSnapshot", &AudioInterface::m_sfxSnapshot)
        .Field("m_audioSoundList", &AudioInterface::m_audioSoundList);
}

void AudioInterface::Awake() {
    // Without a mixer there is nothing to check the names against, so no warnings appear.
    if (!m_audioMixer) return;
    for (const std::string* name : {&m_allSnapshot, &m_noneSnapshot, &m_musicSnapshot, &m_sfxSnapshot})
        if (!m_audioMixer->FindSnapshot(*name))
            engine::Debug::LogWarning("AudioInterface: the mixer " + m_audioMixer->assetPath() + " has no snapshot '" +
                                      *name + "'");
}

// Nothing is cached, so a changed name or mixer takes effect at the next request.
const engine::AudioMixerSnapshot* AudioInterface::Snapshot(const std::string& name) const {
    return m_audioMixer ? m_audioMixer->FindSnapshot(name) : nullptr;
}

} // namespace VTAudio::Interface
