/*
 * Passes sound requests on to the audio manager, reordering the arguments from the callers' order
 * to the manager's. Each call checks for a manager first: without one, requests are dropped, the
 * sound list is null and both settings read as enabled.
 */
#include "core/AudioAccess.h"

namespace VTCore {

// Without a manager the callback is dropped uncalled, so a caller must not depend on it to
// continue.
void AudioAccess::PlaySFX(const VTAudio::AudioClipReference& clipRef, uint64_t delay, bool force, bool looping,
                          std::function<void()> callback, int channel, float pitch) {
    if (m_audioManager) m_audioManager->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
}

void AudioAccess::PlayMusic(const VTAudio::AudioClipReference& clipRef, uint64_t delay, bool force, bool looping,
                            std::function<void()> callback, int channel, float pitch) {
    if (m_audioManager) m_audioManager->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
}

// Volume and channel swap places in the forwarded call. Both are numbers that convert silently, so
// a wrong order would still compile.
void AudioAccess::PlayOneShotSFX(const VTAudio::AudioClipReference& clipRef, float volume, int channel, float pitch) {
    if (m_audioManager) m_audioManager->PlayOneShot(clipRef, channel, volume, pitch);
}

void AudioAccess::Stop(int channel) {
    if (m_audioManager) m_audioManager->Stop(channel);
}

const VTAudio::AudioSoundList* AudioAccess::AudioSoundList() const {
    return m_audioManager ? m_audioManager->AudioSoundList() : nullptr;
}

bool AudioAccess::SFXEnabled() const { return m_audioManager ? m_audioManager->SFXEnabled() : true; }
// Without a manager the value is not kept, and SFXEnabled goes on returning true.
void AudioAccess::SetSFXEnabled(bool enabled) {
    if (m_audioManager) m_audioManager->SetSFXEnabled(enabled);
}
bool AudioAccess::MusicEnabled() const { return m_audioManager ? m_audioManager->MusicEnabled() : true; }
void AudioAccess::SetMusicEnabled(bool enabled) {
    if (m_audioManager) m_audioManager->SetMusicEnabled(enabled);
}

} // namespace VTCore
