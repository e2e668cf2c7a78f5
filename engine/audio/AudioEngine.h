#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OutputLimiter.h"

namespace engine {

class AudioMixer;
struct AudioMixerGroup;

/// What a source shares with the voices it started: read live while mixing, so a change of
/// volume, pitch, mute, pause or output group reaches every voice of the source at once.
struct AudioSourceState {
    float volume = 1.0f; // 0..1
    float pitch = 1.0f;  // playback-rate factor; 0 or less holds the voice where it is
    bool mute = false;
    bool paused = false;
    const AudioMixerGroup* group = nullptr; // null: straight to the output
};

/// Our own software mixer: voices (a clip playing from a position) summed into stereo float at
/// 44,100 frames per second. Each voice is resampled by linear interpolation at a rate of
/// clip frequency / 44,100 x pitch, so pitch changes both tone and length. A delayed voice waits
/// the given number of output frames first. Gain per voice: its own volume x its source's
/// volume (muted: 0) x the level of its mixer group and the group's parents.
///
/// Main thread only: back ends pull rendered blocks (AudioSystem), no audio thread touches it.
class AudioEngine {
public:
    static constexpr int OUTPUT_RATE = 44100;
    static constexpr int OUTPUT_CHANNELS = 2;
    using VoiceId = uint64_t;

    struct VoiceDesc {
        std::shared_ptr<const AudioClip> clip;
        std::shared_ptr<AudioSourceState> source; // null: no source (one-off playback)
        float volume = 1.0f;
        bool loop = false;
        uint64_t delayFrames = 0;
    };

    static AudioEngine& Get();

    /// Returns 0 (no voice) for a missing or empty clip.
    VoiceId Start(VoiceDesc desc);
    void Stop(VoiceId id);
    /// Stops every voice of the source.
    void StopSource(const AudioSourceState* source);
    /// Started, not stopped and not yet at its end (a paused or waiting voice is active).
    bool IsActive(VoiceId id) const;
    void SetLoop(VoiceId id, bool loop);
    /// Position in the clip in seconds (0 while waiting).
    float Time(VoiceId id) const;
    size_t ActiveVoiceCount() const { return m_voices.size(); }

    /// Mixes the next `frames` output frames into `stereo` (2 x frames floats, overwritten, kept
    /// under OutputLimiter::CEILING by the output limiter), advancing every voice and every
    /// mixer's snapshot transition.
    /// `stereo` may be null to advance without output.
    void Render(float* stereo, size_t frames);
    /// Output frames rendered since the start (or the last Reset).
    uint64_t renderedFrames() const { return m_rendered; }

    /// What one clip's voices put into the output while metering is on: the loudest sample,
    /// the sum of squares over both channels, and the output frames they were mixed for (audible
    /// or not, so a voice silenced by its group still counts frames but adds nothing).
    struct ClipMeter {
        float peak = 0.0f;
        double sumSquares = 0.0;
        uint64_t frames = 0;
        float Rms() const { return frames ? static_cast<float>(std::sqrt(sumSquares / (2.0 * frames))) : 0.0f; }
    };
    /// Starts (clearing earlier figures) or stops metering per clip name; off by default, as it
    /// costs time in the mix. Tests and tools read what was audible of each sound.
    void SetClipMetering(bool on);
    /// The figures of the clip named `name` (a loaded clip is named after its file: "Click"),
    /// zero when it was not mixed.
    ClipMeter ClipLevel(const std::string& name) const;
    void ClearClipMeters() { m_clipMeters.clear(); }
    const std::map<std::string, ClipMeter>& ClipMeters() const { return m_clipMeters; }

    /// Sources made known here lose their output group when its mixer goes away, instead of
    /// pointing at a freed asset.
    void TrackSource(const std::shared_ptr<AudioSourceState>& source);
    void AddMixer(AudioMixer* mixer);
    void RemoveMixer(AudioMixer* mixer);
    /// Drops every voice (process end, tests).
    void Reset();

private:
    AudioEngine() = default;
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        std::shared_ptr<AudioSourceState> source;
        float volume = 1.0f;
        bool loop = false;
        uint64_t delay = 0;
        double position = 0.0; // in clip frames
        bool finished = false;
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void Mix(Voice& v, float* stereo, size_t frames);

    std::vector<Voice> m_voices;
    bool m_metering = false;
    std::map<std::string, ClipMeter> m_clipMeters;
    std::vector<AudioMixer*> m_mixers;
    std::vector<std::weak_ptr<AudioSourceState>> m_sources;
    VoiceId m_nextId = 1;
    uint64_t m_rendered = 0;
    OutputLimiter m_limiter{OUTPUT_RATE};
};

} // namespace engine
