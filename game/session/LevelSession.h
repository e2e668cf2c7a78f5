#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"
#include "game/flow/LevelReport.h"
#include "game/flow/LevelStars.h"

namespace engine {
class BoxCollider;
} // namespace engine
class CargoVolume;
class Level;
class OverheadCam2;
class Pickup;
class PickupManager;
class Train;
class Truck;
class TruckController;
class UpgradeManager;
class Vehicle;
class VehicleController;

/// The level in play, from its registration until the next level registers: its vehicle (the
/// truck spawned from the level's template, or the train its level hands over), the truck's
/// container, the level's pickups, the time since the first thrust, its outcome, its stars and
/// its line in the run's report. A new one is made for every registration, so nothing of one
/// level's play can leak into the next.
///
/// Before the first registration there is an empty one: every query answers its default.
class LevelSession {
public:
    LevelSession() = default;
    /// The session of `level`, which follows `previous`. Two things can reach a session before
    /// its level registers and are carried over: the train a train level hands over from its
    /// own start (which may run first), and the time of the last first thrust.
    LevelSession(Level* level, const LevelSession& previous);
    LevelSession(const LevelSession&) = delete;
    LevelSession& operator=(const LevelSession&) = delete;

    Level* CurrentLevel() const;

    // --- The vehicle ---
    /// Spawns the level's truck from its template, gives it the track, the upgrades' fuel and
    /// power and the camera, adds its trailers and finds its container; a level without a truck
    /// template brings its own vehicle (a train).
    void SpawnTruck(UpgradeManager* upgrades, OverheadCam2* camera);
    /// Destroys the truck with its trailers and markers.
    void DestroyTruck();
    TruckController* GetTruckController() const;
    Truck* GetTruck() const;
    void SetTrain(Train* train);
    Train* GetTrain() const;
    /// The truck's controller, else the train; none between levels.
    Vehicle* GetVehicle() const;
    glm::vec3 TruckContainerVelocity() const;

    // --- The pickups ---
    /// Lays out the pickups of the level's pickup manager (when it has one) for the truck's container.
    void SpawnPickups();
    void ClearAllPickups();
    void RemovePickup(Pickup* pickup);
    /// Starts the boarding of the level's pickups `vehicle` has reached (any vehicle: the truck, a train).
    void CheckForNearbyPickups(const Vehicle* vehicle);

    // --- The clock ---
    void TruckHasStartedMoving();
    bool IsWithinTimeLimit() const;
    float BonusTimeLeft() const;
    bool GotTimeBonus() const { return m_gotTimeBonus; }
    void SetGotTimeBonus(bool value) { m_gotTimeBonus = value; }

    // --- The outcome and the stars ---
    /// The vehicle has passed the finish: the cargo aboard is what the delivery can take, and the
    /// quick-delivery bonus is judged now.
    void ReachedFinish();
    /// The level has just been won: its stars are judged (once) and written with the same save,
    /// final for a train, owed until the delivery for a truck. `index`: the level's number
    /// among its kind.
    void JudgeStarsAtWin(const LevelStars::Rules& rules, int index);
    /// The delivery into the bin has completed: a truck level's stars are final now and saved.
    void CargoDelivered(const LevelStars::Rules& rules);
    int LevelStarsEarned() const { return m_levelStars; }
    bool LevelStarsFinal() const { return m_levelStarsFinal; }
    /// Adds the level's line (at `levelIndex` of the running order) to the run's `reports`; the
    /// session fills it in as the level is played.
    void OpenReport(std::vector<LevelReport>& reports, int levelIndex);
    /// Writes the outcome into the level's report line, once.
    void RecordOutcome(const char* outcome);

private:
    LevelReport* Report() const;

    engine::Ref<Level> m_level;
    engine::Ref<PickupManager> m_pickupManager;
    engine::Ref<TruckController> m_truckController;
    engine::Ref<Truck> m_truck;
    engine::Ref<Train> m_train;
    engine::Ref<CargoVolume> m_truckCargoVolume;
    engine::Ref<engine::BoxCollider> m_truckContainerVolume;
    float m_truckStartTime = 0.0f;
    bool m_truckHasStarted = false;
    bool m_gotTimeBonus = false;
    std::string m_levelStarsKey;
    int m_levelStars = 0;
    bool m_levelStarsFinal = false;
    std::vector<LevelReport>* m_reports = nullptr;
    size_t m_reportIndex = 0;
    float m_registeredAt = 0.0f;
};
