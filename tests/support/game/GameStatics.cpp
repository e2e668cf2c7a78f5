/*
 * Returns the game's static state to a fresh start and loads the types and settings a new world
 * needs. Fixtures call ResetGameStatics before PrepareGameContent at setup, and ResetGameStatics
 * again once the world is gone.
 */
#include "tests/support/game/GameStatics.h"

#include "core/Bootstrap.h"
#include "core/CoreEvents.h"
#include "core/ServiceHub.h"
#include "core/utils/SingletonRegistry.h"
#include "engine/RegisterEngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/RegisterGameTypes.h"
#include "game/cargo/CargoManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/Track.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/ScreenManager.h"
#include "kit/gameplay/TouchArea.h"
#include "savedata/SimpleBank.h"

namespace haul::test {

void ResetGameStatics() {
    // Every single-instance type used so far starts again (instance, first-time and quitting
    // flags); the types below also reset state of their own.
    VTCore::Utils::SingletonRegistry::ResetAll();
    GameplayEvents::ResetForTests();
    // An empty hook replaces the one a test installed, which may hold references to that test's
    // locals.
    GameScreenManager::SetTraceHook({});
    // These event lists are static, so handlers added by an earlier test would otherwise still be
    // called in the next one.
    VTGameplay::TouchArea::Input.Clear();
    VTGameplay::SimpleBank::MoneyValueChanged.Clear();
    VTCore::CoreEvents::ResetForTests();
    VTCore::ServiceHub::ResetForTests();
    VTCore::Bootstrap::ResetForTests();
    GameManager::ResetForTests();
    ScenarioManager::ResetForTests();
    Track::ResetForTests();
    UpgradeManager::ResetForTests();
    CargoManager::ResetForTests();
    UI::ScreenManager::ResetForTests();
    VTGameplay::SimpleBank::ResetForTests();
    engine::Input::Reset();
}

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
