#include "engine/audio/WavReader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
// Clips longer than this are refused rather than decoded into gigabytes of floats.
constexpr uint64_t MAX_FRAMES = 44100ull * 60 * 10;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

std::shared_ptr<AudioClip> WavReader::Decode(const std::vector<uint8_t>& bytes, const std::string& file,
                                             const std::string& name) {
    auto fail = [&](const std::string& why) -> AudioClipError { return AudioClipError(file, why); };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw fail("not a WAV file (no RIFF/WAVE header)");

    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;

    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        const uint32_t size = U32(chunk + 4);
        const size_t body = pos + 8;
        const size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available) throw fail("format chunk at byte " + std::to_string(pos) + " is truncated");
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            blockAlign = U16(chunk + 20);
            bits = U16(chunk + 22);
            if (format == FORMAT_EXTENSIBLE) {
                if (size < 40) throw fail("extensible format chunk is truncated");
                format = U16(chunk + 8 + 24);  // first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes.data() + body;
            // A writer that stopped early leaves a size larger than the file: take what is there.
            dataSize = size > available ? available : size;
        }
        if (size > available) break;
        pos = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    if (!haveFormat) throw fail("no format chunk");
    if (!data) throw fail("no data chunk");
    if (format != FORMAT_PCM && format != FORMAT_FLOAT)
        throw fail("unsupported sample format " + std::to_string(format) + " (PCM or IEEE float only)");
    if (channels < 1 || channels > 2) throw fail("unsupported channel count " + std::to_string(channels));
    if (rate < 1000 || rate > 192000) throw fail("implausible sample rate " + std::to_string(rate));
    const bool ok = format == FORMAT_FLOAT ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!ok) throw fail("unsupported " + std::to_string(bits) + "-bit samples");
    const size_t bytesPerSample = bits / 8;
    if (blockAlign != bytesPerSample * channels) throw fail("block size does not match the sample format");

    const uint64_t frames = dataSize / blockAlign;
    if (frames > MAX_FRAMES) throw fail("clip is longer than ten minutes");
    std::vector<float> samples(frames * channels);
    // One loop per sample format: clips of several megabytes are read at start-up.
    const uint8_t* p = data;
    const size_t n = samples.size();
    float* out = samples.data();
    if (format == FORMAT_FLOAT) {
        for (size_t i = 0; i < n; ++i, p += 4) {
            float v = 0.0f;
            std::memcpy(&v, p, 4);
            if (!(v == v)) v = 0.0f;  // NaN
            out[i] = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
        }
    } else if (bits == 8) {
        for (size_t i = 0; i < n; ++i, ++p) out[i] = (static_cast<int>(p[0]) - 128) / 128.0f;
    } else if (bits == 16) {
        for (size_t i = 0; i < n; ++i, p += 2) out[i] = static_cast<int16_t>(U16(p)) / 32768.0f;
    } else if (bits == 24) {
        for (size_t i = 0; i < n; ++i, p += 3) {
            int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                             static_cast<uint32_t>(p[2]) << 24);
            out[i] = static_cast<float>(v / 2147483648.0);
        }
    } else {
        for (size_t i = 0; i < n; ++i, p += 4) out[i] = static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
    }
    return std::make_shared<AudioClip>(name, static_cast<int>(rate), channels, std::move(samples));
}

std::shared_ptr<AudioClip> WavReader::ReadFile(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AudioClipError(path, "file not found or not readable");
    // Read whole: byte by byte through a stream buffer costs more than decoding the samples.
    std::vector<uint8_t> bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), size);
        bytes.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
    }
    return Decode(bytes, path, name);
}

} // namespace engine
