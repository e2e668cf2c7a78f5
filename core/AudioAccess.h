/*
 * Gives game code one object for playing and stopping sounds and for the sound settings, with
 * defaults that let most arguments be left out. Calls go to the manager given at construction,
 * which may be null.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "core/IAudioManager.h"

namespace VTCore {

/// The hub's door to the audio manager; every operation forwards directly. The access shares
/// ownership of the manager, which lives for the whole run.
class AudioAccess {
public:
    explicit AudioAccess(std::shared_ptr<IAudioManager> audioManager) : m_audioManager(std::move(audioManager)) {}

    // PlaySFX and PlayMusic forward in the same way; only the default channel tells them apart, so
    // passing a channel explicitly removes the difference.
    void PlaySFX(const VTAudio::AudioClipReference& clipRef, uint64_t delay = 0, bool force = true,
                 bool looping = false, std::function<void()> callback = {}, int channel = IAudioManager::CHANNEL_SFX,
                 float pitch = 1.0f);
    void PlayMusic(const VTAudio::AudioClipReference& clipRef, uint64_t delay = 0, bool force = true,
                   bool looping = false, std::function<void()> callback = {},
                   int channel = IAudioManager::CHANNEL_MUSIC, float pitch = 1.0f);
    void PlayOneShotSFX(const VTAudio::AudioClipReference& clipRef, float volume = 1.0f,
                        int channel = IAudioManager::CHANNEL_SFX, float pitch = 1.0f);
    void Stop(int channel);
    const VTAudio::AudioSoundList* AudioSoundList() const;

    bool SFXEnabled() const;
    void SetSFXEnabled(bool enabled);
    bool MusicEnabled() const;
    void SetMusicEnabled(bool enabled);

    // A borrowed pointer, possibly null; it must not be deleted or kept beyond the manager's
    // owners.
    IAudioManager* Manager() const { return m_audioManager.get(); }

private:
    std::shared_ptr<IAudioManager> m_audioManager;
};

} // namespace VTCore
