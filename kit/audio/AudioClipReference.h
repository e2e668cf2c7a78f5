#pragma once
#include <memory>

#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioClip.h"

namespace VTAudio {

/// A clip with its own volume factor, as content authors it:
/// {"audioClip": "sounds/Click", "volume": 0.8}. The clip may be missing (plays nothing).
struct AudioClipReference {
    std::shared_ptr<engine::AudioClip> audioClip;
    float volume = 1.0f;

    static void Reflect(engine::TypeBuilder<AudioClipReference>& t);
};

} // namespace VTAudio
