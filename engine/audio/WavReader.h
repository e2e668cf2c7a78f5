#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// Decodes RIFF/WAVE files: PCM 8, 16, 24 and 32 bit, IEEE float 32 bit, plain or extensible
/// format chunk, one or two channels. Every length is checked against the data actually
/// present; a fault throws AudioClipError naming `file` and what is wrong (never reads past the
/// buffer).
class WavReader {
public:
    static std::shared_ptr<AudioClip> Decode(const std::vector<uint8_t>& bytes, const std::string& file,
                                             const std::string& name);
    /// Reads and decodes the file at `path`.
    static std::shared_ptr<AudioClip> ReadFile(const std::string& path, const std::string& name);
};

} // namespace engine
