// The full loop of a level in the real window, driven from outside with xdotool: press on the
// start screen, hold to drive, let go past the finish, the level-complete screen, a click on
// continue, the next level's start screen with the money shown risen by the amount paid; then
// a tank that runs dry, the failed screen and its continue. F12 screenshots of the start screen,
// the HUD while driving, the complete and the failed screens.
//
// WindowLoop starts its own Xvfb server (no other window test can take its focus or pointer)
// and runs the game in a fresh process: this test binary again, running only WindowLoopGame,
// which plays the game in-process and waits on the game's own state, frame by frame, before
// each action (no fixed sleeps). Skipped without xdotool, or without both Xvfb and a display.
// Set HAUL_SHOT_DIR to keep the screenshots.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/AutoplayBot.h"
#include "core/utils/NumberFormat.h"
#include "engine/platform/Display.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"
#include "game/session/GameManager.h"
#include "game/ui/CoinWidget.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/StartScreen.h"
#include "game/ui/GameScreen.h"
#include "game/vehicles/TruckController.h"
#include "savedata/SimpleBank.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Process.h"

using haul::test::FirstLineOf;
using haul::test::ReadFile;
using haul::test::Shell;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Set in the game process: the working folder shared with the test that started it.
constexpr const char* GAME_DIR_ENV = "HAUL_WINDOW_LOOP_DIR";
constexpr int WIDTH = 540, HEIGHT = 960;

} // namespace

TEST(WindowLoop, PressHoldReleaseContinueAndFailInTheRealWindow) {
    if (std::getenv(GAME_DIR_ENV)) GTEST_SKIP() << "inside the game process";
    if (!Shell("command -v xdotool")) GTEST_SKIP() << "xdotool is not installed";
    haul::test::TempDir dir;
    haul::test::ChildProcess xvfb;
    std::string display;
    if (Shell("command -v Xvfb")) {
        display =
            haul::test::StartXvfb(xvfb, std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + "x24", dir / "xvfb.txt");
        ASSERT_FALSE(display.empty()) << "Xvfb did not report its display: " << ReadFile(dir / "xvfb.txt");
    } else if (const char* d = std::getenv("DISPLAY"); d && *d) {
        display = d;
    } else {
        GTEST_SKIP() << "no display and no Xvfb";
    }

    haul::test::ChildProcess game;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    ASSERT_TRUE(
        game.Start({self, "--gtest_filter=WindowLoopGame.*"},
                   {"DISPLAY=" + display, std::string(GAME_DIR_ENV) + "=" + dir.path(), "SDL_AUDIODRIVER=dummy"}, -1,
                   dir / "game.txt"));
    int code = game.Wait(300.0);
    const std::string output = ReadFile(dir / "game.txt");
    ASSERT_NE(code, -1) << "the game process did not finish in time:\n" << output;
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;

    const char* keep = std::getenv("HAUL_SHOT_DIR");
    for (const char* shot : {"start", "driving", "complete", "failed"}) {
        SCOPED_TRACE(shot);
        const fs::path png = fs::path(dir.path()) / "shots" / (std::string(shot) + ".png");
        EXPECT_TRUE(fs::exists(png));
        EXPECT_GT(fs::exists(png) ? fs::file_size(png) : 0, 10000u);
        if (keep && *keep && fs::exists(png)) {
            fs::create_directories(keep);
            fs::copy_file(png, fs::path(keep) / png.filename(), fs::copy_options::overwrite_existing);
        }
    }
}

namespace {

/// Drives the game from its frame hook: each phase waits for the game's state, then acts
/// through xdotool, so the input reaches the game as the window's mouse and keys.
class LoopDriver {
public:
    explicit LoopDriver(fs::path dir) : m_dir(std::move(dir)) { fs::create_directories(m_dir / "shots"); }

    /// After every frame; false ends the run.
    bool Frame() {
        if (Clock::now() - m_phaseStart > std::chrono::seconds(60)) {
            ADD_FAILURE() << "timed out waiting in phase " << m_phase;
            return false;
        }
        UI::Screen* top =
            UI::ScreenManager::HasInstance() ? UI::ScreenManager::Instance()->GetCurrentScreen() : nullptr;
        if (top != m_top) {
            m_top = top;
            m_topSince = engine::Time::time();
        }
        const float shown = engine::Time::time() - m_topSince;
        GameManager* gm = GameManager::Existing();
        TruckController* truck = gm ? gm->GetTruckController() : nullptr;
        auto* start = dynamic_cast<StartScreen*>(top);
        auto* complete = dynamic_cast<LevelCompleteScreen*>(top);

        switch (m_phase) {
        case 0: // the window is up and found
            if (engine::Application::isHeadless()) {
                ADD_FAILURE() << "the game did not open a window";
                return false;
            }
            m_window = FirstLineOf(haul::test::Xdotool("") + "search --name '^Haul$'");
            if (m_window.empty()) return true;
            EXPECT_TRUE(haul::test::FocusWindow("", m_window));
            Next();
            return true;
        case 1: // the first level's start screen, settled: a picture, then a press on it
            if (!start || shown < 1.0f || !Shot("start")) return true;
            EXPECT_EQ(start->LevelLabel(), "LEVEL 1");
            if (!PressOn(AutoplayBot::FindTouchPoint(start, m_point), "mousedown 1")) return false;
            Next();
            return true;
        case 2: // the held button drives: a picture of the HUD on the way
            if (!dynamic_cast<GameScreen*>(top) || !truck || truck->DistanceAlongSpline() < 120.0f) return true;
            EXPECT_TRUE(truck->TouchingScreen());
            if (!Shot("driving")) return true;
            Next();
            return true;
        case 3: // past the finish: let go
            if (!truck || !truck->HasFinished()) return true;
            EXPECT_TRUE(Xdo("mouseup 1"));
            Next();
            return true;
        case 4: // the level-complete screen, its bonus doubling done: note what it pays
            if (!complete || shown < 2.5f || !Shot("complete")) return true;
            EXPECT_EQ(complete->Status(), LevelCompleteScreen::LEVEL_COMPLETE);
            m_paid = complete->MoneyEarnt();
            m_before = Bank();
            EXPECT_GT(m_paid, 0);
            EXPECT_EQ(MoneyShown(complete), Dollars(m_before));
            if (!PressOn(AutoplayBot::FindButtonPoint(complete, "OnContinuePressed", m_point), "click 1")) return false;
            Next();
            return true;
        case 5: // the next level's start screen shows the money risen by the amount paid
            if (!start || shown < 0.5f || start->LevelLabel() != "LEVEL 2") return true;
            EXPECT_EQ(Bank(), m_before + m_paid);
            EXPECT_EQ(MoneyShown(start), Dollars(m_before + m_paid));
            if (!PressOn(AutoplayBot::FindTouchPoint(start, m_point), "mousedown 1")) return false;
            Next();
            return true;
        case 6: // this level's small tank runs dry while held: let go
            if (!truck || !truck->IsOutOfFuel()) return true;
            EXPECT_TRUE(Xdo("mouseup 1"));
            Next();
            return true;
        case 7: // the failed screen: a picture, then continue
            if (!complete || shown < 1.5f || !Shot("failed")) return true;
            EXPECT_EQ(complete->Status(), LevelCompleteScreen::LEVEL_FAIL);
            m_before = Bank();
            m_paid = complete->MoneyEarnt();
            if (!PressOn(AutoplayBot::FindButtonPoint(complete, "OnContinuePressed", m_point), "click 1")) return false;
            Next();
            return true;
        case 8: // the same level again, the failure's share paid
            if (!start || shown < 0.5f) return true;
            EXPECT_EQ(start->LevelLabel(), "LEVEL 2");
            EXPECT_EQ(Bank(), m_before + m_paid);
            EXPECT_EQ(MoneyShown(start), Dollars(m_before + m_paid));
            return false;
        default: return false;
        }
    }

private:
    bool Xdo(const std::string& args) { return Shell(haul::test::Xdotool("") + args); }
    void Next() {
        ++m_phase;
        m_phaseStart = Clock::now();
    }
    static int64_t Bank() { return VTGameplay::SimpleBank::Instance()->Money(); }
    static std::string Dollars(int64_t v) { return "$" + VTCore::Utils::GroupThousands(v); }
    static std::string MoneyShown(UI::Screen* s) {
        auto* coins = s->GetComponentInChildren<VTGameplay::CoinWidget>();
        return coins ? coins->ShownText() : "";
    }
    /// Moves the pointer to m_point (found) and presses; screen pixels count from the bottom.
    bool PressOn(bool found, const std::string& action) {
        if (!found) {
            ADD_FAILURE() << "nothing to press in phase " << m_phase;
            return false;
        }
        const int x = static_cast<int>(m_point.x), y = engine::Display::height() - 1 - static_cast<int>(m_point.y);
        EXPECT_TRUE(
            Xdo("mousemove --window " + m_window + " " + std::to_string(x) + " " + std::to_string(y) + " " + action));
        return true;
    }
    /// Presses F12 once and reports true when the game has written the picture, copied as
    /// shots/<name>.png (F12 names files by the second: each is copied before the next).
    bool Shot(const std::string& name) {
        const fs::path folder = m_dir / "data" / "screenshots";
        auto newest = [&]() -> fs::path {
            fs::path best;
            fs::file_time_type when{};
            std::error_code ec;
            for (auto& e : fs::directory_iterator(folder, ec))
                if (e.path().extension() == ".png" && (best.empty() || e.last_write_time() > when)) {
                    best = e.path();
                    when = e.last_write_time();
                }
            return best;
        };
        if (m_shotPending != name) {
            m_shotPending = name;
            m_shotBefore = newest();
            m_shotBeforeTime = m_shotBefore.empty() ? fs::file_time_type{} : fs::last_write_time(m_shotBefore);
            EXPECT_TRUE(Xdo("key --window " + m_window + " F12"));
            return false;
        }
        fs::path now = newest();
        if (now.empty() || (now == m_shotBefore && fs::last_write_time(now) == m_shotBeforeTime)) return false;
        std::error_code ec;
        fs::copy_file(now, m_dir / "shots" / (name + ".png"), fs::copy_options::overwrite_existing, ec);
        if (ec) return false; // still being written
        m_shotPending.clear();
        return true;
    }

    fs::path m_dir;
    int m_phase = 0;
    Clock::time_point m_phaseStart = Clock::now();
    std::string m_window;
    const void* m_top = nullptr;
    float m_topSince = 0.0f;
    glm::vec2 m_point{0.0f};
    int64_t m_paid = 0;
    int64_t m_before = 0;
    std::string m_shotPending;
    fs::path m_shotBefore;
    fs::file_time_type m_shotBeforeTime{};
};

/// The shipped content, with a second level whose truck carries a tank for two seconds of
/// holding: it runs dry far short of the finish.
void PrepareAssets(const fs::path& assets) {
    fs::copy(HAUL_ASSETS_DIR, assets, fs::copy_options::recursive);
    std::ofstream(assets / "templates" / "TestDryTruck.json")
        << R"({"root": {"template": "templates/Truck", "overrides": {"Truck": {"m_numTrailers": 0},
              "truckController": {"m_maxFuel": 50}}}})";
    const fs::path scene = assets / "scenes" / "Level02.json";
    nlohmann::json level = nlohmann::json::parse(ReadFile(scene.string()));
    for (auto& object : level["objects"]) {
        if (!object.contains("components")) continue;
        for (auto& component : object["components"])
            if (component["type"] == "Level")
                component["fields"]["m_truckType"] = {{"asset", "templates/TestDryTruck"}};
    }
    std::ofstream(scene) << level.dump(2);
}

} // namespace

TEST(WindowLoopGame, PlaysTheLoop) {
    const char* dirEnv = std::getenv(GAME_DIR_ENV);
    if (!dirEnv) GTEST_SKIP() << "runs only as the window loop test's game process";
    const fs::path dir = dirEnv;
    PrepareAssets(dir / "assets");

    AppOptions opts;
    opts.dataDir = (dir / "data").string();
    opts.assetsDir = (dir / "assets").string();
    opts.traceFile = (dir / "trace.jsonl").string();
    opts.logFile = (dir / "log.txt").string();
    opts.width = WIDTH;
    opts.height = HEIGHT;
    App app(opts);
    LoopDriver driver(dir);
    app.AddFrameHook([&driver] { return driver.Frame(); });
    EXPECT_EQ(app.Run(), 0);
}
