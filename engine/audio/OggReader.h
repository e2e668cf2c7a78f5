#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// Ogg Vorbis files through stb_vorbis: one or two channels. The length is the stream's own
/// (its last granule position), so a loop decodes to exactly the frames that were encoded. Every
/// fault is an AudioClipError naming the file.
class OggReader {
public:
    /// A clip whose length is known now and whose samples are decoded ahead of need
    /// (AudioClip::DecodeAhead).
    static std::shared_ptr<AudioClip> ReadFile(const std::string& path, const std::string& name);
    /// Decodes a whole stream in memory now.
    static std::shared_ptr<AudioClip> Decode(const std::vector<uint8_t>& bytes, const std::string& file,
                                             const std::string& name);
    /// The decoder of a file (read into memory now, checked when opened).
    static std::unique_ptr<AudioDecoder> OpenFile(const std::string& path);
    static std::unique_ptr<AudioDecoder> OpenBytes(std::vector<uint8_t> bytes, const std::string& file);
};

/// The decoder of a sound file chosen by its first bytes (Ogg Vorbis or WAV).
std::unique_ptr<AudioDecoder> OpenSoundFile(const std::string& path, const std::string& name);

} // namespace engine
