#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// The audio device through SDL2: stereo float at 44,100 Hz, fed from the main thread through
/// SDL's queue (no callback thread touches the mixer). The queue is kept about 60 ms ahead of
/// the device; a frame that comes late leaves a short gap rather than stalling the game.
class SDLAudioBackend {
public:
    /// Opens the default device (SDL_AUDIODRIVER picks the driver, e.g. "disk"). Returns null
    /// with `error` set when there is no usable device.
    static std::unique_ptr<AudioBackend> Create(std::string& error);
};

} // namespace engine
