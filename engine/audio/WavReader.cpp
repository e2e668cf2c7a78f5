#include "engine/audio/WavReader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/runtime/Log.h"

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

/// Where a file's samples are and how they are stored, from its chunk headers.
struct Layout {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t dataOffset = 0;
    size_t dataSize = 0;
    uint64_t frames = 0;
};

/// Reads the chunk headers of a file of `total` bytes through `read(offset, length, out)`, which
/// gives up to `length` bytes at `offset` (fewer at the end). Only headers and the format chunk are
/// read, so a file's samples need not be in memory to know its layout.
template <class Read>
Layout ReadLayout(size_t total, Read read, const std::string& file) {
    auto fail = [&](const std::string& why) -> AudioClipError { return AudioClipError(file, why); };
    uint8_t header[12] = {};
    if (total < 12 || read(0, 12, header) < 12 || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        throw fail("not a WAV file (no RIFF/WAVE header)");

    bool haveFormat = false, haveData = false;
    uint16_t blockAlign = 0;
    Layout l;
    size_t pos = 12;
    while (pos + 8 <= total) {
        uint8_t chunk[8 + 40] = {};
        if (read(pos, 8, chunk) < 8) break;
        const uint32_t size = U32(chunk + 4);
        const size_t body = pos + 8;
        const size_t available = total - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available)
                throw fail("format chunk at byte " + std::to_string(pos) + " is truncated");
            const size_t wanted = std::min<size_t>(size, 40);
            if (read(body, wanted, chunk + 8) < wanted)
                throw fail("format chunk at byte " + std::to_string(pos) + " is truncated");
            l.format = U16(chunk + 8);
            l.channels = U16(chunk + 10);
            l.rate = U32(chunk + 12);
            blockAlign = U16(chunk + 20);
            l.bits = U16(chunk + 22);
            if (l.format == FORMAT_EXTENSIBLE) {
                if (size < 40) throw fail("extensible format chunk is truncated");
                l.format = U16(chunk + 8 + 24); // first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            haveData = true;
            l.dataOffset = body;
            // A writer that stopped early leaves a size larger than the file: take what is there.
            l.dataSize = size > available ? available : size;
        }
        if (size > available) break;
        pos = body + size + (size & 1u); // chunks are padded to even sizes
    }
    if (!haveFormat) throw fail("no format chunk");
    if (!haveData) throw fail("no data chunk");
    if (l.format != FORMAT_PCM && l.format != FORMAT_FLOAT)
        throw fail("unsupported sample format " + std::to_string(l.format) + " (PCM or IEEE float only)");
    if (l.channels < 1 || l.channels > 2) throw fail("unsupported channel count " + std::to_string(l.channels));
    if (l.rate < 1000 || l.rate > 192000) throw fail("implausible sample rate " + std::to_string(l.rate));
    const bool ok =
        l.format == FORMAT_FLOAT ? l.bits == 32 : (l.bits == 8 || l.bits == 16 || l.bits == 24 || l.bits == 32);
    if (!ok) throw fail("unsupported " + std::to_string(l.bits) + "-bit samples");
    const size_t bytesPerSample = l.bits / 8;
    if (blockAlign != bytesPerSample * l.channels) throw fail("block size does not match the sample format");
    l.frames = l.dataSize / blockAlign;
    if (l.frames > MAX_FRAMES) throw fail("clip is longer than ten minutes");
    return l;
}

/// The samples of `l.frames` frames stored at `p` (at least frames x block bytes).
std::vector<float> Convert(const Layout& l, const uint8_t* p) {
    std::vector<float> samples(l.frames * l.channels);
    // One loop per sample format: clips of several megabytes are decoded.
    const size_t n = samples.size();
    float* out = samples.data();
    if (l.format == FORMAT_FLOAT) {
        for (size_t i = 0; i < n; ++i, p += 4) {
            float v = 0.0f;
            std::memcpy(&v, p, 4);
            if (!(v == v)) v = 0.0f; // NaN
            out[i] = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
        }
    } else if (l.bits == 8) {
        for (size_t i = 0; i < n; ++i, ++p) out[i] = (static_cast<int>(p[0]) - 128) / 128.0f;
    } else if (l.bits == 16) {
        for (size_t i = 0; i < n; ++i, p += 2) out[i] = static_cast<int16_t>(U16(p)) / 32768.0f;
    } else if (l.bits == 24) {
        for (size_t i = 0; i < n; ++i, p += 3) {
            int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                             static_cast<uint32_t>(p[2]) << 24);
            out[i] = static_cast<float>(v / 2147483648.0);
        }
    } else {
        for (size_t i = 0; i < n; ++i, p += 4) out[i] = static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
    }
    return samples;
}

} // namespace

std::shared_ptr<AudioClip> WavReader::Decode(const std::vector<uint8_t>& bytes, const std::string& file,
                                             const std::string& name) {
    auto read = [&](size_t offset, size_t length, uint8_t* out) -> size_t {
        if (offset >= bytes.size()) return 0;
        const size_t n = std::min(length, bytes.size() - offset);
        std::memcpy(out, bytes.data() + offset, n);
        return n;
    };
    const Layout l = ReadLayout(bytes.size(), read, file);
    return std::make_shared<AudioClip>(name, static_cast<int>(l.rate), l.channels,
                                       Convert(l, bytes.data() + l.dataOffset));
}

std::shared_ptr<AudioClip> WavReader::ReadFile(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AudioClipError(path, "file not found or not readable");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) throw AudioClipError(path, "file not found or not readable");
    auto read = [&](size_t offset, size_t length, uint8_t* out) -> size_t {
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(length));
        return static_cast<size_t>(std::max<std::streamsize>(0, in.gcount()));
    };
    const Layout l = ReadLayout(static_cast<size_t>(size), read, path);
    // The samples are read when first played: most of a game's sound bytes are its music, which a
    // headless run never hears. Should the file have changed meanwhile, what is missing is silence.
    auto decode = [path, l]() -> std::vector<float> {
        std::ifstream file(path, std::ios::binary);
        std::vector<uint8_t> bytes(l.frames * (l.bits / 8) * l.channels, 0);
        file.seekg(static_cast<std::streamoff>(l.dataOffset));
        if (file) file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file)
            Debug::LogError("Audio: " + path +
                            " changed on disk since it was loaded; what is missing plays as silence");
        return Convert(l, bytes.data());
    };
    return std::make_shared<AudioClip>(name, static_cast<int>(l.rate), l.channels, static_cast<size_t>(l.frames),
                                       decode);
}

} // namespace engine
