#include "engine/audio/OutputLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

OutputLimiter::OutputLimiter(int sampleRate)
    : m_release(1.0f - std::exp(-1.0f / (RELEASE_SECONDS * static_cast<float>(sampleRate)))) {}

void OutputLimiter::Process(float* stereo, size_t frames) {
    for (size_t i = 0; i < frames; ++i) {
        float& l = stereo[i * 2];
        float& r = stereo[i * 2 + 1];
        // A NaN from a broken clip would poison the gain for good: silence that frame instead.
        if (!std::isfinite(l) || !std::isfinite(r)) l = r = 0.0f;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        if (m_gain < 1.0f) m_gain = std::min(1.0f, m_gain + (1.0f - m_gain) * m_release);
        if (peak * m_gain > CEILING) m_gain = CEILING / peak;
        if (m_gain < 1.0f) {
            // The clamp only catches the last bit of rounding in CEILING / peak.
            l = std::clamp(l * m_gain, -CEILING, CEILING);
            r = std::clamp(r * m_gain, -CEILING, CEILING);
        }
    }
}

} // namespace engine
