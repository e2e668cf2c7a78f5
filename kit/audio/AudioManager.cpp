#include "kit/audio/AudioManager.h"

#include "core/ServiceHub.h"

namespace VTAudio {

void AudioManager::Initialise(engine::Component* audioInterface) {
    m_delegate = audioInterface;
    if (!m_delegate) return;
    VTCore::CoreAccess* core = VTCore::ServiceHub::Instance().Core();
    m_musicEnabled = !core || core->GetInt(MUSIC_ENABLED_KEY, 1) == 1;
    m_sfxEnabled = !core || core->GetInt(SFX_ENABLED_KEY, 1) == 1;
}

void AudioManager::SetMusicEnabled(bool enabled) {
    m_musicEnabled = enabled;
    SaveAudioSettings();
}

void AudioManager::SetSFXEnabled(bool enabled) {
    m_sfxEnabled = enabled;
    SaveAudioSettings();
}

void AudioManager::SaveAudioSettings() {
    VTCore::CoreAccess* core = VTCore::ServiceHub::Instance().Core();
    if (!core || !core->GetSaveDataManager()) return;
    core->SetBool(MUSIC_ENABLED_KEY, m_musicEnabled);
    core->SetBool(SFX_ENABLED_KEY, m_sfxEnabled);
}

void AudioManager::Play(const AudioClipReference&, int, uint64_t, bool, bool, std::function<void()>, float) {}
void AudioManager::PlayOneShot(const AudioClipReference&, int, float, float) {}
void AudioManager::Stop(int) {}

} // namespace VTAudio
