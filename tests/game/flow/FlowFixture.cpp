/*
 * Brings up the game for a flow test and turns what it reports into lines that can be compared.
 * SetUp starts the world and then installs two hooks that append to m_screens and m_events. Launch
 * loads the scene afterwards, so the boot is recorded too. Tests empty the records between acts to
 * look at one act alone.
 */
#include "tests/game/flow/FlowFixture.h"

#include <nlohmann/json.hpp>

#include "tests/support/game/GameStatics.h"

#include "core/Bootstrap.h"
#include "core/CoreEvents.h"
#include "core/ServiceHub.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/prefs/PlayerPrefs.h"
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
#include "game/vehicles/TruckController.h"
#include "kit/gameplay/input/TouchArea.h"
#include "savedata/SimpleBank.h"

using haul::test::ResetGameStatics;

void FlowTest::SetUp() {
    StartGameWorld();

    GameScreenManager::SetTraceHook(
        [this](const char* op, const std::string& name) { m_screens.push_back(std::string(op) + " " + name); });
    GameplayEvents::SetTraceHook([this](const char* name, const nlohmann::json& args) {
        // An event without arguments is stored as its bare name, one with arguments as the name
        // and its JSON, such as Paused {"paused":true}.
        m_events.push_back(args.empty() ? std::string(name) : std::string(name) + " " + args.dump());
    });
}

void FlowTest::TearDown() { EndGameWorld(); }

void FlowTest::Launch() {
    ASSERT_NE(engine::SceneManager::LoadScene("Main"), nullptr);
    Step();
}

UI::Screen* FlowTest::TopScreen() {
    return UI::ScreenManager::HasInstance() ? UI::ScreenManager::Instance()->GetCurrentScreen() : nullptr;
}

// Compares whole lines, so an event with arguments is counted only if its JSON is given too.
int FlowTest::CountOf(const std::vector<std::string>& lines, const std::string& line) const {
    int n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
}

void FlowTest::ClearRecords() {
    m_screens.clear();
    m_events.clear();
}
