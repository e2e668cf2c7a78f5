/*
 * Plays the selected levels in forked processes, prints a table for each level and returns a pass
 * or fail code. RunLevelValidator lists the levels, takes the affordable upgrades from a simulated
 * economy and builds five plans per level. ProcessPool runs PlayLevel on each plan in a child and
 * carries the PlayResult back as JSON text through a pipe. Results keep the order in which work
 * was added, so plans and results are matched by position alone. Inside a child, PlayLevel writes
 * the saved state before it builds the App; a frame hook then sets upgrades, steers and records
 * the outcome.
 */
#include "app/LevelValidator.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/EconomySimulator.h"
#include "app/SceneFields.h"
#include "core/ServiceHub.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/SplineContainer.h"
#include "engine/physics/BoxCollider.h"
#include "game/cargo/PickupManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/session/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelOrder.h"
#include "game/flow/Track.h"
#include "game/train/Train.h"
#include "game/vehicles/TruckController.h"
#include "game/vehicles/Vehicle.h"
#include "savedata/SaveStore.h"

namespace fs = std::filesystem;

namespace validator {

const char* DriverName(Driver d) {
    switch (d) {
    case Driver::BOT: return "bot";
    case Driver::CAREFUL: return "careful";
    case Driver::RECKLESS: return "reckless";
    }
    // Reached only by a value outside the enum. Without a default case, compilers can still warn
    // about an enumerator that has no name here.
    return "?";
}

namespace {

// A play that has not ended after this much game time is reported as not ended.
constexpr float PLAY_TIME_LIMIT = 240.0f;
// The careful driver: never faster than this, and it lets go when the track within the next
// 1.5 s would push the load sideways or lift it over a crest harder than these (u/s^2).
constexpr float CAREFUL_TOP_SPEED = 50.0f;
constexpr float CAREFUL_SIDEWAYS = 9.0f;
constexpr float CAREFUL_CREST = 5.0f;
constexpr float CAREFUL_LOOKAHEAD_SECONDS = 1.5f;
constexpr float CAREFUL_TRAIN_SHARE = 0.7f; // of the train's safe centripetal maximum

// The clamp lets the drivers look past the end of the track: samples out there repeat the end
// tangent, so they read as straight and level.
glm::vec3 TangentAt(const engine::SplineContainer& s, float d) {
    return s.EvaluateTangent(s.DistanceToRelative(std::clamp(d, 0.0f, s.Length())));
}

/// Heading change per unit of track between d and d + step, radians.
float TurnRate(const engine::SplineContainer& s, float d, float step) {
    // Only the horizontal direction counts. A vertical or zero tangent has none, so a fixed
    // heading replaces it; normalizing a zero vector would give NaN.
    auto heading = [&](float at) {
        glm::vec3 t = TangentAt(s, at);
        t.y = 0.0f;
        return glm::length(t) > 1e-6f ? glm::normalize(t) : glm::vec3(0, 0, 1);
    };
    // Rounding can push the dot product of two unit vectors slightly beyond 1, where acos returns
    // NaN, hence the clamp. Headings 0.04 rad apart over a step of 4 give 0.01 rad per unit.
    return std::acos(std::clamp(glm::dot(heading(d), heading(d + step)), -1.0f, 1.0f)) / step;
}

// Rise over horizontal run: a tangent of (3, 1, 4) has a run of 5 and a grade of 0.2. A vertical
// tangent counts as 0 to avoid dividing by zero.
float Grade(const engine::SplineContainer& s, float d) {
    const glm::vec3 t = TangentAt(s, d);
    const float run = std::sqrt(t.x * t.x + t.z * t.z);
    return run > 1e-6f ? t.y / run : 0.0f;
}

// Decides afresh each frame whether the careful driver keeps the throttle pressed. It lets go at
// the finish, at top speed, without a spline, or at the first sample ahead that is too harsh for
// the present speed.
bool CarefulTruckHold(TruckController& tc, float toFinish) {
    const engine::SplineContainer* spline = tc.Spline();
    if (toFinish <= 0.0f || !spline) return false;
    // At a standstill the estimates use a speed of 1, which keeps them small enough on ordinary
    // track for the truck to pull away.
    const float v = std::max(tc.Speed(), 1.0f);
    if (v >= CAREFUL_TOP_SPEED) return false;
    const float x = tc.DistanceAlongSpline();
    // The extra 20 units keep a useful view at low speed: at v = 1 the samples run from 0 to 20,
    // at v = 40 from 0 to 76.
    for (float d = 0.0f; d < v * CAREFUL_LOOKAHEAD_SECONDS + 20.0f; d += 4.0f) {
        const float sideways = v * v * TurnRate(*spline, x + d, 4.0f);
        // Positive only where the grade falls, as over a crest; a dip gives a negative value and
        // never stops the driver. At v = 20, a grade going from 0.1 to 0 within 4 units gives 400
        // * 0.1 / 4 = 10, over the limit of 5.
        const float crest = v * v * (Grade(*spline, x + d) - Grade(*spline, x + d + 4.0f)) / 4.0f;
        if (sideways > CAREFUL_SIDEWAYS || crest > CAREFUL_CREST) return false;
    }
    return true;
}

// Unlike the truck version, this takes the worst value of the whole window, compares it with the
// train's own limit and keeps holding when there is no spline. It has no check for the finish or
// for a top speed.
bool CarefulTrainHold(const Train& train) {
    const engine::SplineContainer* spline = train.TrackSpline();
    if (!spline) return true;
    // Sampling starts half a car length ahead of the distance travelled.
    const float x = train.DistanceTravelled() + train.CarSize * 0.5f;
    const float v = std::max(train.Speed(), 1.0f);
    float worst = 0.0f;
    // Turn rate times speed is the turning speed in rad/s, capped at 0.5; times speed again it is
    // the centripetal acceleration. At v = 20, a rate of 0.01 gives 0.2 * 20 = 4, while a rate of
    // 0.05 is capped and gives 0.5 * 20 = 10.
    for (float d = 0.0f; d < v * CAREFUL_LOOKAHEAD_SECONDS + 20.0f; d += 4.0f)
        worst = std::max(worst, std::min(v * TurnRate(*spline, x + d, 4.0f), 0.5f) * v);
    // With a train limit of 10 the driver lets go once the worst value reaches 7.
    return worst < CAREFUL_TRAIN_SHARE * train.MaxWarningAcceleration();
}

// Carries a result from the child to the parent. The keys must match those in FromJson: a key
// missing there is dropped silently, and one missing here reads back as its default.
nlohmann::json ToJson(const PlayResult& r) {
    return {{"scene", r.scene},
            {"outcome", r.outcome},
            {"train", r.train},
            {"emptyStops", r.emptyStops},
            {"tank", r.tank},
            {"power", r.power},
            {"fuelLeft", r.fuelLeft},
            {"distance", r.distance},
            {"finishPos", r.finishPos},
            {"driveTime", r.driveTime},
            {"bonusLimit", r.bonusLimit},
            {"bonus", r.bonus},
            {"cargoSpawned", r.cargoSpawned},
            {"cargoKept", r.cargoKept},
            {"cargoDelivered", r.cargoDelivered},
            {"pickups", r.pickups},
            {"pickupsBoarded", r.pickupsBoarded},
            {"stars", r.stars}};
}

// Absent keys take the defaults given here, so an outcome that was never sent reads as "none" and
// a drive time as -1, the mark for not finished.
PlayResult FromJson(const nlohmann::json& j) {
    PlayResult r;
    r.scene = j.value("scene", "");
    r.outcome = j.value("outcome", "none");
    r.train = j.value("train", false);
    r.emptyStops = j.value("emptyStops", false);
    r.tank = j.value("tank", 0.0f);
    r.power = j.value("power", 0.0f);
    r.fuelLeft = j.value("fuelLeft", 0.0f);
    r.distance = j.value("distance", 0.0f);
    r.finishPos = j.value("finishPos", 0.0f);
    r.driveTime = j.value("driveTime", -1.0f);
    r.bonusLimit = j.value("bonusLimit", 0.0f);
    r.bonus = j.value("bonus", false);
    r.cargoSpawned = j.value("cargoSpawned", 0);
    r.cargoKept = j.value("cargoKept", 0);
    r.cargoDelivered = j.value("cargoDelivered", 0);
    r.pickups = j.value("pickups", 0);
    r.pickupsBoarded = j.value("pickupsBoarded", 0);
    r.stars = j.value("stars", 0);
    return r;
}

/// Runs `work` in a child process and hands its printed result back; a pool of `jobs`.
class ProcessPool {
public:
    // At least one job, since with none Run would never start a child and never end.
    explicit ProcessPool(int jobs) : m_jobs(std::max(jobs, 1)) {}

    // Only queues the work; it runs in Run, so whatever it captures by reference must live until
    // then. It works on the child's copy of memory, so the returned string is the only thing that
    // reaches the parent.
    void Add(std::function<std::string()> work) { m_pending.push_back(std::move(work)); }

    /// Results in the order the work was added; empty for a child that died.
    std::vector<std::string> Run() {
        // One slot per piece of work, made up front, so children can finish in any order and still
        // fill their own slot.
        std::vector<std::string> results(m_pending.size());
        struct Child {
            pid_t pid;
            int fd;
            size_t index;
        };
        std::vector<Child> running;
        size_t next = 0;
        // Text still buffered at the fork would be copied into each child and could be printed
        // again from there.
        std::fflush(stdout);
        std::fflush(stderr);
        while (next < m_pending.size() || !running.empty()) {
            while (next < m_pending.size() && static_cast<int>(running.size()) < m_jobs) {
                int fds[2];
                if (pipe(fds) != 0) break;
                const pid_t pid = fork();
                if (pid == 0) {
                    close(fds[0]);
                    std::string out;
                    // An exception must not leave this block: the child would then carry on in its
                    // copy of the caller's code. A non-zero exit tells the parent to discard the
                    // result.
                    try {
                        out = m_pending[next]();
                    } catch (const std::exception& e) {
                        std::fprintf(stderr, "haul: %s\n", e.what());
                        _exit(3);
                    } catch (...) {
                        _exit(3);
                    }
                    size_t done = 0;
                    // A write to a pipe may take only part of the data, so the rest is sent in
                    // further rounds.
                    while (done < out.size()) {
                        ssize_t n = write(fds[1], out.data() + done, out.size() - done);
                        if (n <= 0) break;
                        done += static_cast<size_t>(n);
                    }
                    close(fds[1]);
                    // _exit skips the static destructors, exit handlers and stdio buffers that the
                    // child inherited from the parent.
                    _exit(0);
                }
                // The parent must drop its write end before the next fork. While any process holds
                // it open, including a later child, the read below never sees the end of the data.
                close(fds[1]);
                // A failed fork leaves this slot empty, which callers treat like a child that
                // died.
                if (pid < 0) {
                    close(fds[0]);
                    ++next;
                    continue;
                }
                running.push_back({pid, fds[0], next++});
            }
            // Read whatever the children print, so that none blocks on a full pipe.
            std::vector<pollfd> polls;
            // Rebuilt on each pass in the order of running, so one index serves both vectors
            // below.
            for (const Child& c : running) polls.push_back({c.fd, POLLIN, 0});
            if (polls.empty()) continue;
            poll(polls.data(), polls.size(), 1000);
            for (size_t i = 0; i < polls.size();) {
                Child& c = running[i];
                // A hang-up can arrive while data is still in the pipe. Reading goes on until it
                // returns nothing, and only then is the child taken as done.
                if (polls[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    char buf[4096];
                    ssize_t n = read(c.fd, buf, sizeof buf);
                    if (n > 0) {
                        results[c.index].append(buf, static_cast<size_t>(n));
                    } else {
                        close(c.fd);
                        int status = 0;
                        waitpid(c.pid, &status, 0);
                        // Output counts only after a normal exit with code 0; a child killed
                        // halfway would otherwise leave a truncated result.
                        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) results[c.index].clear();
                        // Both vectors lose the same entry to stay aligned. The next child moves
                        // into position i, so i is not advanced, and c must not be used after
                        // this.
                        running.erase(running.begin() + static_cast<long>(i));
                        polls.erase(polls.begin() + static_cast<long>(i));
                        continue;
                    }
                }
                ++i;
            }
        }
        m_pending.clear();
        return results;
    }

private:
    int m_jobs;
    std::vector<std::function<std::string()>> m_pending;
};

/// The strings of a list field of a component's fields.
std::vector<std::string> Strings(const nlohmann::json& fields, const char* name) {
    // A missing field or one that is not an array gives an empty list. Entries that are not
    // strings are skipped, which moves later names to lower positions.
    std::vector<std::string> out;
    const auto list = fields.find(name);
    if (list == fields.end() || !list->is_array()) return out;
    for (const auto& n : *list)
        if (n.is_string()) out.push_back(n.get<std::string>());
    return out;
}

} // namespace

std::vector<std::string> ScenarioNames(const std::string& assetsDir, const std::string& mainScene) {
    std::vector<std::string> names;
    ForEachSceneComponent(assetsDir, mainScene, "ScenarioManager", [&](const nlohmann::json& f) {
        // Names from several matching components are joined in the order they are met; a name's
        // position becomes its level number.
        for (std::string& n : Strings(f, "m_scenarioNames")) names.push_back(std::move(n));
    });
    return names;
}

TrainLevels TrainLevelsOf(const std::string& assetsDir, const std::string& mainScene) {
    TrainLevels t;
    ForEachSceneComponent(assetsDir, mainScene, "GameManager", [&](const nlohmann::json& f) {
        // Assigned rather than appended, so with several matching components the last one counts.
        // A missing or non-integer ratio becomes 0.
        t.names = Strings(f, "m_trainScenarioNames");
        const auto per = f.find("m_truckLevelsPerTrainLevel");
        t.truckLevelsPerTrainLevel = per != f.end() && per->is_number_integer() ? per->get<int>() : 0;
    });
    return t;
}

// Seeds a private data directory, runs the App on it until the frame hook ends the run, then
// deletes it. The hook fills r by reference, so r is declared outside the block that holds the
// App.
PlayResult PlayLevel(const std::string& assetsDir, const PlayPlan& plan) {
    char tmpl[] = "/tmp/haul_validate_XXXXXX";
    const char* made = mkdtemp(tmpl);
    // If no unique directory could be made, the process id keeps plays that run side by side
    // apart.
    const fs::path dir = made ? fs::path(made) : fs::temp_directory_path() / fmt::format("haul_validate_{}", getpid());
    fs::create_directories(dir);
    engine::PlayerPrefs::Open(dir.string());
    engine::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, plan.levelIndex);
    if (plan.trainLevel >= 0) {
        // Where the level order meets it: the truck level number stays, the train one is due.
        engine::PlayerPrefs::SetInt(GameManager::TRAIN_LEVEL_KEY, plan.trainLevel);
        engine::PlayerPrefs::SetInt(GameManager::TRAIN_DUE_KEY, 1);
    }
    // The seeded values have to be on disk and the store closed before the App is built on the
    // same directory.
    engine::PlayerPrefs::Save();
    engine::PlayerPrefs::Close();

    AppOptions opts;
    opts.headless = true;
    opts.dataDir = dir.string();
    opts.assetsDir = assetsDir;
    opts.scene = plan.mainScene == "Main" ? "" : plan.mainScene;
    opts.autoplay = plan.driver == Driver::BOT;
    if (plan.driver == Driver::RECKLESS) {
        // Pressed on the start screen and never let go.
        opts.inputFile = (dir / "hold.txt").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the App is given its path.
        std::ofstream(opts.inputFile) << "0.6 down\n";
    }
    PlayResult r;
    r.outcome = "none";
    bool upgradesSet = false;
    float thrustAt = -1.0f;
    bool finished = false;
    {
        // The inner block destroys the App before its data directory is removed below.
        App app(opts);
        // Returning true lets the run go on and false ends it. The branches below test for null
        // because the game's objects appear only as the run proceeds.
        app.AddFrameHook([&]() {
            // The upgrade levels go into the save store before the level spawns its vehicle.
            if (!upgradesSet && VTCore::ServiceHub::Instance().Core()) {
                using VTCore::SaveData::SaveStore;
                SaveStore::Set(UpgradeManager::LEVEL, plan.fuel, UpgradeManager::UpgradeTypeName(UpgradeManager::FUEL));
                SaveStore::Set(UpgradeManager::LEVEL, plan.power,
                               UpgradeManager::UpgradeTypeName(UpgradeManager::POWER));
                SaveStore::Set(UpgradeManager::LEVEL, plan.offline,
                               UpgradeManager::UpgradeTypeName(UpgradeManager::OFFLINE_EARNINGS));
                upgradesSet = true;
            }
            GameManager* gm = GameManager::Existing();
            if (!gm) return engine::Time::time() < PLAY_TIME_LIMIT;
            TruckController* tc = gm->GetTruckController();
            // A truck controller takes precedence; a train is looked for only when there is none.
            Train* train = tc ? nullptr : gm->GetTrain();
            Vehicle* vehicle = gm->GetVehicle();
            const Level* level = gm->CurrentLevel();
            if (level) {
                r.bonusLimit = level->BonusTimeLimit();
                r.emptyStops = level->EmptyTruckStopsGame();
                if (const PickupManager* pm = level->GetComponent<PickupManager>())
                    r.pickups = std::max(r.pickups, pm->PickupCount());
            }
            Track* track = Track::Existing();
            if (vehicle) {
                r.tank = vehicle->MaxFuel();
                r.power = vehicle->Power();
                const bool driving = vehicle->IsDriving();
                // The clock starts at the first driving frame on which fuel has been used, so
                // waiting on the start screen is not counted.
                if (driving && thrustAt < 0.0f && vehicle->Fuel() < vehicle->MaxFuel()) thrustAt = engine::Time::time();
                // hold is worked out for every driver but applied only for the careful one; the
                // bot uses autoplay and the reckless driver its input file.
                const bool careful = plan.driver == Driver::CAREFUL;
                // Not driving, a careful player answers the start screen with a press.
                bool hold = engine::Time::time() > 0.6f;
                if (tc) {
                    // While driving, the lookahead decides. Otherwise the truck gets a press only
                    // while it waits at the start, and the button is released in other states.
                    // Without a track the finish counts as 1e9 away, so the finish test cannot
                    // stop the driver.
                    if (careful && driving)
                        hold = CarefulTruckHold(*tc, track ? track->FinishPos() - tc->DistanceAlongSpline() : 1e9f);
                    else
                        hold = hold && tc->State() == TruckController::TruckState::WAITING_AT_START;
                } else if (train) {
                    r.train = true;
                    if (careful && driving) hold = CarefulTrainHold(*train);
                }
                if (careful) engine::Input::SetHeld(engine::InputChannel::Scripted, hold);
                // Fuel is updated up to and including the frame of the finish and then frozen, so
                // what happens afterwards cannot change it. Thrust at 0.8 s and a finish at 31.3 s
                // give a drive time of 30.5 s.
                if (!finished) {
                    r.fuelLeft = vehicle->FuelTankLevel();
                    finished = vehicle->HasFinished();
                    if (finished) r.driveTime = thrustAt >= 0.0f ? engine::Time::time() - thrustAt : -1.0f;
                }
            }
            // An outcome in the latest report ends the play. Boarded pickups are the highest count
            // seen minus those left now: a peak of 5 with 2 left gives 3.
            if (!gm->LevelReports().empty() && !gm->LevelReports().back().outcome.empty()) {
                const LevelReport& rep = gm->LevelReports().back();
                r.scene = rep.sceneName;
                r.outcome = rep.outcome;
                r.distance = rep.distance;
                r.finishPos = rep.finishPos;
                r.cargoSpawned = rep.cargoSpawned;
                r.cargoKept = rep.cargoInTruck;
                r.cargoDelivered = rep.cargoDelivered;
                r.stars = rep.stars;
                r.bonus = gm->GotTimeBonus();
                if (level)
                    if (const PickupManager* pm = level->GetComponent<PickupManager>())
                        r.pickupsBoarded = r.pickups - pm->PickupCount();
                return false;
            }
            // Keeps the scene name even for a play that runs into the time limit, so the check for
            // a wrongly loaded level still works on it.
            if (!gm->LevelReports().empty()) r.scene = gm->LevelReports().back().sceneName;
            return engine::Time::time() < PLAY_TIME_LIMIT;
        });
        app.Run();
    }
    // With an error code, a failed cleanup does not throw and lose the result of the play.
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

namespace {

struct LevelEntry {
    std::string name;
    int index = 0; // in the truck list, or in the train list for a train level
    bool train = false;
    int levelNum = 0; // the saved level number it is played at
};

/// How a play ended, in words: "finishes with 12 % fuel", "runs dry 326 short of the finish".
std::string Describe(const PlayResult& r) {
    // For a finish at 1000 and a distance of 674 this gives 326; a vehicle past the finish gives
    // 0.
    const float shortBy = std::max(0.0f, r.finishPos - r.distance);
    if (r.outcome == "complete") return fmt::format("finishes with {:.0f} % fuel", r.fuelLeft * 100.0f);
    // Must come before the general fail case: the same outcome is worded as running dry when the
    // tank is empty and as leaving the track when fuel remains.
    if (r.outcome == "fail" && r.fuelLeft <= 0.0f) return fmt::format("runs dry {:.0f} short of the finish", shortBy);
    if (r.outcome == "fail") return fmt::format("comes off the track {:.0f} short of the finish", shortBy);
    if (r.outcome == "empty") return fmt::format("empties its container {:.0f} short of the finish", shortBy);
    // Set by RunLevelValidator for a child without a usable result. Whatever is left, such as
    // "none", is a play that hit the time limit.
    if (r.outcome == "crashed") return "crashed";
    return fmt::format("does not end within {:.0f} s", PLAY_TIME_LIMIT);
}

std::string Upgrades(const PlayPlan& s) { return fmt::format("{}/{}/{}", s.fuel, s.power, s.offline); }

// The column widths have to follow the header that RunLevelValidator prints. A negative drive time
// shows as "-", and the shortfall is added only when the finish position is known.
std::string Row(const PlayPlan& s, const PlayResult& r) {
    const std::string time = r.driveTime < 0.0f ? "-" : fmt::format("{:.1f}", r.driveTime);
    const std::string limit = r.bonusLimit > 0.0f ? fmt::format("{:.1f} s", r.bonusLimit) : "none";
    std::string outcome = r.outcome;
    if (r.outcome == "fail" && r.finishPos > 0.0f)
        outcome += fmt::format(" ({:.0f} short)", std::max(0.0f, r.finishPos - r.distance));
    return fmt::format(
        "  {:<16} {:>7} {:>6.0f} {:>5.1f}  {:<20} {:>5.0f} %  {:>6} / {:<8} {:>3}  {:>4} / {:>4} / {:>4}  {:>3} / "
        "{:<3}  {:>5}",
        s.label, Upgrades(s), r.tank, r.power, outcome, r.fuelLeft * 100.0f, time, limit, r.bonus ? "yes" : "no",
        r.cargoSpawned, r.cargoKept, r.cargoDelivered, r.pickupsBoarded, r.pickups, r.stars);
}

} // namespace

} // namespace validator

int RunLevelValidator(const AppOptions& opts) {
    using namespace validator;
    // The setting is made before any fork, so the children inherit it. The messages below use
    // stderr directly and still appear.
    engine::Debug::SetStderrEnabled(false);
    // The truck levels in their order, then each train level where the game first meets it.
    std::vector<LevelEntry> levels;
    const std::vector<std::string> truckNames = ScenarioNames(opts.assetsDir, "Main");
    for (size_t i = 0; i < truckNames.size(); ++i)
        levels.push_back({truckNames[i], static_cast<int>(i), false, static_cast<int>(i)});
    const TrainLevels trains = TrainLevelsOf(opts.assetsDir, "Main");
    const LevelOrder order{trains.truckLevelsPerTrainLevel, static_cast<int>(trains.names.size())};
    if (order.HasTrainLevels()) {
        LevelProgress at;
        // Follows the level order as if every level were won until train level k is due, and notes
        // the truck level number reached there. The progress carries over from one k to the next
        // instead of starting again.
        for (int k = 0; k < order.trainLevelCount; ++k) {
            while (!(order.TrainLevelNext(at) && at.trainLevelNum == k))
                at = order.AfterWin(at, order.TrainLevelNext(at));
            levels.push_back({trains.names[static_cast<size_t>(k)], k, true, at.levelNum});
        }
    }
    if (levels.empty()) {
        std::fprintf(stderr, "haul: %s/scenes/Main.json: no level scenes listed (ScenarioManager m_scenarioNames)\n",
                     opts.assetsDir.c_str());
        return 2;
    }
    // Values of 0 or less mean no bound, and an end beyond the list is cut. With 12 levels, 3-99
    // becomes 3-12, while 15-20 becomes 15-12 and is rejected below.
    const int first = std::max(opts.validateFirst, 1);
    const int last = opts.validateLast > 0 ? std::min<int>(opts.validateLast, static_cast<int>(levels.size()))
                                           : static_cast<int>(levels.size());
    if (first > last) {
        std::fprintf(stderr, "haul: --levels %d-%d: the shipped levels are numbered 1-%d\n", opts.validateFirst,
                     opts.validateLast, static_cast<int>(levels.size()));
        return 2;
    }
    // One play per core, but no more than six at once unless asked: the tests run beside it.
    const int jobs =
        opts.jobs > 0 ? opts.jobs : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 6u));

    // What the model player has bought on reaching each level, and what a player who never
    // loses, always earns the bonus and buys only fuel and power has: from the game's own
    // economy, each in a process of its own.
    const int truckLevels = static_cast<int>(truckNames.size()), trainLevels = order.trainLevelCount;
    const int reach = truckLevels + trainLevels;
    PlayerModel player = PlayerModel::FromOptions(opts);
    PlayerModel strong = player;
    strong.lossChance = 0.0f;
    strong.bonusChance = 1.0f;
    strong.buysOffline = false;
    ProcessPool economy(2);
    // The order fixes the meaning of the results: 0 is the model player, 1 the strong one. Both
    // objects must outlive the Run call, since only their addresses are captured.
    for (const PlayerModel* m : {&player, &strong})
        economy.Add([&opts, m, truckLevels, trainLevels, reach]() {
            // Six plays per level leave room for lost ones: 10 levels give 60 plays. A list that
            // still comes out too short is caught by the size check below.
            const std::vector<EconomyPlay> plays = SimulateEconomy(opts, *m, reach * 6);
            nlohmann::json out = nlohmann::json::object();
            for (bool train : {false, true}) {
                nlohmann::json list = nlohmann::json::array();
                for (const AffordedLevels& a : AffordedOnReaching(plays, train ? trainLevels : truckLevels, train))
                    list.push_back({a.fuel, a.power, a.offline});
                // The child's text has a "truck" and a "train" list, each with one [fuel, power,
                // offline] triple per level.
                out[train ? "train" : "truck"] = list;
            }
            return out.dump();
        });
    std::vector<std::string> schedules = economy.Run();
    // Per model player, per kind of level: the upgrade levels on reaching each level.
    std::vector<AffordedLevels> afforded[2][2];
    for (int k = 0; k < 2; ++k) {
        // With exceptions off, the empty text of a dead child parses to a discarded value, which
        // is no object and so ends in the error below.
        nlohmann::json j = nlohmann::json::parse(schedules[k], nullptr, false);
        for (int train = 0; train < 2; ++train) {
            const int count = train ? trainLevels : truckLevels;
            const nlohmann::json* list =
                j.is_object() && j.contains(train ? "train" : "truck") ? &j[train ? "train" : "truck"] : nullptr;
            if (!list || !list->is_array() || static_cast<int>(list->size()) < count) {
                std::fprintf(stderr, "haul: the economy could not be simulated from %s\n", opts.assetsDir.c_str());
                return 2;
            }
            for (int i = 0; i < count; ++i) {
                const nlohmann::json& a = (*list)[static_cast<size_t>(i)];
                afforded[k][train].push_back({a[0].get<int>(), a[1].get<int>(), a[2].get<int>()});
            }
        }
    }

    struct LevelPlays {
        // Points into levels, which must not grow or move once the plans are built.
        const LevelEntry* level;
        std::vector<PlayPlan> plans;
    };
    std::vector<LevelPlays> plan;
    ProcessPool pool(jobs);
    for (int n = first; n <= last; ++n) {
        const LevelEntry& l = levels[n - 1];
        // The train flag serves as the index: false picks the truck list, true the train list. The
        // position is the one within that kind, not the overall level number.
        const AffordedLevels a = afforded[0][l.train][static_cast<size_t>(l.index)];
        const AffordedLevels s = afforded[1][l.train][static_cast<size_t>(l.index)];
        LevelPlays lp{&l, {}};
        auto add = [&](Driver d, AffordedLevels u, const std::string& label) {
            lp.plans.push_back({"Main", l.levelNum, l.train ? l.index : -1, d, u.fuel, u.power, u.offline, label});
        };
        // The order matters: the evaluation below picks results by position, with 0 the bot, 1
        // careful, 2 reckless, 3 the weakest bot and 4 the strongest.
        add(Driver::BOT, a, "bot");
        add(Driver::CAREFUL, a, "careful");
        add(Driver::RECKLESS, a, "reckless");
        add(Driver::BOT, {1, 1, 1}, "bot, weakest");
        add(Driver::BOT, s, "bot, strongest");
        for (const PlayPlan& play : lp.plans)
            pool.Add([&opts, play]() { return ToJson(PlayLevel(opts.assetsDir, play)).dump(); });
        plan.push_back(lp);
    }
    std::printf(
        "Validating levels %d-%d of %d (%d plays on %d processes). Upgrades are fuel/power/offline levels; "
        "'afforded' is what the economy's model player has bought on reaching the level.\n",
        first, last, static_cast<int>(levels.size()), static_cast<int>(plan.size() * 5), jobs);
    std::vector<std::string> raw = pool.Run();

    std::vector<std::string> problems;
    // Runs through all results without a reset, five per level: the careful play of the third
    // checked level is raw[2 * 5 + 1], or raw[11].
    size_t k = 0;
    for (const LevelPlays& lp : plan) {
        std::vector<PlayResult> results;
        for (size_t i = 0; i < lp.plans.size(); ++i) {
            nlohmann::json j = nlohmann::json::parse(raw[k++], nullptr, false);
            PlayResult r = j.is_object() ? FromJson(j) : PlayResult{};
            if (!j.is_object()) r.outcome = "crashed";
            results.push_back(r);
        }
        const LevelEntry& l = *lp.level;
        const PlayResult& bot = results[0];
        // The reference's offset in plan gives the level's number: with first = 4, the third entry
        // is printed as 2 + 4 = 6.
        std::printf("\n%d. %s (%s), track to the finish %.0f, bonus limit %s%s\n",
                    static_cast<int>(&lp - &plan[0]) + first, l.name.c_str(), l.train ? "train" : "truck",
                    bot.finishPos, bot.bonusLimit > 0.0f ? fmt::format("{:.1f} s", bot.bonusLimit).c_str() : "none",
                    bot.emptyStops ? ", ends on an empty container" : "");
        std::printf("  %-16s %7s %6s %5s  %-20s %7s  %17s %3s  %18s  %9s  %5s\n", "driver", "upgrades", "tank", "power",
                    "outcome", "fuel", "time / limit", "bon", "cargo sp/kept/dlv", "pickups", "stars");
        for (size_t i = 0; i < results.size(); ++i) std::printf("%s\n", Row(lp.plans[i], results[i]).c_str());

        // The deciding margin: how the level goes at what the player can afford.
        const PlayPlan& as = lp.plans[0];
        const PlayResult* best = nullptr;
        // Only the bot and the careful driver at affordable upgrades decide whether a level
        // passes; of those that finish, the one with more fuel left gives the margin.
        for (int i : {0, 1})
            if (results[i].outcome == "complete" && (!best || results[i].fuelLeft > best->fuelLeft)) best = &results[i];
        std::string margin;
        if (best) margin = fmt::format("{} at fuel upgrade level {} (power {})", Describe(*best), as.fuel, as.power);
        const PlayResult& weak = results[3];
        margin += "; without upgrades it " + Describe(weak);
        if (!best) {
            const std::string line = fmt::format(
                "{}: cannot be finished at fuel upgrade level {} (power {}), what a player can afford on "
                "reaching it: the bot {}, the careful driver {}",
                l.name, as.fuel, as.power, Describe(bot), Describe(results[1]));
            problems.push_back(line);
            margin = "FAILS: " + line;
        }
        // A play set up wrongly would report another level's drive as this one's.
        for (const PlayResult& r : results)
            if (!r.scene.empty() && r.scene != l.name) {
                // One wrong play is enough to report the level. A play with no scene name, such as
                // a crashed one, is not compared.
                problems.push_back(fmt::format("{}: its plays loaded {} instead", l.name, r.scene));
                margin = "FAILS: " + problems.back();
                break;
            }
        // Any of the five plays may empty the container. Whether the level has this rule is read
        // from the bot's play.
        if (bot.emptyStops &&
            std::none_of(results.begin(), results.end(), [](const PlayResult& r) { return r.outcome == "empty"; })) {
            const std::string line = fmt::format(
                "{}: ends on an empty container, but no driver emptied it (reckless: {}, "
                "{} of {} kept)",
                l.name, results[2].outcome, results[2].cargoKept, results[2].cargoSpawned);
            problems.push_back(line);
        }
        std::printf("  margin: %s\n", margin.c_str());
        std::fflush(stdout);
    }
    std::printf("\n");
    for (const std::string& p : problems) std::printf("FAIL %s\n", p.c_str());
    // Counts problems, not failed levels: one level can add several.
    std::printf("%s: %d level(s) checked, %d problem(s)\n", problems.empty() ? "OK" : "FAILED",
                static_cast<int>(plan.size()), static_cast<int>(problems.size()));
    return problems.empty() ? 0 : 1;
}
