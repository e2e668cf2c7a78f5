/*
 * Makes the sound components known to the type registry, each under its own class name.
 */
#include "game/audio/RegisterAudioTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/audio/BurstSound.h"
#include "game/audio/GameSounds.h"

void RegisterAudioTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<GameSounds>("GameSounds");
    TypeRegistry::Register<BurstSound>("BurstSound");
}
