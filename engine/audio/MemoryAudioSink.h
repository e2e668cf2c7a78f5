#pragma once
#include <string>
#include <vector>

#include "engine/audio/NullAudioBackend.h"

namespace engine {

/// Keeps everything mixed, paced by game time like the null back end: tests read the output.
class MemoryAudioSink : public NullAudioBackend {
public:
    const char* Name() const override { return "memory"; }
    bool WantsSamples() const override { return true; }
    void Submit(const float* stereo, size_t frames) override {
        m_samples.insert(m_samples.end(), stereo, stereo + frames * 2);
    }

    /// Interleaved stereo, left first.
    const std::vector<float>& samples() const { return m_samples; }
    size_t frames() const { return m_samples.size() / 2; }
    void Clear() { m_samples.clear(); }
    /// Writes what was kept as a 16-bit stereo WAV at 44,100 Hz; false when the file cannot be written.
    bool SaveWav(const std::string& path) const;

private:
    std::vector<float> m_samples;
};

} // namespace engine
