/*
 * Boots and tears down the real game for test fixtures: StartGameWorld must come first, since
 * LaunchGame and TapStart step frames through the m_world it creates, and EndGameWorld undoes it
 * all.
 */
#include "tests/support/game/GameFixtureBase.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Scene.h"
#include "game/session/GameManager.h"
#include "game/vehicles/TruckController.h"
#include "kit/gameplay/input/TouchArea.h"
#include "tests/support/game/GameStatics.h"

namespace haul::test {

void GameFixtureBase::StartGameWorld() {
    engine::Time::SetFixedDeltaTime(0.02f);
    engine::Physics::ResetSettings();
    m_world = std::make_unique<HeadlessWorld>(DT);
    ResetGameStatics();
    PrepareGameContent(HAUL_ASSETS_DIR);
    engine::PlayerPrefs::DeleteAll();
}

// The world is destroyed first, while the physics, statics and content are still in place.
void GameFixtureBase::EndGameWorld() {
    m_world.reset();
    engine::Physics::Uninstall();
    engine::Physics::ResetSettings();
    ResetGameStatics();
    engine::AssetDatabase::Clear();
    engine::PlayerPrefs::DeleteAll();
}

void GameFixtureBase::Hold(bool held) { engine::Input::SetHeld(engine::InputChannel::Scripted, held); }

void GameFixtureBase::Tap() { VTGameplay::TouchArea::SendInputEvent(VTGameplay::TouchArea::DOWN); }

GameManager* GameFixtureBase::Gm() { return GameManager::Existing(); }

// Gives null when there is no game manager, so callers can ask before a launch.
TruckController* GameFixtureBase::TruckCtl() {
    GameManager* gm = Gm();
    return gm ? gm->GetTruckController() : nullptr;
}

// The level is stored before the scene loads, so it must follow StartGameWorld, which empties the
// preferences. A failed load leaves only this function, without stepping; the calling test runs on
// unless it checks for the fatal failure.
void GameFixtureBase::LaunchGame(int levelIndex) {
    engine::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, levelIndex);
    ASSERT_NE(engine::SceneManager::LoadScene("Main"), nullptr);
    Step();
}

void GameFixtureBase::TapStart() {
    Tap();
    Step(2);
}

} // namespace haul::test
