/*
 * Boots the game headless for each test and undoes it afterwards, without a shared base class.
 * SetUp builds the world, content and physics, Launch loads the main scene, and TearDown takes
 * everything down again.
 */
#include "tests/visuals/GameFixture.h"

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
#include "game/flow/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/Track.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/ScreenManager.h"
#include "kit/gameplay/TouchArea.h"
#include "savedata/SimpleBank.h"


void GameFixture::SetUp() {
    // Fixed steps are longer than the 1/60 s frames: six frames cover 0.1 s, which is five fixed
    // steps, so some frames run none.
    engine::Time::SetFixedDeltaTime(0.02f);
    engine::Physics::ResetSettings();
    m_world = std::make_unique<haul::test::HeadlessWorld>(DT);
    haul::test::ResetGameStatics();
    // The game's types, layers and collision matrix, as the app loads them.
    haul::test::PrepareGameContent(HAUL_ASSETS_DIR);
    // Preferences are emptied here and in TearDown, so values saved by one test do not reach
    // another.
    engine::PlayerPrefs::DeleteAll();
    engine::Physics::Install();
}

void GameFixture::TearDown() {
    // Destroying the world first lets its objects go while physics is still installed.
    m_world.reset();
    engine::Physics::Uninstall();
    engine::Physics::ResetSettings();
    haul::test::ResetGameStatics();
    engine::AssetDatabase::Clear();
    engine::PlayerPrefs::DeleteAll();
}

void GameFixture::Launch() {
    // On failure the ASSERT leaves Launch before the step, but the calling test continues.
    ASSERT_NE(engine::SceneManager::LoadScene("Main"), nullptr);
    Step();
}

OverheadCam2* GameFixture::Cam() {
    // May be null before a scene has created the manager, hence the check.
    GameManager* gm = Gm();
    return gm ? gm->Camera() : nullptr;
}
