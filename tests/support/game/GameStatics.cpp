#include "tests/support/game/GameStatics.h"

#include "engine/RegisterEngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"
#include "game/RegisterGameTypes.h"

namespace haul::test {

// What the app does at the end of its quit sequence.
void ResetGameStatics() { engine::Runtime::Get().NewContext(); }

// Needed again for each world, since fixture teardown clears the asset database and resets the
// physics settings. The same folder serves as asset root and as the source of the physics
// settings.
void PrepareGameContent(const std::string& assetsDir) {
    engine::RegisterEngineTypes();
    RegisterGameTypes();
    engine::AssetDatabase::SetRoot(assetsDir);
    engine::Physics::LoadProjectSettings(assetsDir);
}

} // namespace haul::test
