#include "game/vehicles/TruckController.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineContainer.h"
#include "game/flow/CargoBin.h"
#include "game/camera/CameraShake.h"
#include "game/cargo/CargoManager.h"
#include "game/flow/LevelView.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Track.h"
#include "game/ui/UnitHUD.h"

namespace {
// Radius of the landing square when the track has no bin to read one from.
constexpr float FALLBACK_BIN_RADIUS = 2.0f;
} // namespace

void TruckController::Reflect(engine::TypeBuilder<TruckController>& t) {
    t.Base<VehicleController>()
        .Field("m_smokeParticleSystem", &TruckController::m_smokeParticleSystem)
        .Field("m_fuelGaugePrefab", &TruckController::m_fuelGaugePrefab)
        .Field("m_rateOfFuelBurn", &TruckController::m_drive, &Drivetrain::m_rateOfFuelBurn)
        .Range(0.0, 10000.0)
        .Field("m_lowFuelLevel", &TruckController::m_drive, &Drivetrain::m_lowFuelLevel)
        .Range(0.0, 1.0e6)
        .Field("m_stationOffset", &TruckController::m_stationOffset)
        .Field("m_friction", &TruckController::m_drive, &Drivetrain::m_friction)
        .Field("m_minFriction", &TruckController::m_drive, &Drivetrain::m_minFriction)
        .Field("m_gravityMultiplier", &TruckController::m_drive, &Drivetrain::m_gravityMultiplier)
        .Field("m_minAccelerationWhenThrusting", &TruckController::m_drive, &Drivetrain::m_minAccelerationWhenThrusting)
        // 0 takes the upgrade's value (SetPower, SetMaxFuel); a negative tank or an engine of
        // 3e38 would end a level at once or drive it to an infinite distance.
        .Field("m_power", &TruckController::m_drive, &Drivetrain::m_power)
        .Range(0.0, 1000.0)
        .Field("m_maxFuel", &TruckController::m_drive, &Drivetrain::m_maxFuel)
        .Range(0.0, 1.0e6)
        .Field("m_dryCoastSeconds", &TruckController::m_dryCoastSeconds)
        .Range(0.1, 60.0)
        // Beyond a few times the fixed steps per frame a slow machine falls behind.
        .Field("m_maxDryCoastTimeScale", &TruckController::m_maxDryCoastTimeScale)
        .Range(1.0, 10.0);
}

// ---------------------------------------------------------------- lifecycle

void TruckController::Awake() {
    GameplayEvents::GameStarted.Subscribe({this, &TruckController::OnGameStarted});
    GameplayEvents::Paused.Subscribe({this, &TruckController::OnPaused});
}

void TruckController::Start() {
    m_drive.Fill();
    // The truck's root carries the container (the controller sits on a child of it).
    engine::Transform* root = transform()->parent() ? transform()->parent() : transform();
    FindCargoContainer(*root->gameObject());
    m_unitHUD = CreateFuelGauge(m_fuelGaugePrefab, transform(), "name");
    m_startedMoving = false;
}

void TruckController::OnDestroy() {
    EndDryCoastSpeedUp();
    DestroyFuelGauge();
    GameplayEvents::GameStarted.Unsubscribe({this, &TruckController::OnGameStarted});
    GameplayEvents::Paused.Unsubscribe({this, &TruckController::OnPaused});
}

void TruckController::OnGameStarted() {
    m_state = TruckState::DRIVING;
    m_dryCoastJudged = false;
    m_stepsSinceFailure = 0;
}

void TruckController::OnPaused(bool paused) { m_paused = paused; }

// ---------------------------------------------------------------- set-up

void TruckController::SetSpline(engine::SplineContainer* spline) { m_follower.SetSpline(spline); }

void TruckController::SetMaxFuel(float max) {
    if (m_drive.m_maxFuel <= 0.0f) m_drive.m_maxFuel = max;
    m_drive.Fill();
}

void TruckController::SetPower(float power) {
    if (m_drive.m_power <= 0.0f) m_drive.m_power = power;
}

void TruckController::Setup() {
    m_follower.RefreshSpline();
    m_follower.SetDistance(START_DISTANCE);
}

void TruckController::StopTruck() {
    m_drive.SetSpeed(0.0f);
    m_state = TruckState::STOPPED;
    EndDryCoastSpeedUp();
    // The empty-container screen has ended the level: a failure wait still running (the tank
    // ran dry first) must not replace that screen with the failed one.
    CancelLevelFailSequence();
}

UnitHUD* TruckController::FuelRing() const { return m_unitHUD.Get(); }

// ---------------------------------------------------------------- per frame

void TruckController::Update() {
    m_touchingScreen = engine::Input::pointerHeld();
    if (LevelView* gm = LevelView::Instance()) gm->CheckForNearbyPickups(this);
}

void TruckController::FixedUpdate() {
    const float dt = engine::Time::deltaTime();
    if (!m_paused) {
        if (m_state == TruckState::END_OF_RACE)
            DoEndOfRace(dt);
        else if (m_state == TruckState::DRIVING)
            DoDriving(dt);
        m_follower.SetDistance(m_follower.Distance() + m_drive.Speed() * dt);
    }
    // Held on the track in every state, so a waiting or paused truck stays where it is.
    PositionTruckOnSpline();
}

// ---------------------------------------------------------------- driving

void TruckController::DoDriving(float dt) {
    // The failure's wait ends the roll at a fixed step rather than at a frame: a sped-up dry coast
    // has longer frames, and must stop where one at normal speed stops.
    if (m_levelFailSequenceHasStarted && static_cast<float>(++m_stepsSinceFailure) * dt >= FAIL_SEQUENCE_DELAY) {
        OnLevelFailDue();
        return;
    }
    const glm::vec3 f = transform()->forward();
    CheckHardLanding(f, dt);
    const Drivetrain::Stepped step = m_drive.Step(f, engine::Physics::gravity().y, m_touchingScreen, dt);

    if (step.thrust) {
        // Thicker smoke the faster it goes: speed is felt, not only read off the road.
        SetSmokeRate(m_smokeParticleSystem.Get(),
                     THRUST_SMOKE_RATE + SMOKE_PER_SPEED * std::max(0.0f, step.speedBefore));
        if (!m_startedMoving) {
            if (LevelView* gm = LevelView::Instance()) gm->TruckHasStartedMoving();
            m_startedMoving = true;
        }
    } else {
        SetSmokeRate(m_smokeParticleSystem.Get(), 0.0f);
    }

    // Judged on the speed the step began with, as the drive's friction was.
    if (IsOutOfFuel()) {
        if (!m_dryCoastJudged) JudgeDryCoast(step.speedBefore, dt);
        CheckOutOfFuel(m_follower.Distance(), step.speedBefore);
    }
    if (SucceedsAt(m_follower.Distance())) StartLevelSuccessSequence();
}

void TruckController::JudgeDryCoast(float speed, float dt) {
    m_dryCoastJudged = true;
    const Track* track = Track::Existing();
    if (!track || !m_follower.Spline() || m_levelFailSequenceHasStarted) return;
    const float g = engine::Physics::gravity().y;
    float gradient = m_drive.Gradient();
    // The same step as DoDriving without thrust, on the slope the truck will stand on.
    auto step = [&](float distance, float v) {
        const glm::vec3 tangent = m_follower.PoseAtDistance(distance).tangent;
        const float len = glm::length(tangent);
        gradient = Drivetrain::GradientOf(len > 0.0f ? tangent / len : tangent, gradient);
        return m_drive.Coast(v, gradient, g, dt);
    };
    SpeedUpDryCoast(PredictDryCoast(m_follower.Distance(), speed, track->FinishPos(), dt, DRY_COAST_HORIZON, step),
                    m_dryCoastSeconds, m_maxDryCoastTimeScale);
}

void TruckController::OnLevelFailDue() {
    m_drive.SetSpeed(0.0f);
    m_state = TruckState::STOPPED;
}

// ---------------------------------------------------------------- end of race

void TruckController::StartLevelSuccessSequence() {
    EndDryCoastSpeedUp();
    if (LevelView* gm = LevelView::Instance()) {
        gm->CompletedLevel(true);
        gm->AdvanceToNextLevel(true); // the next level index is saved now, with the coins owed
    }
    m_state = TruckState::END_OF_RACE;
    // Braking that would stop the truck over the finish-to-station distance.
    Track* track = Track::Existing();
    BeginEndOfRace(m_drive.Speed(), track ? track->m_endPosition - track->m_stationPosition + m_stationOffset : 0.0f);

    engine::Debug::Log("SendLevelCompleteEvent");
    GameplayEvents::SendLevelCompleteEvent();
    GameplayEvents::SendCrossedFinishLineEvent();
    StartCoroutine(DeliverCargo());
}

engine::Coroutine TruckController::DeliverCargo() {
    co_await engine::WaitForSeconds(DELIVERY_DELAY);
    glm::vec3 binPosition(0.0f);
    float radius = FALLBACK_BIN_RADIUS;
    Track* track = Track::Existing();
    if (CargoBin* bin = track ? track->CargoBin() : nullptr) {
        binPosition = bin->transform()->position();
        radius = bin->Radius();
    } else if (track) {
        // A level without a station has no bin; the cargo lands on the track where the station
        // would stand, so the delivery still completes and the level can end.
        if (engine::SplineContainer* spline = m_follower.Spline())
            binPosition = m_follower.PoseAtDistance(spline->Length() - track->m_stationPosition).position;
    }
    if (CargoManager* cargo = CargoManager::Instance()) cargo->CargosJumpIntoBin(binPosition, radius);
}

void TruckController::DoEndOfRace(float dt) {
    SetSmokeRate(m_smokeParticleSystem.Get(), 0.0f);
    // The deceleration is applied twice over: the truck comes to rest after about half the
    // finish-to-station distance.
    const float speed = m_drive.Speed() + 2.0f * m_endOfRaceDeceleration * dt;
    m_drive.SetSpeed(speed > 0.0f ? speed : 0.0f);

    CargoManager* cargo = CargoManager::Instance();
    // The countdown to the screen starts only once the delivery is complete.
    if (!cargo || !cargo->ItemDeliveryIsComplete()) return;
    // The delivery decides the level's stars (the game manager takes them once).
    if (LevelView* gm = LevelView::Existing()) gm->CargoDelivered();
    CountDownToLevelComplete(dt, END_OF_RACE_SEQUENCE_DURATION);
}

void TruckController::CheckHardLanding(const glm::vec3& forward, float dt) {
    // The body's vertical speed along the track; its sharp rise at the bottom of a dip is the
    // jolt a player feels as a landing.
    const float vy = m_drive.Speed() * forward.y;
    if (m_hasLastVerticalSpeed && dt > 0.0f) {
        const float up = (vy - m_lastVerticalSpeed) / dt;
        // Trauma builds over the steps the jolt lasts, more for a harder one.
        if (up > HARD_LANDING_ACCELERATION)
            CameraShake::Kick(HARD_LANDING_SHAKE_PER_SECOND * dt *
                              std::min(1.0f, (up - HARD_LANDING_ACCELERATION) / HARD_LANDING_FULL));
    }
    m_lastVerticalSpeed = vy;
    m_hasLastVerticalSpeed = true;
}
