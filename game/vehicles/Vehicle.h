#pragma once
#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/runtime/Coroutine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/flow/PassingVehicle.h"
#include "game/vehicles/Drivetrain.h"

namespace engine {
class BoxCollider;
class GameObject;
class ParticleSystem;
class Prefab;
class Transform;
} // namespace engine
class UnitHUD;

/// What the game asks of the vehicle a level is played with (the truck, the train), and the
/// rules every such vehicle keeps alike: the fuel queries, when running dry loses the level,
/// when passing the finish wins it, the failure sequence (once, after FAIL_SEQUENCE_DELAY,
/// cancelled by Stop), the braking to the station, the end-of-race countdown to the
/// level-complete screen, the fuel gauge on screen and the thrust smoke.
///
/// A vehicle is a component that also derives from this. It drives by its Drivetrain (m_drive:
/// tank, engine, speed, the drive step), so the fuel and speed queries are answered here; it
/// answers the rest from its own state, calls the shared rules from its steps, and names the
/// container pickups board into (m_cargoContainer). The game manager, the HUD and the pickups
/// ask it through GameManager::GetVehicle() without knowing which one it is.
///
/// Units: distances along the track in world units from the spline's start, speeds in units
/// per second, fuel in tank units.
class Vehicle : public PassingVehicle {
public:
    /// Seconds between a failure (running dry short of the finish, a derailment) and the
    /// failed level-complete screen.
    static constexpr float FAIL_SEQUENCE_DELAY = 2.0f;
    /// A dry vehicle further than this from the finish fails when it is also more than
    /// OUT_OF_FUEL_TIME_LIMIT seconds away at its current speed.
    static constexpr float OUT_OF_FUEL_NEAR_DISTANCE = 100.0f;
    static constexpr float OUT_OF_FUEL_TIME_LIMIT = 10.0f;
    /// Smoke emitted per second while thrusting.
    static constexpr float THRUST_SMOKE_RATE = 30.0f;

    Vehicle() = default;
    Vehicle(const Vehicle&) = delete;
    Vehicle& operator=(const Vehicle&) = delete;
    virtual ~Vehicle() = default;

    // --- What each vehicle answers from its own state ---
    /// In its driving state: started, and not yet finished, stopped or derailed.
    virtual bool IsDriving() const = 0;
    virtual bool HasFinished() const = 0;
    /// How far along the track the vehicle is (its front, for a train).
    float DistanceAlongTrack() const override = 0;
    /// Halts the vehicle for good: the level has ended another way (the empty-container
    /// screen). A failure wait still running is cancelled, so its screen never replaces that one.
    virtual void Stop() = 0;

    // --- The shared queries ---
    float Fuel() const { return m_drive.Fuel(); }
    float MaxFuel() const { return m_drive.m_maxFuel; }
    /// Fuel below which fuel counts as low.
    float LowFuelLevel() const { return m_drive.m_lowFuelLevel; }
    /// Speed along the track; negative when rolling back.
    float Speed() const { return m_drive.Speed(); }
    float Power() const { return m_drive.m_power; }
    /// Adds fuel (a pickup's, say) up to the tank; an amount of 0 or less adds nothing.
    void AddFuel(float amount);
    const Drivetrain& Drive() const { return m_drive; }
    /// The box pickups that reach this vehicle jump into (a CargoVolume's): none when it has no
    /// container.
    engine::BoxCollider* CargoContainer() const override;
    /// Fuel as a fraction of the tank, 0..1 (0 for a tank of no size).
    float FuelTankLevel() const;
    bool IsOutOfFuel() const { return Fuel() == 0.0f; }
    bool HasLowFuel() const { return Fuel() < LowFuelLevel(); }
    /// Whether the failure sequence has begun; it blocks a later success and a second failure.
    bool LevelFailSequenceHasStarted() const { return m_levelFailSequenceHasStarted; }

    // --- The shared rules ---
    /// Whether running dry at `distanceToFinish` short of the finish, moving at `speed`, loses
    /// the level: far out and more than 10 s away, or not moving forward at all.
    static bool OutOfFuelFails(float distanceToFinish, float speed);
    /// The constant (negative) deceleration that brings `speed` to rest over `distance`; with
    /// no distance left, an infinite one that stops at once.
    static float StoppingDeceleration(float speed, float distance);
    static void SetSmokeRate(engine::ParticleSystem* smoke, float rate);

    /// How a dry coast ends, played forward from `distance` at `speed` in steps of `dt` the way
    /// the drive step plays it: the out-of-fuel test, then `step` (distance, speed) -> the next
    /// speed, then the finish test, then the move. `reachesFinish` when it passes `finish`;
    /// otherwise `secondsToFailure` is when the out-of-fuel test fails (`maxSeconds` when
    /// neither happens within that).
    struct DryCoast {
        bool reachesFinish = false;
        float secondsToFailure = 0.0f;
    };
    static DryCoast PredictDryCoast(float distance, float speed, float finish, float dt, float maxSeconds,
                                    const std::function<float(float distance, float speed)>& step);

protected:
    /// The component the vehicle's staged sequences run on (the vehicle itself).
    virtual engine::Component& VehicleComponent() = 0;
    /// The failure wait is over, just before the failed screen opens.
    virtual void OnLevelFailDue() {}
    /// The failed screen has opened.
    virtual void OnLevelFailShown() {}

    /// Whether being at `distance` wins the level: strictly past the track's finish, with no
    /// failure begun.
    bool SucceedsAt(float distance) const;
    /// The out-of-fuel test of a dry vehicle at `distance` moving at `speed`: starts the
    /// failure sequence when OutOfFuelFails. Without a track nothing fails.
    void CheckOutOfFuel(float distance, float speed);
    /// Starts the failure sequence on the vehicle's component; once, later calls do nothing.
    void StartLevelFailSequence();
    /// Stops a failure wait still running (the flag stays: the level cannot succeed either).
    void CancelLevelFailSequence();
    /// The end of a won race begins: the braking that brings `speed` to rest over `distance`
    /// (m_endOfRaceDeceleration) and the countdown to the level-complete screen from 0.
    void BeginEndOfRace(float speed, float distance);
    /// The end-of-race countdown: counts `dt` and opens the level-complete screen once the
    /// count exceeds `duration`, once.
    void CountDownToLevelComplete(float dt, float duration);
    /// A dry coast that cannot reach the finish plays faster, so the failed screen comes
    /// `wallSeconds` after running dry instead of after a long roll to a stop: game time runs
    /// up to `maxScale` times faster (the same fixed steps, more of them per frame, so the
    /// outcome is the one a coast at normal speed gives). `coast` is its prediction.
    void SpeedUpDryCoast(const DryCoast& coast, float wallSeconds, float maxScale);
    /// Game time back at its normal rate, if SpeedUpDryCoast changed it.
    void EndDryCoastSpeedUp();
    /// A copy of `prefab` (a UnitHUD template) under the game manager's HUD parent, following
    /// `target` with the label `name`; none when the template has no UnitHUD.
    static UnitHUD* CreateFuelGauge(const engine::Prefab& prefab, engine::Transform* target, const std::string& name);
    /// Takes the fuel gauge (m_unitHUD) off the screen for good.
    void DestroyFuelGauge();
    /// Takes the first container (CargoVolume) below `root` as the one pickups board into.
    void FindCargoContainer(engine::GameObject& root);

    /// The tank, the engine and the speed; the vehicle's content fields read its tuning.
    Drivetrain m_drive;

    bool m_levelFailSequenceHasStarted = false;
    float m_endOfRaceDeceleration = 0.0f;
    float m_endOfRaceSequenceTimer = 0.0f;
    bool m_levelCompleteScreenShown = false;
    bool m_dryCoastJudged = false; // the dry coast's end has been predicted, once per drive
    engine::Ref<UnitHUD> m_unitHUD;

private:
    engine::Coroutine LevelFailSequence();

    engine::CoroutineId m_levelFailSequence;
    bool m_dryCoastSpedUp = false;
    engine::Ref<engine::BoxCollider> m_cargoContainer;
};
