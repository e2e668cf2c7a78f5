/*
 * Enters the four sound components in the type registry, each under a string equal to its class
 * name; a new component needs its own line here.
 */
#include "game/audio/RegisterAudioTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/audio/BurstSound.h"
#include "game/audio/EngineSound.h"
#include "game/audio/GameSounds.h"
#include "game/audio/TrainSounds.h"

void RegisterAudioTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<GameSounds>("GameSounds");
    TypeRegistry::Register<EngineSound>("EngineSound");
    TypeRegistry::Register<TrainSounds>("TrainSounds");
    TypeRegistry::Register<BurstSound>("BurstSound");
}
