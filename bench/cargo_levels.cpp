// Cargo figures of every shipped level under two drivers: the autoplay bot and a reckless
// driver who holds the screen from the start screen to the end. Each level runs in the real
// game, headless, from a fresh saved state set to that level. Prints per level the cargo
// spawned, in the truck at the finish, delivered, the delivered share and the outcome: the
// content check that tracks throw some cargo out when driven hard, and that the levels which
// end on an empty container can be emptied.
//   bench_cargo_levels [assets-dir] [first-level] [last-level]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/App.h"
#include "app/AppOptions.h"
#include "core/Bootstrap.h"
#include "core/CoreEvents.h"
#include "core/ServiceHub.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/cargo/CargoVolume.h"
#include "game/vehicles/Truck.h"
#include "engine/scene/Transform.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/Track.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/ScreenManager.h"
#include "game/vehicles/TruckController.h"
#include "kit/gameplay/TouchArea.h"
#include "savedata/SimpleBank.h"
#include "tests/support/game/GameStatics.h"

namespace fs = std::filesystem;

namespace {

// One run's figures. If no outcome was seen, finished stays false, report keeps its defaults and
// main prints "(none)" as the outcome.
struct Result {
    LevelReport report;
    bool finished = false;
};

// BOT is driven by the app's own autoplay, RECKLESS by a scripted input file, and GENTLE by the
// frame hook in Play, which sets the input itself.
enum class Driver { BOT, RECKLESS, GENTLE };

/// Below this speed (u/s) the gentle driver holds; above it, it coasts.
constexpr float GENTLE_SPEED = 45.0f;

// Runs one level to its outcome in a throwaway data folder. The level is chosen only through the
// saved prefs, so they must be written and closed before the App is built on the same folder.
Result Play(const std::string& assets, int level, Driver driver) {
    const bool reckless = driver == Driver::RECKLESS;
    // The process id keeps benches running side by side apart. Runs within one process share the
    // folder, so they have to follow one another, and each clears it first.
    const fs::path dir = fs::temp_directory_path() / ("haul_cargo_levels_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::PlayerPrefs::Open(dir.string());
    engine::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, level);
    engine::PlayerPrefs::Save();
    engine::PlayerPrefs::Close();
    // Many games run in this one process, so static state is reset before each of them as well as
    // after.
    haul::test::ResetGameStatics();

    AppOptions opts;
    opts.headless = true;
    opts.dataDir = dir.string();
    opts.assetsDir = assets;
    opts.autoplay = driver == Driver::BOT;
    if (reckless) {
        opts.inputFile = (dir / "hold.txt").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the App starts. A press at 0.6 s with no release keeps the screen held.
        std::ofstream(opts.inputFile) << "0.6 down\n";
    }
    Result result;
    const bool trace = std::getenv("CARGO_TRACE") != nullptr;
    // Starts at -1 so that the first count is printed even when it is 0.
    int lastInTruck = -1;
    {
        App app(opts);
        app.AddFrameHook([&] {
            GameManager* gm = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
            if (driver == Driver::GENTLE) {
                TruckController* tc = gm ? gm->GetTruckController() : nullptr;
                // A missing controller counts as waiting, which also keeps the Speed() call below
                // from being reached with a null pointer.
                bool waiting = !tc || tc->State() == TruckController::TruckState::WAITING_AT_START;
                // While waiting, the hold begins after 0.6 s and sets the truck off. After that
                // the speed decides: at 44 it holds, at 45 it coasts.
                engine::Input::SetHeld(engine::InputChannel::Scripted,
                                       waiting ? engine::Time::time() > 0.6f : tc->Speed() < GENTLE_SPEED);
            }
            if (trace && gm && gm->GetTruckController() && CargoManager::HasInstance()) {
                int n = CargoManager::Instance()->NumberOfItemsInTruck();
                if (n != lastInTruck) {
                    TruckController* tc = gm->GetTruckController();
                    std::printf("    t %6.2f  d %7.1f  v %6.1f  grad %6.3f  in truck %d\n", engine::Time::time(),
                                tc->DistanceAlongSpline(), tc->Speed(), tc->Gradient(), n);
                    lastInTruck = n;
                    if (std::getenv("CARGO_TRACE_ITEMS")) {
                        engine::Transform* box = gm->GetTruck()->GetComponentInChildren<CargoVolume>()->transform();
                        for (const auto& ref : CargoManager::Instance()->Cargos())
                            if (CargoItem* item = ref.Get(); item && !item->IsInTruck()) {
                                glm::vec3 l = box->InverseTransformPoint(item->transform()->position());
                                // The truck's own forward motion is subtracted first, so an item
                                // moving exactly along with the truck shows zero, whatever the
                                // speed.
                                glm::vec3 v = box->InverseTransformDirection(item->Body()->velocity() - tc->transform()->forward() * tc->Speed());
                                std::printf("        out at local (%.1f, %.1f, %.1f) rel. velocity (%.1f, %.1f, %.1f)\n", l.x, l.y, l.z, v.x, v.y, v.z);
                            }
                    }
                }
            }
            // A report can be listed while its outcome is still empty, so the run ends only once
            // the last one has an outcome.
            if (gm && !gm->LevelReports().empty() && !gm->LevelReports().back().outcome.empty()) {
                result.report = gm->LevelReports().back();
                result.finished = true;
                return false;
            }
            // Gives up after 240 s of engine time, so a level that never ends cannot stall the
            // bench.
            return engine::Time::time() < 240.0f;
        });
        app.Run();
    }
    // The App's scope has closed by here, so it is destroyed before the statics are reset and its
    // folder is deleted.
    haul::test::ResetGameStatics();
    fs::remove_all(dir);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const std::string assets = argc > 1 ? argv[1] : HAUL_ASSETS_DIR;
    const int first = argc > 2 ? std::atoi(argv[2]) : 0;
    const int last = argc > 3 ? std::atoi(argv[3]) : 19;
    engine::Debug::SetStderrEnabled(false);
    std::printf("%-8s | %-38s | %-38s | %-38s\n", "", "autoplay bot", "reckless (held throughout)",
                "gentle (holds below 45 u/s)");
    std::printf("%-8s", "level");
    for (int k = 0; k < 3; ++k) std::printf(" | %7s %6s %6s %5s %-9s", "spawned", "truck", "deliv", "share", "outcome");
    std::printf("\n");
    for (int level = first; level <= last; ++level) {
        // A braced list is evaluated left to right, so the runs happen one at a time and in the
        // order of the table's columns.
        Result runs[3] = {Play(assets, level, Driver::BOT), Play(assets, level, Driver::RECKLESS),
                          Play(assets, level, Driver::GENTLE)};
        std::printf("%-8s", runs[0].report.sceneName.c_str());
        for (const Result& r : runs)
            std::printf(" | %7d %6d %6d %5.2f %-9s", r.report.cargoSpawned, r.report.cargoInTruck, r.report.cargoDelivered,
                        r.report.deliveredShare, r.finished ? r.report.outcome.c_str() : "(none)");
        std::printf("\n");
        // Each level takes three full runs, so its row is flushed at once and shows even when the
        // output is piped.
        std::fflush(stdout);
    }
    return 0;
}
