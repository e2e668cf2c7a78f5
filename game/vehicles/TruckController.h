#pragma once
#include "engine/assets/Prefab.h"
#include "engine/runtime/Coroutine.h"
#include "engine/scene/Ref.h"
#include "game/flow/FollowedVehicle.h"
#include "game/vehicles/Vehicle.h"
#include "game/vehicles/VehicleController.h"

namespace engine {
class ParticleSystem;
}
class UnitHUD;

/// The truck's driving model: one number, the distance along the track spline, advanced each
/// physics step by a speed that the player's hold (thrust, burning fuel), gravity on slopes and
/// friction change. Decides when the level is won (the truck passes the track's finish
/// position) and lost (the tank is empty and the truck will not make it), runs the stop at the
/// station with the cargo delivery, and answers the fuel and progress queries. The rules it
/// shares with the train (the fuel queries, the out-of-fuel test, the failure sequence, the end
/// of a level, the fuel ring) are Vehicle's; the drive step is its Drivetrain's, the placement
/// on the track its TrackFollower's (VehicleController).
///
/// Set up by the game manager, in this order: SetSpline, SetMaxFuel, SetPower, Setup. Speeds in
/// units per second, distances in world units from the spline's start, fuel in tank units.
class TruckController : public VehicleController, public Vehicle, public FollowedVehicle {
public:
    enum class TruckState {
        WAITING_AT_START = 0,
        DRIVING = 1,
        FALLEN_OFF = 2, // no fall model leads here
        STOPPED = 3,
        END_OF_RACE = 4,
    };

    /// Seconds between the delivery completing and the level-complete screen opening.
    static constexpr float END_OF_RACE_SEQUENCE_DURATION = 1.0f;
    /// Where the game manager puts a freshly set-up truck.
    static constexpr float START_DISTANCE = 50.0f;
    /// Smoke while thrusting (THRUST_SMOKE_RATE at rest) grows with speed: this much more per
    /// unit of speed (doubling at 40).
    static constexpr float SMOKE_PER_SPEED = THRUST_SMOKE_RATE / 40.0f;
    /// Upward acceleration (units/s²) of the truck's body from which a dip's bottom counts as a
    /// hard landing and shakes the camera; the shake is strongest HARD_LANDING_FULL above it.
    /// (The shipped tracks peak at about 30 at full speed.)
    static constexpr float HARD_LANDING_ACCELERATION = 22.0f;
    static constexpr float HARD_LANDING_FULL = 10.0f;
    static constexpr float HARD_LANDING_SHAKE_PER_SECOND = 8.0f;
    /// Seconds between crossing the finish and the cargo jumping into the bin.
    static constexpr float DELIVERY_DELAY = 1.0f;
    /// Game seconds of a dry coast the prediction plays forward at most.
    static constexpr float DRY_COAST_HORIZON = 120.0f;

    static void Reflect(engine::TypeBuilder<TruckController>& t);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // --- Set-up (game manager) ---
    void SetSpline(engine::SplineContainer* spline);
    /// A positive tank size already stored (the template's) wins; either way the tank is filled.
    void SetMaxFuel(float max);
    /// A positive power already stored (the template's) wins.
    void SetPower(float power);
    /// Refreshes the spline's cache when it is dirty and puts the truck at START_DISTANCE.
    void Setup();
    /// Halts the truck for good (the empty-container screen); a failure wait still running is
    /// cancelled.
    void StopTruck();

    // --- Vehicle queries (the fuel and speed ones: Vehicle's) ---
    bool IsMoving() const { return m_state == TruckState::DRIVING; }
    bool HasFinished() const override { return m_state == TruckState::END_OF_RACE; }
    float DistanceAlongSpline() override { return m_follower.Distance(); }
    bool IsDriving() const override { return IsMoving(); }
    float DistanceAlongTrack() const override { return m_follower.Distance(); }
    void Stop() override { StopTruck(); }

    // --- Reads for the camera, HUD and tools ---
    TruckState State() const { return m_state; }

    // --- What the follow camera reads ---
    engine::Component& FollowedComponent() override { return *this; }
    bool HasLeftStart() const override { return m_state != TruckState::WAITING_AT_START; }
    float FollowedGradient() const override { return Gradient(); }
    float FollowedSpeed() const override { return Speed(); }
    engine::SplineContainer* FollowedSpline() const override { return Spline(); }
    float FollowedDistanceAlongSpline() override { return DistanceAlongSpline(); }
    void FollowedPointAt(float relative, glm::vec3& position, glm::vec3& tangent, glm::vec3& up) override {
        GetInterpolatedSourcePosition(relative, position, tangent, up);
    }
    /// Rise over horizontal run of the truck's forward direction, as of the last driving step.
    float Gradient() const { return m_drive.Gradient(); }
    float Friction() const { return m_drive.m_friction; }
    float MinFriction() const { return m_drive.m_minFriction; }
    bool IsPaused() const { return m_paused; }
    bool TouchingScreen() const { return m_touchingScreen; }
    /// The fuel ring created when the truck first ran (absent without a fuel-ring template).
    UnitHUD* FuelRing() const;

protected:
    engine::Component& VehicleComponent() override { return *this; }
    void OnLevelFailDue() override;

private:
    friend struct VehicleTestAccess;

    void OnGameStarted();
    void OnPaused(bool paused);

    void DoDriving(float dt);
    /// Run dry at `speed`: predicts the coast once and speeds it up when it cannot reach the
    /// finish.
    void JudgeDryCoast(float speed, float dt);
    void DoEndOfRace(float dt);
    void StartLevelSuccessSequence();
    void CheckHardLanding(const glm::vec3& forward, float dt);
    engine::Coroutine DeliverCargo();

    // Template data (the drive's tuning is m_drive's, read under the truck's field names).
    engine::Ref<engine::ParticleSystem> m_smokeParticleSystem;
    engine::Prefab m_fuelGaugePrefab;
    float m_stationOffset = 10.0f;
    /// A dry coast that cannot reach the finish is played faster so the failed screen shows
    /// about this many seconds after running dry, at most m_maxDryCoastTimeScale times faster.
    float m_dryCoastSeconds = 2.5f;
    float m_maxDryCoastTimeScale = 8.0f;

    // Run state (the fuel, speed and gradient are m_drive's).
    int m_stepsSinceFailure = 0; // fixed steps driven since the failure sequence began
    float m_lastVerticalSpeed = 0.0f;
    bool m_hasLastVerticalSpeed = false;
    bool m_touchingScreen = false;
    // m_levelCompleteScreenShown, m_levelFailSequenceHasStarted, m_endOfRaceDeceleration,
    // m_endOfRaceSequenceTimer and m_unitHUD are Vehicle's.
    TruckState m_state = TruckState::WAITING_AT_START;
    bool m_startedMoving = false;
    bool m_paused = false;
};
