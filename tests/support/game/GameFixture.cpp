/*
 * Wraps each test in a started game world with physics installed, and leaves loading the Main
 * scene to the test, which calls Launch when it wants the game running.
 */
#include "tests/support/game/GameFixture.h"

#include "tests/support/game/GameStatics.h"

#include "core/Bootstrap.h"
#include "core/CoreEvents.h"
#include "core/ServiceHub.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Scene.h"
#include "engine/spline/SplineTypes.h"
#include "engine/ui/UITypes.h"
#include "game/RegisterGameTypes.h"
#include "game/cargo/CargoManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/session/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/Track.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/ScreenManager.h"
#include "kit/gameplay/input/TouchArea.h"
#include "savedata/SimpleBank.h"


void GameFixture::SetUp() {
    StartGameWorld();
    engine::Physics::Install();
}

void GameFixture::TearDown() { EndGameWorld(); }

// A failed ASSERT_NE returns from Launch alone, skipping the step; the calling test carries on
// unless it checks for the failure itself.
void GameFixture::Launch() {
    ASSERT_NE(engine::SceneManager::LoadScene("Main"), nullptr);
    Step();
}

// Gives null while there is no game manager, so check the result before use.
OverheadCam2* GameFixture::Cam() {
    GameManager* gm = Gm();
    return gm ? gm->Camera() : nullptr;
}
