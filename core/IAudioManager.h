#pragma once
#include <cstdint>
#include <functional>

namespace engine {
class Component;
}
namespace VTAudio {
struct AudioClipReference;
class AudioSoundList;
} // namespace VTAudio

namespace VTCore {

/// What the core knows of the audio kit's manager: the calls its access object forwards. The
/// kit's VTAudio::AudioManager implements it; the core never names the kit's classes, so the
/// boot component gets the manager from the factory the kit registers.
class IAudioManager {
public:
    static constexpr int CHANNEL_ONESHOT = -1;
    static constexpr int CHANNEL_MASTER = 0;
    static constexpr int CHANNEL_MUSIC = 1;
    static constexpr int CHANNEL_SFX = 2;

    virtual ~IAudioManager() = default;

    /// Start-up with the project's audio set-up (the scene's audio interface component; may be
    /// null, which leaves the manager without channels).
    virtual void Initialise(engine::Component* audioInterface) = 0;

    virtual bool MusicEnabled() const = 0;
    /// Stores the flag, switches the mixer snapshot, then saves the setting.
    virtual void SetMusicEnabled(bool enabled) = 0;
    virtual bool SFXEnabled() const = 0;
    virtual void SetSFXEnabled(bool enabled) = 0;
    /// The shared list of named clips, or null.
    virtual const VTAudio::AudioSoundList* AudioSoundList() const = 0;

    /// Plays on a channel; an out-of-range channel plays once outside the channels. `delay` counts
    /// output samples at 44,100 per second.
    virtual void Play(const VTAudio::AudioClipReference& clipRef, int channel, uint64_t delay, bool force, bool looping,
                      std::function<void()> callback, float pitch) = 0;
    virtual void PlayOneShot(const VTAudio::AudioClipReference& clipRef, int channel, float volume, float pitch) = 0;
    virtual void Stop(int channel) = 0;
};

} // namespace VTCore
