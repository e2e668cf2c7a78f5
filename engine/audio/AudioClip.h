#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/TypeInfo.h"

namespace engine {

class LoadContext;

/// A clip that names the file it came from and why it could not be read.
class AudioClipError : public std::runtime_error {
public:
    AudioClipError(std::string file, const std::string& message)
        : std::runtime_error(file + ": " + message), m_file(std::move(file)) {}
    const std::string& file() const { return m_file; }

private:
    std::string m_file;
};

/// Gives a clip's samples a piece at a time: a compressed file decoded ahead of need, or a file
/// that is still on its way.
class AudioDecoder {
public:
    enum class Status { WAITING, OPEN, FAILED };
    struct Format {
        int frequency = 0;
        int channels = 0;
        size_t frames = 0;
    };
    virtual ~AudioDecoder() = default;
    /// Opens the source: OPEN with `format` set, WAITING while it is not there yet (asked again
    /// later), FAILED when it never will be (the reason logged).
    virtual Status Open(Format& format) = 0;
    /// Writes up to `maxFrames` frames (interleaved by channel); fewer only at the end or on a fault.
    virtual size_t Read(float* out, size_t maxFrames) = 0;
};

/// Decoded sound: float samples in [-1, 1], interleaved by channel (1 or 2), at the clip's own
/// sample rate. Immutable once made and shared by every source that plays it.
class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);
    /// A clip of `frames` sample frames whose samples `decode` gives when they are first asked
    /// for: a run that never mixes sound (headless) never decodes it. `decode` must give
    /// frames x channels samples.
    AudioClip(std::string name, int frequency, int channels, size_t frames, std::function<std::vector<float>()> decode);
    /// A clip decoded ahead of need, a slice at a time, by DecodeAhead (the mixer never decodes
    /// it). Opened now when its source is there; until then it has no samples and waits.
    AudioClip(std::string name, std::unique_ptr<AudioDecoder> decoder);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return m_name; }
    /// Samples per second per channel.
    int frequency() const { return m_frequency; }
    int channels() const { return m_channels; }
    /// Sample frames (one value per channel each).
    size_t samples() const { return m_frames; }
    /// Seconds at the clip's own rate (not scaled by any pitch).
    float length() const {
        return m_frequency > 0 ? static_cast<float>(static_cast<double>(m_frames) / m_frequency) : 0.0f;
    }
    /// The samples (decoded now if they were left for first use).
    const std::vector<float>& data() const {
        if (!m_decoded.load(std::memory_order_acquire)) DecodeNow();
        return m_data;
    }
    /// True when the samples can be mixed without decoding any (a WAV decoded on first use
    /// counts: that is a copy). False while a decoder still has slices to give or its file to wait
    /// for; the mixer holds such a voice silent where it is.
    bool ready() const { return m_ready.load(std::memory_order_acquire); }
    /// True while the clip waits for its file (its length is not known yet).
    bool awaiting() const;
    /// Decodes up to `maxFrames` more frames of this clip. True once it is ready.
    bool DecodeAhead(size_t maxFrames);
    /// Decodes ahead up to `maxFrames` frames over every clip not ready yet: those a voice waits
    /// for first, then in the order they were loaded.
    static void DecodeAheadAll(size_t maxFrames);
    /// Marks the clip as waited for by a voice (decoded before the others).
    void Want() const { m_wanted.store(true, std::memory_order_relaxed); }

    /// Channel `c` of frame `i` (mono clips give their one channel for both).
    float Sample(size_t frame, int c) const { return data()[frame * m_channels + (m_channels > 1 ? c : 0)]; }

    /// The clip at an asset path, kept for the run. "sounds/Click" is <root>/sounds/Click.ogg when
    /// there is one, else Click.wav; a path with either extension names its file. The decoder is
    /// chosen by the file's first bytes: Ogg Vorbis is decoded ahead of need (DecodeAhead), a WAV
    /// on first use. A file expected to arrive later (LateFiles) gives a clip that waits for it.
    /// Throws AudioClipError naming the file when it is missing, outside the root or unreadable.
    static std::shared_ptr<AudioClip> Load(const std::string& assetPath);
    /// Forgets every loaded clip (tests; clips still held elsewhere stay valid).
    static void ClearCache();

private:
    void DecodeNow() const;
    bool DecodeSlice(size_t maxFrames);

    std::string m_name;
    int m_frequency;
    int m_channels;
    size_t m_frames;
    mutable std::vector<float> m_data;
    mutable std::function<std::vector<float>()> m_decode;
    mutable std::once_flag m_decodeOnce;
    mutable std::atomic<bool> m_decoded{true};
    // Decoded ahead: the decoder, how far it has come, whether it has been opened.
    std::unique_ptr<AudioDecoder> m_decoder;
    mutable std::mutex m_decoderMutex;
    size_t m_decodedFrames = 0;
    bool m_open = false;
    bool m_pending = false; // listed for DecodeAheadAll (until destroyed)
    std::atomic<bool> m_ready{true};
    mutable std::atomic<bool> m_wanted{false};
};

/// Content form of a clip field: its asset path without extension ("sounds/Click") or null.
/// A missing or malformed WAV is a content error naming the WAV and the field.
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<AudioClip>& out, LoadContext& ctx,
                     const std::string& path);
};

} // namespace engine
