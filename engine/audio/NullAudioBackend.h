#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioEngine.h"

namespace engine {

/// Plays nothing, but wants exactly the frames that `dt` of game time is worth (fractions carry
/// over), so clips end, loops wrap and delayed starts come at their game time headless.
class NullAudioBackend : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    size_t FramesWanted(double dt) override {
        if (dt > 0.0) m_owed += dt * AudioEngine::OUTPUT_RATE;
        // Frame times are floats: 0.01 s is a hair under 441 samples, which must still count as 441.
        const size_t frames = static_cast<size_t>(m_owed + 0.01);
        m_owed -= static_cast<double>(frames);
        return frames;
    }
    bool WantsSamples() const override { return false; }
    void Submit(const float*, size_t) override {}

private:
    double m_owed = 0.0;
};

} // namespace engine
