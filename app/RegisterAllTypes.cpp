#include "app/App.h"
#include "engine/RegisterEngineTypes.h"
#include "game/RegisterGameTypes.h"

void RegisterAllTypes() {
    engine::RegisterEngineTypes();
    // The game's registration includes the kit's, which includes the core's and the save data's.
    RegisterGameTypes();
}
