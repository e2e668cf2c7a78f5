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

/// Decoded sound: float samples in [-1, 1], interleaved by channel (1 or 2), at the clip's own
/// sample rate. Immutable once made and shared by every source that plays it.
class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);
    /// A clip of `frames` sample frames whose samples `decode` gives when they are first asked
    /// for: a run that never mixes sound (headless) never decodes it. `decode` must give
    /// frames x channels samples.
    AudioClip(std::string name, int frequency, int channels, size_t frames, std::function<std::vector<float>()> decode);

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
    /// Channel `c` of frame `i` (mono clips give their one channel for both).
    float Sample(size_t frame, int c) const { return data()[frame * m_channels + (m_channels > 1 ? c : 0)]; }

    /// The clip at an asset path ("sounds/Click" is <root>/sounds/Click.wav), decoded on first
    /// use and kept for the run. Throws AudioClipError naming the file when it is missing,
    /// outside the root or not a readable WAV.
    static std::shared_ptr<AudioClip> Load(const std::string& assetPath);
    /// Forgets every loaded clip (tests; clips still held elsewhere stay valid).
    static void ClearCache();

private:
    void DecodeNow() const;

    std::string m_name;
    int m_frequency;
    int m_channels;
    size_t m_frames;
    mutable std::vector<float> m_data;
    mutable std::function<std::vector<float>()> m_decode;
    mutable std::once_flag m_decodeOnce;
    mutable std::atomic<bool> m_decoded{true};
};

/// Content form of a clip field: its asset path without extension ("sounds/Click") or null.
/// A missing or malformed WAV is a content error naming the WAV and the field.
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<AudioClip>& out, LoadContext& ctx,
                     const std::string& path);
};

} // namespace engine
