/*
 * Writes the collected float samples to disk as a 16-bit PCM WAV file at the engine's output rate
 * and channel count.
 */
#include "engine/audio/MemoryAudioSink.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "engine/audio/AudioEngine.h"

namespace engine {

bool MemoryAudioSink::SaveWav(const std::string& path) const {
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    if (!o) return false;
    // Shifting bytes out lowest first gives the little-endian order WAV needs, whatever the host's
    // own order.
    auto u32 = [&](uint32_t v) {
        const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
        o.write(b, 4);
    };
    auto u16 = [&](uint16_t v) {
        const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
        o.write(b, 2);
    };
    const uint32_t rate = AudioEngine::OUTPUT_RATE;
    const uint16_t channels = AudioEngine::OUTPUT_CHANNELS;
    const uint32_t bytes = static_cast<uint32_t>(m_samples.size() * 2);
    o.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
    // the data header, then the samples.
    u32(36 + bytes);
    o.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    o.write("data", 4);
    u32(bytes);
    // Clamping first keeps the result within 16 bits: 1.5 is written as 32767 and -1 as -32767.
    for (float x : m_samples)
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f))));
    return static_cast<bool>(o);
}

} // namespace engine
