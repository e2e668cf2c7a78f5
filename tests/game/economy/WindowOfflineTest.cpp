// The while-away pop-up and an upgrade button in the real window, driven from outside with
// xdotool: the data directory's pause stamp is set 75 minutes back, the game opens on its own
// Xvfb with the pop-up over the start screen, a click on COLLECT pays, a click on the fuel
// button buys a level; the saved money and level are read back after the game has quit.
// Where to click is measured on the same templates laid out headless at the window's size.
// Each step waits on the game's trace (no fixed sleeps). Skipped without xdotool or Xvfb.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <glm/vec2.hpp>

#include "core/CoreAccess.h"
#include "core/ServiceHub.h"
#include "core/utils/TimeUtils.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Display.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/OfflineEarningsScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/UpgradeButton.h"
#include "kit/ui/PopUpBase.h"
#include "savedata/ProjectSaveDataInterface.h"
#include "savedata/SaveDataManager.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Process.h"
#include "tests/support/game/GameStatics.h"

using haul::test::FirstLineOf;
using haul::test::ReadFile;
using haul::test::Shell;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int WIDTH = 540, HEIGHT = 960;

int Count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

/// Window coordinates (top-left origin) of an element's centre.
glm::ivec2 WindowPoint(const engine::RectTransform* rt) {
    engine::Rect r = rt->GetScreenRect();
    return {static_cast<int>(r.x + r.width / 2.0f), HEIGHT - static_cast<int>(r.y + r.height / 2.0f)};
}

/// Lays out the shipped start screen and pop-up headless at the window's size and returns the
/// centres of the fuel button and the collect button.
void MeasureTargets(glm::ivec2& fuel, glm::ivec2& collect) {
    engine::Display::SetSize(WIDTH, HEIGHT);
    engine::PlayerPrefs::DeleteAll();
    {
        haul::test::HeadlessWorld world;
        haul::test::ResetGameStatics();
        haul::test::PrepareGameContent(HAUL_ASSETS_DIR);
        engine::Physics::Install();
        ASSERT_NE(engine::SceneManager::LoadScene("Main"), nullptr);
        world.Step();
        for (UpgradeButton* b : engine::FindObjectsOfType<UpgradeButton>())
            if (b->Type() == UpgradeManager::FUEL) fuel = WindowPoint(b->GetComponent<engine::RectTransform>());
        auto* popup = VTCore::UI::PopUpBase::ShowPopup<OfflineEarningsScreen>(OfflineEarningsScreen::PREFAB_PATH, {});
        ASSERT_NE(popup, nullptr);
        world.Simulate(0.5f); // past the intro's scaling
        for (engine::RectTransform* rt : popup->gameObject()->GetComponentsInChildren<engine::RectTransform>())
            if (rt->gameObject()->name() == "Collect") collect = WindowPoint(rt);
        engine::Physics::Uninstall();
    }
    VTCore::UI::PopUpBase::ResetForTests();
    haul::test::ResetGameStatics();
    engine::AssetDatabase::Clear();
    engine::PlayerPrefs::DeleteAll();
}

/// Sets the saved pause stamp and money of a data directory the game has already written.
void EditSave(const std::string& dataDir, int64_t stamp, int64_t money) {
    ASSERT_TRUE(engine::PlayerPrefs::Open(dataDir));
    {
        haul::test::HeadlessWorld world;
        haul::test::PrepareGameContent(HAUL_ASSETS_DIR);
        auto* go = engine::GameObject::Create("SaveData");
        VTCore::SaveData::SaveDataManager store;
        store.Initialise(go->AddComponent<ProjectSaveDataInterface>());
        store.SetLongInternal("stats_session_finished_time_stamp", stamp);
        store.SetLongInternal("simple_bank_money", money);
        store.SaveToDisk();
    }
    engine::PlayerPrefs::Close();
    engine::AssetDatabase::Clear();
}

} // namespace

TEST(WindowOffline, CollectThePopUpAndBuyFuelInTheRealWindow) {
    if (!Shell("command -v xdotool")) GTEST_SKIP() << "xdotool is not installed";
    if (!Shell("command -v Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    glm::ivec2 fuel{-1}, collect{-1};
    MeasureTargets(fuel, collect);
    ASSERT_GE(fuel.x, 0);
    ASSERT_GE(collect.x, 0);

    haul::test::TempDir dir;
    const std::string data = dir / "data";
    auto first = haul::test::RunHaul({"--headless", "--data-dir", data, "--frames", "5"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const int64_t now = VTCore::Utils::TimeUtils::GetEpochTimeMills();
    EditSave(data, now - 75 * 60000 - 30000, 400);

    haul::test::ChildProcess xvfb;
    const std::string display =
        haul::test::StartXvfb(xvfb, std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + "x24", dir / "xvfb.txt");
    ASSERT_FALSE(display.empty()) << ReadFile(dir / "xvfb.txt");
    haul::test::ChildProcess game;
    const std::string trace = dir / "trace.jsonl";
    ASSERT_TRUE(game.Start({HAUL_BINARY, "--data-dir", data, "--assets", HAUL_ASSETS_DIR, "--trace", trace},
                           {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"}, -1, dir / "game.txt"));
    auto waitFor = [&](const std::string& needle, int count, int seconds = 60) {
        auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end) {
            if (Count(ReadFile(trace), needle) >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    const std::string x = haul::test::Xdotool(display);
    ASSERT_TRUE(waitFor("\"paused\":true", 1)) << "no pop-up:\n" << ReadFile(dir / "game.txt");
    std::string window;
    for (int i = 0; i < 100 && window.empty(); ++i) {
        window = FirstLineOf(x + "search --name '^Haul$'");
        if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(window.empty());
    // A click that only focuses the window does not reach the game.
    ASSERT_TRUE(haul::test::FocusWindow(display, window));
    auto click = [&](glm::ivec2 p) {
        return Shell(x + "mousemove --window " + window + " " + std::to_string(p.x) + " " + std::to_string(p.y) +
                     " mousedown 1 sleep 0.15 mouseup 1");
    };
    // Until the pop-up has opened and run its intro a press may land before it takes presses.
    for (int i = 0; i < 20 && Count(ReadFile(trace), "\"paused\":false") == 0; ++i) {
        ASSERT_TRUE(click(collect));
        waitFor("\"paused\":false", 1, 2);
    }
    ASSERT_TRUE(waitFor("\"paused\":false", 1)) << "collect did not close the pop-up";
    for (int i = 0; i < 20 && Count(ReadFile(trace), "UpgradePurchased") == 0; ++i) {
        ASSERT_TRUE(click(fuel));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ASSERT_TRUE(waitFor("\"upgradeType\":\"FUEL\"", 1)) << ReadFile(trace);
    EXPECT_EQ(Count(ReadFile(trace), "UpgradePurchased"), 1);
    EXPECT_EQ(Count(ReadFile(trace), "GameStarted"), 0) << "the presses went to the pop-up and the button";
    game.Signal(SIGTERM);
    ASSERT_NE(game.Wait(30.0), -1);

    auto dump = haul::test::RunHaul({"--data-dir", data, "--dump-prefs"});
    EXPECT_NE(dump.output.find("\"simple_bank_money\": \"" + std::to_string(400 + 75 * 5 - 150) + "\""),
              std::string::npos)
        << dump.output;
    EXPECT_NE(dump.output.find("\"upgrade_levelFUEL\": 2"), std::string::npos) << dump.output;
}
