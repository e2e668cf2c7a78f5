/*
 * Runs the game's screens headless for tests and drives them with a simulated pointer. SetUp
 * builds the world, then physics, then the event system, and logs gameplay events to m_eventLog,
 * which CountOf reads; TearDown undoes this. StartDriving builds on Launch, and its wait polls the
 * top screen frame by frame. Name lookups and CentreOf turn an object into a point for TapAt.
 */
#include "tests/game/ui/ScreensFixture.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Display.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/session/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Track.h"
#include "game/ui/GameScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/vehicles/TruckController.h"
#include "kit/gameplay/input/TouchArea.h"
#include "tests/support/game/GameStatics.h"
#include "tests/support/game/VehicleTestAccess.h"

void ScreensTest::SetUp() {
    engine::Display::SetSize(540, 960);
    StartGameWorld();
    // Cargo rides in the container only with the physics scene running.
    engine::Physics::Install();
    m_events = std::make_unique<engine::EventSystem>();
    engine::Runtime::Get().AddSubsystem(m_events.get());
    GameplayEvents::SetTraceHook([this](const char* name, const nlohmann::json& args) {
        m_eventLog.push_back(args.empty() ? std::string(name) : std::string(name) + " " + args.dump());
    });
}

void ScreensTest::TearDown() {
    // The runtime holds a raw pointer to the event system, so it is deregistered before m_events
    // frees it.
    engine::Runtime::Get().RemoveSubsystem(m_events.get());
    EndGameWorld();
    m_events.reset();
}

void ScreensTest::Launch() {
    ASSERT_NE(engine::SceneManager::LoadScene("Main"), nullptr);
    Step();
}

void ScreensTest::TapAt(glm::vec2 pixels) {
    engine::Input::SetPosition(pixels);
    Hold(true);
    // This frame lets the event system see the pointer down; without it press and release would
    // fall together.
    Step();
    Hold(false);
    Step();
}

glm::vec2 ScreensTest::CentreOf(const engine::RectTransform* rt) {
    engine::Rect r = rt->GetScreenRect();
    return {r.x + r.width / 2.0f, r.y + r.height / 2.0f};
}

engine::GameObject* ScreensTestAccess::FindDeep(engine::GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name() == name) return root;
    // One child's whole subtree is searched before its next sibling, so a deep match under the
    // first child beats a shallow one under the second.
    for (engine::Transform* child : root->transform()->children())
        if (engine::GameObject* found = FindDeep(child->gameObject(), name)) return found;
    return nullptr;
}

void ScreensTest::UseEconomy(float coinValue, float lossShare) {
    char doc[256];
    // The arguments follow the text, so the loss share comes first. %g keeps six significant
    // digits: 1234567 becomes 1.23457e+06.
    std::snprintf(doc, sizeof doc,
                  R"({"type": "EconomySettings", "fields": {"percentageWhenLost": %g, "levelCoinValueBase": %g,
                      "levelCoinValueInc": 0}})",
                  lossShare, coinValue);
    engine::AssetDatabase::SetInMemory("data/economy/EconomySettings", doc);
}

void ScreensTest::StartDriving() {
    Launch();
    VTGameplay::TouchArea::SendInputEvent(VTGameplay::TouchArea::DOWN);
    ASSERT_TRUE(RunUntil([&] { return TopScreenAs<GameScreen>() != nullptr; }, 2.0f));
    Step(); // the gameplay screen's first frame
}

void ScreensTest::PlaceTruckAt(float share) {
    TruckController* truck = TruckCtl();
    ASSERT_NE(truck, nullptr);
    // With the finish at 200, a share of 0.5 gives position 100.
    VehicleTestAccess::SetMotion(*truck, share * Track::Instance()->FinishPos(), 0.0f);
}

UI::Screen* ScreensTest::TopScreen() {
    return UI::ScreenManager::HasInstance() ? UI::ScreenManager::Instance()->GetCurrentScreen() : nullptr;
}

int ScreensTest::CountOf(const std::string& event) const {
    int n = 0;
    // The whole line must match, so an event logged with arguments is not counted under its bare
    // name.
    for (const auto& l : m_eventLog) n += l == event;
    return n;
}

engine::GameObject* ScreensTestAccess::Find(const UI::Screen* screen, const std::string& name) {
    return screen ? FindDeep(screen->gameObject(), name) : nullptr;
}
