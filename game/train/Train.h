#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/runtime/Coroutine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/train/TrainCar.h"
#include "game/vehicles/TrackFollower.h"
#include "game/vehicles/Vehicle.h"
#include "savedata/SaveStore.h"

namespace engine {
class GameObject;
class ParticleSystem;
class SplineContainer;
class Transform;
} // namespace engine
class UnitHUD;

/// A train of cars (TrainCar) on the level's track spline, driven by holding the screen. Each
/// frame, after all updates, it works out the speed along the track from engine power, gravity
/// on the gradient and friction, burns fuel while driven, measures the centripetal acceleration
/// in curves (sparks, tilt and, when a curve is taken too fast for too long while driving,
/// derailment), chuffs a light haptic at a rate that grows with speed, and runs the end of the
/// level: a braked stop at the station, or the failed screen when the fuel runs out far from
/// the finish or the train derails. On the first level it drives the tutorial prompts.
///
/// The cars move along the spline by their own spline controllers, fed with this speed; the
/// train keeps their spacing. Its owner (TrainLevel) calls SetSpline, SetMaxFuel, SetPower and
/// Setup before the train first runs. The template must give it at least two cars.
///
/// The rules it shares with the truck (the fuel queries, the out-of-fuel test, the failure
/// sequence, the end of a level, the fuel gauge) are Vehicle's, and it drives by the same
/// Drivetrain step. A CargoVolume below it (a wagon's) is where a level's pickups board.
///
/// Units: distances along the track in world units, speeds in units per second, accelerations
/// in units per second squared, angles in degrees, fuel in tank units.
class Train : public engine::Component, public Vehicle {
public:
    enum class TrainState {
        WAITING_AT_START = 0,
        DRIVING = 1,
        FALLEN_OFF = 2,
        END_OF_RACE = 3,
    };

    /// Seconds from passing the finish to the level-complete screen.
    static constexpr float END_OF_RACE_SEQUENCE_DURATION = 3.0f;
    /// Preference written (int 1) when the tutorial ends; nothing reads it.
    static constexpr const char* TUTORIAL_SHOWN_KEY = "tutorialShown";
    static constexpr VTCore::SaveData::SaveKey<int> TUTORIAL_SHOWN{TUTORIAL_SHOWN_KEY, 0,
                                                                   VTCore::SaveData::SavePlace::Prefs};
    /// Camera-shake trauma of a derailment.
    static constexpr float DERAIL_SHAKE = 0.8f;
    /// Tank size when the template gives none.
    static constexpr float DEFAULT_MAX_FUEL = 100.0f;
    /// Android devices with at most this much memory (MB) skip the chuff haptics.
    static constexpr int LOW_MEMORY_MB = 3072;
    /// Distances are floats: a drift of exactly Limit counts even when rounding leaves it a
    /// hair under (24 - 12.8 - 11 comes out at 0.19999981).
    static constexpr float LIMIT_TOLERANCE = 1e-4f;

    static void Reflect(engine::TypeBuilder<Train>& t);

    Train();
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- Set-up (the owner) ---
    void SetSpline(engine::SplineContainer* spline);
    void SetMaxFuel(float maxFuel);
    /// Also reads the danger band for that power from m_powerToMaxWarning.
    void SetPower(float power);
    /// Adds the carriage, gathers the cars and puts them nose to tail behind Position. Once
    /// until the component is disabled.
    void Setup();
    /// A copy of m_fuelGaugePrefab under the game manager's HUD parent, following `target`.
    UnitHUD* AddFuelGaugeUnitHUD(engine::Transform* target, const std::string& name);

    // --- Queries (the fuel and speed ones: Vehicle's) ---
    /// Once it has left the start, finished or derailed too (IsDriving is the driving state).
    bool IsMoving() const { return m_state != TrainState::WAITING_AT_START; }
    bool HasFallenOff() const { return m_state == TrainState::FALLEN_OFF; }
    bool HasFinished() const override { return m_state == TrainState::END_OF_RACE; }
    bool IsDriving() const override { return m_state == TrainState::DRIVING && !m_stopped; }
    /// The front car's distance along the track.
    float DistanceTravelled() const;
    float DistanceAlongTrack() const override { return DistanceTravelled(); }
    /// Halts the train where it is for good (no more driving steps) and ends a running tutorial.
    void Stop() override;
    float CentripetalAcceleration() const { return m_smoothedCentripetalAcceleration; }
    /// 0..1; 0 unless the screen is held. Re-reads the danger band from the power curve.
    float DegreeOfDanger();
    float TrackCurvature() const { return m_curvature; }
    float TrackGradient() const { return m_drive.Gradient(); }
    TrainCar* GetCar(int n) const;
    int CarCount() const { return static_cast<int>(m_cars.size()); }
    /// Height of the track at `offset` behind the front car (not before the spline's start).
    float GetHeightOfTrackAtOffset(float offset);

    /// Derails the whole train: every car leaves the track at the current speed, and the
    /// failed screen follows. Once; later calls do nothing.
    void FallOff();

    // --- Reads for the owner, camera and tests ---
    TrainState State() const { return m_state; }
    bool IsSetup() const { return isSetup; }
    bool TouchingScreen() const { return m_touchingScreen; }
    float RawCentripetalAcceleration() const { return m_centripetalAcceleration; }
    TrainCar::Side CentripetalSide() const { return m_centripetalSide; }
    float MinWarningAcceleration() const { return m_minWarningAcceleration; }
    float MaxWarningAcceleration() const { return m_maxWarningAcceleration; }
    float TiltAngle() const { return m_smoothedTiltAngle; }
    /// Times the train ran into full danger (the derailment warning) in this level.
    int WarningCount() const { return m_warningCount; }
    engine::SplineContainer* TrackSpline() const;
    UnitHUD* FuelGauge() const;

    // Template data the cars read (public, as the content names them).
    /// Distance along the track of the front of the train at the start; no rolling back past it.
    float Position = 0.0f;
    /// Length of one car.
    float CarSize = 10.0f;
    /// Distance between the two axles of a car.
    float AxisDistance = 8.0f;
    /// Gap between two cars.
    float CarGap = 1.0f;
    /// Tolerance before a car's or an axle's distance is corrected.
    float Limit = 0.2f;

    /// The smoothing both the centripetal acceleration and the tilt use: a smooth-damp whose
    /// velocity starts at zero on every call, i.e. a first-order filter that always lands
    /// between `current` and `target`.
    static float Smooth(float current, float target, float smoothTime, float dt);

protected:
    engine::Component& VehicleComponent() override { return *this; }
    void OnLevelFailShown() override;

private:
    friend struct TrainTestAccess;

    void OnGameStarted();
    void PositionCarriages();
    /// Asks the game manager to start the boarding of the level's pickups this train reaches.
    void BoardPickups();
    void DoDriving(float dt);
    void DoCentripetal(float dt);
    void DoWarnings(float dt);
    void DoTilt(float dt);
    void DoChuffing(float dt);
    void DoEndOfRace(float dt);
    void StartLevelSuccessSequence();
    glm::vec3 FrontForward() const;
    bool Held() const;
    /// Ends a running tutorial and clears its prompts (a failed level leaves none up).
    void StopTutorial();
    engine::Coroutine TutorialSequence();

    // Template data (the drive's tuning is m_drive's, read under the train's field names).
    /// The track (m_trackSpline in content).
    TrackFollower m_follower;
    engine::Ref<engine::ParticleSystem> m_smokeParticleSystem;
    engine::Prefab m_fuelGaugePrefab;
    float m_minSkiddingAcceleration = 15.0f;
    float m_maxSkiddingAcceleration = 40.0f;
    float m_minAccTimeBeforeFallOff = 0.8f;
    float m_centripetalForceDamper = 0.1f;
    engine::Prefab m_trainCarriagePrefab;
    engine::AnimationCurve m_powerToMaxWarning;
    float m_warningRange = 0.4f;
    float maxCurvature = 0.5f;
    float m_stationOffset = 10.0f;
    float m_tiltDamper = 0.08f;
    float m_minCentripetalAccForTilt = 30.0f;
    float m_maxTiltAngle = 25.0f;
    float m_tiltFactor = 0.3f;
    float m_minChuffRate = 2.0f;
    float m_maxChuffRate = 4.0f;
    float m_maxChuffRateSpeed = 20.0f;
    engine::Ref<engine::GameObject> m_debugObj;
    float m_endOfTutorialArea1 = 90.0f;
    float m_startOfTutorialArea2 = 300.0f;
    float m_endOfTutorialArea2 = 550.0f;

    // Run state (the fuel, speed and gradient are m_drive's).
    bool isSetup = false;
    std::vector<engine::Ref<TrainCar>> m_cars;
    int m_numCarriages = 0;
    TrainState m_state = TrainState::WAITING_AT_START;
    bool m_touchingScreen = false;
    glm::vec3 m_lastForward{0.0f, 0.0f, 1.0f};
    float m_curvature = 0.0f;
    float m_centripetalAcceleration = 0.0f;
    float m_smoothedCentripetalAcceleration = 0.0f;
    TrainCar::Side m_centripetalSide = TrainCar::Side::LEFT;
    float m_minWarningAcceleration = 30.0f;
    float m_maxWarningAcceleration = 50.0f;
    float m_touchWarnTime = 0.0f;
    int m_warningCount = 0;
    float m_smoothedTiltAngle = 0.0f;
    float m_chuffTimer = 0.0f;
    // m_endOfRaceDeceleration, m_endOfRaceSequenceTimer, m_levelCompleteScreenShown,
    // m_levelFailSequenceHasStarted and m_unitHUD are Vehicle's.
    bool m_levelFailedScreenShown = false;
    bool m_stopped = false;
    engine::CoroutineId m_tutorial{};
};
