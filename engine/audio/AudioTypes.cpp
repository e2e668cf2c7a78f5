/*
 * Ties the type names used in content to the classes that list their fields in Reflect.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

namespace engine {

void RegisterAudioTypes() {
    TypeRegistry::Register<AudioSource>("AudioSource");
    TypeRegistry::Register<AudioMixer>("AudioMixer");
}

} // namespace engine
