#pragma once
#include <cstddef>

namespace engine {

/// Keeps the mixed output under a ceiling without clipping: when a frame would go over, the
/// gain drops at once to what keeps it at the ceiling (both channels together, so the stereo
/// image holds), then recovers towards 1 with a release time. Nothing under the ceiling is
/// touched once the gain has recovered, so a quiet mix passes through sample for sample.
class OutputLimiter {
public:
    /// Peak the output never exceeds: -0.5 dBFS, so a 16-bit capture never reaches full scale.
    static constexpr float CEILING = 0.944f;
    /// Seconds for the gain to recover most (1 - 1/e) of the way back to 1.
    static constexpr float RELEASE_SECONDS = 0.12f;

    explicit OutputLimiter(int sampleRate);
    /// Limits `frames` interleaved stereo frames in place.
    void Process(float* stereo, size_t frames);
    /// The gain applied to the last frame (1 when nothing is being limited).
    float Gain() const { return m_gain; }
    void Reset() { m_gain = 1.0f; }

private:
    float m_release; // per-frame step factor towards 1
    float m_gain = 1.0f;
};

} // namespace engine
