/*
 * Plays whole levels in the real app and checks the cargo's course from spawn to delivery, or to
 * an emptied container. RunApp seeds the saved level, starts the app and calls the test's lambda
 * after every frame; the lambda gathers times, heights and reports in local variables and ends the
 * run by returning false. A log sink stamps each line with game time and frame, so what the game
 * logged can be compared with what the lambda saw. Most expectations come after the run, on the
 * collected values.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/App.h"
#include "core/ServiceHub.h"
#include "game/economy/UpgradeManager.h"
#include "savedata/Vantor.h"
#include "app/AppOptions.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "game/cargo/CargoCounter.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/session/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/ScenarioManager.h"
#include "game/ui/EmptyTruckScreen.h"
#include "game/ui/GameScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/StartScreen.h"
#include "game/vehicles/Truck.h"
#include "game/vehicles/TruckController.h"
#include "tests/game/cargo/CargoFixture.h"
#include "tests/support/Process.h"

namespace {

using State = TruckController::TruckState;

/// The real app in this process, headless, on the shipped content: from a fresh saved state
/// set to one level, with the autoplay bot or a scripted input file. A hook after every frame
/// watches the game and says when to stop.
class CargoLevelTest : public CargoTest {
protected:
    void SetUp() override {
        CargoTest::SetUp();
        m_sink = engine::Debug::AddSink([this](engine::LogLevel, const std::string& line) {
            m_lines.push_back({engine::Time::time(), engine::Time::frameCount(), line});
        });
    }
    // The sink writes into this object's m_lines, so it goes before the rest is torn down.
    void TearDown() override {
        engine::Debug::RemoveSink(m_sink);
        CargoTest::TearDown();
    }

    /// Runs level `index` until `frame` returns false (or 120 s of game time), with the fuel
    /// tank bought up to `fuelLevel`.
    void RunApp(int index, bool autoplay, const std::string& script, const std::function<bool()>& frame,
                int fuelLevel = 1) {
        // The level must be stored, and the store closed, before the app starts on the same
        // directory. The index counts from 0: 4 plays Level05.
        engine::PlayerPrefs::Open(m_dir.path());
        engine::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, index);
        engine::PlayerPrefs::Close();
        AppOptions opts;
        opts.headless = true;
        opts.dataDir = m_dir.path();
        opts.assetsDir = HAUL_ASSETS_DIR;
        opts.autoplay = autoplay;
        if (!script.empty()) {
            opts.inputFile = m_dir / "input.txt";
            std::ofstream(opts.inputFile) << script;
        }
        App app(opts);
        // Level 1 needs no purchase. A higher one cannot be written before Run, because the save
        // store exists only once the hub has its core; the hook therefore looks every frame and
        // writes once.
        bool upgraded = fuelLevel <= 1;
        app.AddFrameHook([&] {
            // Into the save store before the level spawns its truck.
            if (!upgraded && VTCore::ServiceHub::Instance().Core()) {
                Vantor::SetInt(UpgradeManager::LEVEL_KEY, fuelLevel,
                               UpgradeManager::UpgradeTypeName(UpgradeManager::FUEL));
                upgraded = true;
            }
            // The test's lambda comes first in the condition, so it also sees the frame on which
            // the time limit ends the run.
            return frame() && engine::Time::time() < 120.0f;
        });
        app.Run();
    }

    struct Line {
        float time;
        int frame;
        std::string text;
    };
    // Matches the whole line, not a part of it. The pointer leads into m_lines and holds only
    // until another line is logged, so look lines up after the run.
    const Line* FirstLine(const std::string& text) const {
        for (const Line& l : m_lines)
            if (l.text == text) return &l;
        return nullptr;
    }
    int LineCount(const std::string& text) const {
        return static_cast<int>(
            std::count_if(m_lines.begin(), m_lines.end(), [&](const Line& l) { return l.text == text; }));
    }

    haul::test::TempDir m_dir;
    std::vector<Line> m_lines;
    int m_sink = 0;
};

TEST_F(CargoLevelTest, AutoplayLoadsTheContainerCarriesTheCargoAndDeliversItHighestFirst) {
    float spawnedAt = -1;
    int spawnedFrame = -1;
    bool checkedRide = false;
    int ridingChecked = 0;
    // By the time the hook sees a release the item may already have moved, so each item's height
    // is kept from the frame before.
    std::map<const CargoItem*, float> heightLastFrame;
    std::vector<std::pair<float, float>> releases; // (time, height before the release)
    std::vector<engine::Ref<CargoItem>> released;
    LevelReport report;
    RunApp(0, true, "", [&] {
        GameManager* gm = Gm();
        TruckController* tc = TruckCtl();
        // While the level is still loading these may be missing; returning true just waits for the
        // next frame.
        if (!gm || !tc || !CargoManager::HasInstance()) return true;
        CargoManager* cargo = CargoManager::Instance();
        if (spawnedAt < 0 && cargo->ListedCount() > 0) {
            spawnedAt = engine::Time::time();
            spawnedFrame = engine::Time::frameCount();
        }
        // Riding: at speed, what is in the truck moves with it.
        if (!checkedRide && tc->State() == State::DRIVING && tc->Speed() > 40.0f) {
            // Set before the loop, so the check runs on a single frame, the first one above 40.
            checkedRide = true;
            glm::vec3 truckVelocity = tc->transform()->forward() * tc->Speed();
            for (CargoItem* item : Items())
                if (item->IsInTruck()) {
                    EXPECT_LT(glm::length(item->Body()->velocity() - truckVelocity), 5.0f);
                    // Counted so that an empty truck cannot pass the velocity check by having
                    // nothing to compare.
                    ++ridingChecked;
                }
        }
        for (CargoItem* item : Items()) {
            // A released item is recognised by its change to this layer. It keeps the layer on
            // later frames, hence the search through those already noted.
            if (item->gameObject()->layer() == engine::Layers::TRANSPARENT_FX &&
                std::find(released.begin(), released.end(), item) == released.end()) {
                released.emplace_back(item);
                releases.emplace_back(engine::Time::time(), heightLastFrame[item]);
            }
            heightLastFrame[item] = item->transform()->position().y;
        }
        // The outcome stays empty while the level is being played. The report is copied, since the
        // game manager does not outlive the run.
        if (!gm->LevelReports().empty() && !gm->LevelReports().back().outcome.empty()) {
            report = gm->LevelReports().back();
            return false;
        }
        return true;
    });

    const Line* spawnLine = FirstLine("spawn cargo item");
    ASSERT_NE(spawnLine, nullptr);
    ASSERT_GT(spawnedAt, 0.0f);
    EXPECT_GT(spawnedFrame, spawnLine->frame) << "the bodies come in a later frame";
    // The bodies are due 0.1 s after the log line and may come up to two frames late, so before
    // about 0.133 s; the 1e-4 allows for float rounding.
    EXPECT_GE(spawnedAt - spawnLine->time, 0.1f - 1e-4f);
    EXPECT_LT(spawnedAt - spawnLine->time, 0.1f + 2 * DT);
    EXPECT_TRUE(checkedRide);
    EXPECT_GT(ridingChecked, 5) << "cargo rides in the moving container";

    EXPECT_EQ(report.outcome, "complete");
    // An ASSERT, because front() and back() below need a list that is not empty.
    ASSERT_GT(releases.size(), 3u);
    EXPECT_LE(releases.back().first - releases.front().first, 0.5f) << "the whole delivery within half a second";
    // Each item may stand at most 0.05 higher than the one released before it: 2.04 after 2.00
    // passes, 2.06 does not.
    for (size_t i = 1; i < releases.size(); ++i)
        EXPECT_GE(releases[i - 1].second, releases[i].second - 0.05f) << "highest first (release " << i << ")";

    EXPECT_EQ(report.cargoSpawned, 10);
    EXPECT_EQ(report.cargoDelivered, static_cast<int>(releases.size()));
    // Cargo may be in the truck and still not be delivered, so this is a lower bound, not an
    // equality.
    EXPECT_GE(report.cargoInTruck, report.cargoDelivered);
    EXPECT_GT(report.deliveredShare, 0.5f);
    EXPECT_LE(report.deliveredShare, 1.0f);
}

// The run has two halves, told apart by the number of level reports. In the first the truck drives
// until the empty-truck screen shows, and a second later the test restarts from that screen. The
// second report marks the restarted level and ends the run.
TEST_F(CargoLevelTest, DrivenRecklesslyAnEmptyingLevelStopsOnTheEmptyTruckScreenAndRestartsStraightIntoDriving) {
    // Level 5 ends on an empty container; held flat out its bumpy bend throws the load out. Its
    // track needs more than the first tank when held throughout: a player has bought fuel by then.
    float lastOutAt = -1;
    int lastCount = -1;
    float stoppedAt = -1;
    bool restarted = false;
    std::string restartedScene;
    bool restartWentStraightIntoDriving = false;
    int registrations = 0;
    RunApp(
        4, false, "0.6 down\n",
        [&] {
            GameManager* gm = Gm();
            TruckController* tc = TruckCtl();
            if (!gm) return true;
            if (static_cast<int>(gm->LevelReports().size()) > registrations) {
                registrations = static_cast<int>(gm->LevelReports().size());
                if (registrations == 2) {
                    restartedScene = gm->LevelReports().back().sceneName;
                    UI::Screen* top = UI::ScreenManager::Instance()->GetCurrentScreen();
                    // Judged on the very frame the second report appears, so a start screen in
                    // between would show. A cast of another screen, or of none, gives null and
                    // makes this false.
                    restartWentStraightIntoDriving =
                        dynamic_cast<GameScreen*>(top) != nullptr && tc && tc->State() == State::DRIVING;
                    return false;
                }
            }
            if (!tc) return true;
            CargoCounter* counter = gm->GetTruck()->GetComponentInChildren<CargoCounter>();
            if (counter && counter->Count() != lastCount) {
                // Only a fall from a positive count to 0 is an emptying; the initial -1 keeps a
                // first reading of 0 from passing as one. If an item gets back in and out again,
                // the later time replaces the earlier.
                if (counter->Count() == 0 && lastCount > 0) lastOutAt = engine::Time::time();
                lastCount = counter->Count();
            }
            if (auto* screen = dynamic_cast<EmptyTruckScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen())) {
                // The screen stays up for many frames, but the stop is checked on the first alone.
                if (stoppedAt < 0) {
                    stoppedAt = engine::Time::time();
                    EXPECT_EQ(tc->State(), State::STOPPED);
                    EXPECT_EQ(tc->Speed(), 0.0f);
                    EXPECT_EQ(CargoManager::Instance()->NumberOfItemsInTruck(), 0) << "the container is empty";
                    EXPECT_EQ(gm->LevelReports().back().outcome, "empty");
                    EXPECT_EQ(gm->LevelReports().back().cargoInTruck, 0);
                    // The flag keeps the restart to one call, even if the screen is still current
                    // on the next frame.
                    EXPECT_GT(gm->LevelReports().back().cargoSpawned, 0);
                } else if (!restarted && engine::Time::time() > stoppedAt + 1.0f) {
                    restarted = true;
                    screen->RestartLevel();
                }
            }
            return true;
        },
        4);
    const Line* empty = FirstLine("Container is empty");
    ASSERT_NE(empty, nullptr);
    // Counted over the whole run, the restarted level included.
    EXPECT_EQ(LineCount("Container is empty"), 1);
    ASSERT_GT(lastOutAt, 0.0f);
    // Both times are taken at whole frames, so they may be off by two, about 0.033 s.
    EXPECT_NEAR(empty->time - lastOutAt, CargoCounter::EMPTY_TIMEOUT, 2 * DT) << "one second after the last item left";
    EXPECT_GE(stoppedAt, empty->time);
    EXPECT_LE(stoppedAt - empty->time, 2 * DT) << "the empty-truck screen opens at once";
    EXPECT_TRUE(restarted);
    EXPECT_EQ(restartedScene, "Level05") << "the same level again";
    EXPECT_TRUE(restartWentStraightIntoDriving) << "no start screen after the restart";
}

} // namespace
