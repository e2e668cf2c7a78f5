/*
 * Keeps the running state of one level: vehicle, pickups, bonus clock, stars and report line.
 * SpawnTruck finds the container that SpawnPickups later hands on, so it has to run first. Passing
 * the finish fixes the cargo count and the time bonus; winning then judges the stars, and for a
 * truck CargoDelivered replaces that provisional result with the final one. The report line is
 * opened by OpenReport and filled in along the way, and without one the steps that write to it do
 * nothing. Objects are held through references that are tested at each use, so a missing one
 * yields a default.
 */
#include "game/session/LevelSession.h"

#include "engine/assets/Instantiate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "game/camera/OverheadCam2.h"
#include "game/cargo/CargoManager.h"
#include "game/cargo/CargoVolume.h"
#include "game/cargo/PickupManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/Level.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/Track.h"
#include "game/train/Train.h"
#include "game/vehicles/Truck.h"
#include "game/vehicles/TruckController.h"
#include "game/vehicles/Vehicle.h"
#include "savedata/SaveStore.h"

// Only the train and the start time are copied. m_truckHasStarted begins as false, so
// BonusTimeLeft shows the full limit until this level's own first thrust.
LevelSession::LevelSession(Level* level, const LevelSession& previous)
    : m_level(level), m_train(previous.m_train), m_truckStartTime(previous.m_truckStartTime) {
    m_pickupManager = level ? level->GetComponent<PickupManager>() : nullptr;
}

Level* LevelSession::CurrentLevel() const { return m_level.Get(); }

// ---------------------------------------------------------------- vehicle

void LevelSession::SpawnTruck(UpgradeManager* upgrades, OverheadCam2* camera) {
    Level* level = m_level.Get();
    if (!level || !level->TruckPrefab()) {
        // A level without a truck template brings its own vehicle (a train level's owner).
        m_truck = nullptr;
        m_truckController = nullptr;
        m_truckCargoVolume = nullptr;
        m_truckContainerVolume = nullptr;
        return;
    }
    // The instance and its Truck can each be missing; an instance without a Truck is destroyed
    // again so it does not stay behind in the scene.
    engine::GameObject* go = engine::Instantiate(level->TruckPrefab());
    Truck* truck = go ? go->GetComponent<Truck>() : nullptr;
    m_truck = truck;
    if (!truck) {
        engine::Debug::LogError("Level '" + level->name() + "' has no truck template with a Truck");
        if (go) engine::Destroy(go);
        m_truckController = nullptr;
        return;
    }
    m_truckController = truck->TruckController();
    if (TruckController* tc = m_truckController.Get()) {
        // Track, fuel and power are handed over before Setup, and the camera is attached only to a
        // controller that has been set up. Without an upgrade manager, fuel and power are passed
        // as 0.
        tc->SetSpline(level->TrackSpline());
        tc->SetMaxFuel(upgrades ? upgrades->GetFuelCapacity() : 0.0f);
        tc->SetPower(upgrades ? upgrades->GetPowerLevel() : 0.0f);
        tc->Setup();
        if (camera) camera->InitFollowCarriage(tc, true);
    }
    // Trailers are added before the container is looked for, because they sit under the truck's
    // root and the search then covers them too.
    truck->AddTrailers();
    m_truckCargoVolume = go->GetComponentInChildren<CargoVolume>();
    // The collider is taken from the same object as the cargo volume, so without a volume there is
    // no collider either.
    m_truckContainerVolume = m_truckCargoVolume ? m_truckCargoVolume->GetComponent<engine::BoxCollider>() : nullptr;
}

void LevelSession::DestroyTruck() {
    // The trailers and markers live under the truck's root and go with it.
    if (Truck* truck = m_truck.Get()) engine::Destroy(truck->gameObject());
    // Cleared at once, so that queries made after this call no longer reach the truck. The train
    // is left alone, and GetVehicle falls back to it.
    m_truck = nullptr;
    m_truckController = nullptr;
    m_truckCargoVolume = nullptr;
    m_truckContainerVolume = nullptr;
}

TruckController* LevelSession::GetTruckController() const { return m_truckController.Get(); }
Truck* LevelSession::GetTruck() const { return m_truck.Get(); }
void LevelSession::SetTrain(Train* train) { m_train = train; }
Train* LevelSession::GetTrain() const { return m_train.Get(); }

Vehicle* LevelSession::GetVehicle() const {
    // The truck comes first because m_train may have been carried over from the previous session
    // and must not outrank this level's truck.
    if (TruckController* tc = m_truckController.Get()) return tc;
    return m_train.Get();
}

glm::vec3 LevelSession::TruckContainerVelocity() const {
    CargoVolume* volume = m_truckCargoVolume.Get();
    return volume ? volume->Velocity() : glm::vec3(0.0f);
}

// ---------------------------------------------------------------- pickups

void LevelSession::SpawnPickups() {
    // The container is null when no truck was spawned, as on a train level, and is passed on as
    // such.
    if (PickupManager* pickups = m_pickupManager.Get()) pickups->SpawnPickups(m_truckContainerVolume.Get());
}

void LevelSession::ClearAllPickups() {
    if (PickupManager* pickups = m_pickupManager.Get()) pickups->ClearAllPickups();
}

void LevelSession::RemovePickup(Pickup* pickup) {
    if (PickupManager* pickups = m_pickupManager.Get()) pickups->Remove(pickup);
}

void LevelSession::CheckForNearbyPickups(const Vehicle* vehicle) {
    if (PickupManager* pickups = m_pickupManager.Get()) pickups->CheckForNearbyPickups(vehicle);
}

// ---------------------------------------------------------------- clock

void LevelSession::TruckHasStartedMoving() {
    // Uses the time since the level loaded, the same clock both bonus queries read. A second call
    // would restart the bonus time.
    m_truckStartTime = engine::Time::timeSinceLevelLoad();
    m_truckHasStarted = true;
}

float LevelSession::BonusTimeLeft() const {
    Level* level = m_level.Get();
    // A result of -1 stands both for a level without a bonus and for a bonus that has run out.
    // With a limit of 60 and a start at 5, time 45 leaves 20, and time 65 leaves 0, which is
    // returned as -1.
    if (!level || level->BonusTimeLimit() <= 0.0f) return -1.0f;
    if (!m_truckHasStarted) return level->BonusTimeLimit();
    const float left = level->BonusTimeLimit() - (engine::Time::timeSinceLevelLoad() - m_truckStartTime);
    return left > 0.0f ? left : -1.0f;
}

bool LevelSession::IsWithinTimeLimit() const {
    Level* level = m_level.Get();
    if (!level) return false;
    // The limit itself still counts: with a limit of 60 and a start at 5, arriving at 65 is in
    // time. A limit of 0 is not treated as "no bonus" here, so ReachedFinish tests for that first.
    return level->BonusTimeLimit() >= engine::Time::timeSinceLevelLoad() - m_truckStartTime;
}

// ---------------------------------------------------------------- outcome and stars

void LevelSession::ReachedFinish() {
    LevelReport* report = Report();
    // The count is taken only while the outcome is open, and RecordOutcome keeps it, so cargo that
    // leaves the truck after the finish does not change the report.
    if (report && report->outcome.empty() && CargoManager::HasInstance())
        report->cargoInTruck = CargoManager::Instance()->NumberOfItemsInTruck();
    // The quick-delivery bonus is judged at the finish: the first thrust to this moment.
    Level* level = m_level.Get();
    // Only ever sets the flag; a late arrival does not take back a bonus already granted.
    if (level && level->BonusTimeLimit() > 0.0f && IsWithinTimeLimit()) m_gotTimeBonus = true;
}

void LevelSession::JudgeStarsAtWin(const LevelStars::Rules& rules, int index) {
    // A filled key marks the level as judged, so a repeated call changes nothing. CargoDelivered
    // reads the same key to know that the level was won.
    if (!m_levelStarsKey.empty()) return;
    // A train's stars are final at the finish; a truck's wait for the delivery, and meanwhile
    // what the cargo aboard would earn is kept. A train is judged as a train, between truck
    // levels or in a game of trains only.
    const Train* train = GetTruckController() ? nullptr : GetTrain();
    m_levelStarsKey = LevelStars::BestKey(train != nullptr, index);
    if (train) {
        // Raised as the best result straight away, since no delivery follows that could alter it.
        // Nothing is committed here; the save is left to the caller.
        m_levelStars = LevelStars::ForTrain(rules, true, train->WarningCount());
        m_levelStarsFinal = true;
        LevelStars::Raise(m_levelStarsKey, m_levelStars);
    } else {
        const CargoManager* cargo = CargoManager::Existing();
        // Provisional: it counts the items still aboard, where CargoDelivered will count those
        // delivered. Without a cargo manager the result is 0 stars.
        m_levelStars =
            cargo ? LevelStars::ForCargo(rules, true, cargo->RegisteredCount(), cargo->NumberOfItemsInTruck()) : 0;
        LevelStars::SetDue(m_levelStarsKey, m_levelStars);
    }
    if (LevelReport* report = Report()) report->stars = m_levelStars;
}

void LevelSession::CargoDelivered(const LevelStars::Rules& rules) {
    // Does nothing before the win, for a train, or on a second delivery, since in each case there
    // are no stars waiting to be settled.
    if (m_levelStarsKey.empty() || m_levelStarsFinal) return;
    const CargoManager* cargo = CargoManager::Existing();
    m_levelStars = cargo ? LevelStars::ForCargo(rules, true, cargo->RegisteredCount(), cargo->DeliveredCount()) : 0;
    m_levelStarsFinal = true;
    LevelStars::Raise(m_levelStarsKey, m_levelStars);
    LevelStars::ClearDue();
    // Commit comes last so that the raised best and the removal of the owed stars go into the same
    // save. Committing between them could leave stars owed that were already granted.
    VTCore::SaveData::SaveStore::Commit();
    if (LevelReport* report = Report()) report->stars = m_levelStars;
}

// ---------------------------------------------------------------- report

void LevelSession::OpenReport(std::vector<LevelReport>& reports, int levelIndex) {
    LevelReport report;
    report.levelIndex = levelIndex;
    report.sceneName = ScenarioManager::HasInstance() ? ScenarioManager::Instance()->CurrentScenario() : "";
    Level* level = m_level.Get();
    // The scene's own name is the fallback when no scenario manager exists or it names no
    // scenario.
    if (report.sceneName.empty() && level && level->gameObject()->scene())
        report.sceneName = level->gameObject()->scene()->name();
    reports.push_back(report);
    // The vector and an index are kept instead of a pointer to the line, because adding later
    // lines may move the elements. The vector must outlive this session.
    m_reports = &reports;
    m_reportIndex = reports.size() - 1;
    m_registeredAt = engine::Time::time();
}

LevelReport* LevelSession::Report() const {
    // Covers a session without a report and a vector that has since shrunk. The returned pointer
    // holds only until the vector next grows, so callers fetch it anew each time.
    if (!m_reports || m_reportIndex >= m_reports->size()) return nullptr;
    return &(*m_reports)[m_reportIndex];
}

void LevelSession::RecordOutcome(const char* outcome) {
    LevelReport* r = Report();
    // The first outcome stands: once the text is filled in, later calls are ignored.
    if (!r || !r->outcome.empty()) return;
    r->outcome = outcome;
    const Vehicle* vehicle = GetVehicle();
    r->distance = vehicle ? vehicle->DistanceAlongTrack() : 0.0f;
    r->finishPos = Track::HasInstance() ? Track::Instance()->FinishPos() : 0.0f;
    // Measured on the same clock that OpenReport stored, so it counts from registration and not
    // from the first thrust.
    r->seconds = engine::Time::time() - m_registeredAt;
    if (CargoManager::HasInstance()) {
        const CargoManager* cargo = CargoManager::Instance();
        r->cargoSpawned = cargo->RegisteredCount();
        // A negative count means none was taken at the finish. If 8 were aboard then and 5 are
        // now, the report keeps 8; a vehicle that never finished gets the present count.
        if (r->cargoInTruck < 0) r->cargoInTruck = cargo->NumberOfItemsInTruck();
        r->cargoDelivered = cargo->DeliveredCount();
        r->deliveredShare = cargo->PercentageOfItemsThatHaveBeenDelivered();
    }
    // Without a cargo manager the count may still be negative, and the report shows 0 instead of
    // the marker.
    if (r->cargoInTruck < 0) r->cargoInTruck = 0;
}
