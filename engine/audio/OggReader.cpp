/*
 * Turns Ogg Vorbis bytes into clips through stb_vorbis. A file is read whole into memory, a
 * decoder takes over the bytes, and opening it checks the stream and reports rate, channels and
 * length. The paths that make clips open the decoder straight away and hand it on in a wrapper
 * that repeats the known format; the plain open functions return one that is still unopened.
 * Opening must come before reading, because it creates the stb_vorbis handle and sets the channel
 * count.
 */
#include "engine/audio/OggReader.h"

#include <fstream>
#include <iterator>

#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#include <stb_vorbis.h>

namespace engine {
namespace {

// Clips longer than this are refused rather than decoded into gigabytes of floats.
constexpr unsigned MAX_FRAMES = 44100u * 60 * 10;

class OggDecoder : public AudioDecoder {
public:
    OggDecoder(std::vector<uint8_t> bytes, std::string file) : m_bytes(std::move(bytes)), m_file(std::move(file)) {}
    ~OggDecoder() override {
        // Runs before the members are destroyed, so the handle closes while its bytes still exist.
        // This also frees the handle when a later check in Open threw.
        if (m_vorbis) stb_vorbis_close(m_vorbis);
    }
    // A copy would share the handle and close it twice.
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    Status Open(Format& format) override {
        int error = 0;
        // stb_vorbis reads from this memory without copying it, so m_bytes must stay unchanged
        // while the handle is open.
        m_vorbis = stb_vorbis_open_memory(m_bytes.data(), static_cast<int>(m_bytes.size()), &error, nullptr);
        if (!m_vorbis)
            throw AudioClipError(m_file,
                                 "not a readable Ogg Vorbis stream (stb_vorbis error " + std::to_string(error) + ")");
        const stb_vorbis_info info = stb_vorbis_get_info(m_vorbis);
        if (info.channels < 1 || info.channels > 2)
            throw AudioClipError(m_file, "unsupported channel count " + std::to_string(info.channels));
        if (info.sample_rate < 1000 || info.sample_rate > 192000)
            throw AudioClipError(m_file, "implausible sample rate " + std::to_string(info.sample_rate));
        // The last page's granule position: the encoder's exact length, without its padding.
        const unsigned frames = stb_vorbis_stream_length_in_samples(m_vorbis);
        if (frames == 0) throw AudioClipError(m_file, "the stream has no length (no final granule position)");
        if (frames > MAX_FRAMES) throw AudioClipError(m_file, "clip is longer than ten minutes");
        m_channels = info.channels;
        format = {static_cast<int>(info.sample_rate), info.channels, frames};
        return Status::OPEN;
    }

    // `out` needs room for maxFrames times the channel count in floats. A result below maxFrames
    // means the stream gave no more.
    size_t Read(float* out, size_t maxFrames) override {
        size_t done = 0;
        while (done < maxFrames) {
            // The library takes its buffer size as an int count of floats; 1,048,576 frames in
            // stereo are 2,097,152 floats, well within range. A request for 2,500,000 frames goes
            // out as 1,048,576, 1,048,576 and 402,848.
            const size_t ask = std::min<size_t>(maxFrames - done, 1u << 20);
            const int got = stb_vorbis_get_samples_float_interleaved(m_vorbis, m_channels,
                                                                     out + done * static_cast<size_t>(m_channels),
                                                                     static_cast<int>(ask) * m_channels);
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        return done;
    }

private:
    std::vector<uint8_t> m_bytes;
    std::string m_file;
    stb_vorbis* m_vorbis = nullptr;
    int m_channels = 1;
};

/// Opens a decoder at once so that a bad file is an error at load, not at first play.
std::unique_ptr<AudioDecoder> Checked(std::unique_ptr<AudioDecoder> decoder, AudioDecoder::Format& format) {
    decoder->Open(format);
    return decoder;
}

/// An opened decoder handed to a clip: Open gives the format it already read.
class Opened : public AudioDecoder {
public:
    Opened(std::unique_ptr<AudioDecoder> inner, Format format) : m_inner(std::move(inner)), m_format(format) {}
    Status Open(Format& format) override {
        // The inner decoder is not opened again: that would put a second stb_vorbis handle over
        // the first.
        format = m_format;
        return Status::OPEN;
    }
    size_t Read(float* out, size_t maxFrames) override { return m_inner->Read(out, maxFrames); }

private:
    std::unique_ptr<AudioDecoder> m_inner;
    Format m_format;
};

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AudioClipError(path, "file not found or not readable");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// Nothing is parsed here, so a bad stream shows up only when the returned decoder is opened.
std::unique_ptr<AudioDecoder> OggReader::OpenBytes(std::vector<uint8_t> bytes, const std::string& file) {
    return std::make_unique<OggDecoder>(std::move(bytes), file);
}

std::unique_ptr<AudioDecoder> OggReader::OpenFile(const std::string& path) { return OpenBytes(ReadAll(path), path); }

std::shared_ptr<AudioClip> OggReader::ReadFile(const std::string& path, const std::string& name) {
    AudioDecoder::Format format;
    auto decoder = Checked(OpenFile(path), format);
    return std::make_shared<AudioClip>(name, std::make_unique<Opened>(std::move(decoder), format));
}

std::shared_ptr<AudioClip> OggReader::Decode(const std::vector<uint8_t>& bytes, const std::string& file,
                                             const std::string& name) {
    AudioDecoder::Format format;
    // Passing `bytes` by value copies it, so the decoder does not depend on the caller's buffer.
    auto decoder = Checked(OpenBytes(bytes, file), format);
    auto clip = std::make_shared<AudioClip>(name, std::make_unique<Opened>(std::move(decoder), format));
    clip->data(); // all of it, now
    return clip;
}

} // namespace engine
