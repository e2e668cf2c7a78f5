#pragma once
#include <cstddef>

namespace engine {

/// Where mixed sound goes. Each frame the audio system asks how many output frames (stereo,
/// 44,100 per second) the back end wants after `dt` seconds of unscaled game time, mixes that
/// many and submits them. A back end that plays in real time answers from its own queue; one
/// without a device answers from game time, so playback still advances with the game.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Short name for the log ("null", "memory", "sdl").
    virtual const char* Name() const = 0;
    virtual size_t FramesWanted(double dt) = 0;
    /// False for back ends that throw the sound away: the mixer then only advances playback.
    virtual bool WantsSamples() const { return true; }
    /// `stereo` holds 2 x frames floats, valid only during the call.
    virtual void Submit(const float* stereo, size_t frames) = 0;
};

} // namespace engine
