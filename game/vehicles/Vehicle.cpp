/*
 * Carries a level from running dry or passing the finish to its end screen. A dry vehicle is
 * tested by CheckOutOfFuel, whose failure starts a coroutine that waits, restores game time and
 * opens the failed screen. m_levelFailSequenceHasStarted is shared by both outcomes, so a failure
 * once begun shuts out SucceedsAt. BeginEndOfRace must run before CountDownToLevelComplete,
 * because it resets the timer and flag the countdown uses.
 */
#include "game/vehicles/Vehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Prefab.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/cargo/CargoVolume.h"
#include "game/flow/LevelView.h"
#include "game/flow/Track.h"
#include "game/ui/UnitHUD.h"

float Vehicle::FuelTankLevel() const {
    const float max = MaxFuel();
    return max > 0.0f ? Fuel() / max : 0.0f;
}

// A standstill or backward roll fails at any distance, which also keeps the division below from
// seeing zero. At 300 units out, a speed of 25 means 12 s and fails, while 40 means 7.5 s and does
// not.
bool Vehicle::OutOfFuelFails(float distanceToFinish, float speed) {
    if (speed <= 0.0f) return true;
    return distanceToFinish > OUT_OF_FUEL_NEAR_DISTANCE && distanceToFinish / speed > OUT_OF_FUEL_TIME_LIMIT;
}

// From v² = 2·a·d: a speed of 20 over a distance of 50 gives 400 / -100 = -4.
float Vehicle::StoppingDeceleration(float speed, float distance) {
    return distance > 0.0f ? (speed * speed) / (distance * -2.0f) : -engine::Mathf::POSITIVE_INFINITY;
}

void Vehicle::SetSmokeRate(engine::ParticleSystem* smoke, float rate) {
    if (smoke) smoke->emission().rateOverTime = rate;
}

Vehicle::DryCoast Vehicle::PredictDryCoast(float distance, float speed, float finish, float dt, float maxSeconds,
                                           const std::function<float(float, float)>& step) {
    DryCoast coast;
    // The negated test also rejects a NaN step; the result then says no finish and 0 seconds.
    if (!(dt > 0.0f)) return coast;
    const int steps = static_cast<int>(maxSeconds / dt);
    for (int i = 0; i < steps; ++i) {
        if (OutOfFuelFails(finish - distance, speed)) {
            coast.secondsToFailure = static_cast<float>(i) * dt;
            return coast;
        }
        // The finish test below still sees the distance from before this step's move, so the order
        // must match the real drive step or the prediction drifts from it.
        speed = step(distance, speed);
        if (distance > finish) {
            coast.reachesFinish = true;
            return coast;
        }
        distance += speed * dt;
    }
    coast.secondsToFailure = maxSeconds;
    return coast;
}

void Vehicle::SpeedUpDryCoast(const DryCoast& coast, float wallSeconds, float maxScale) {
    if (coast.reachesFinish || !(wallSeconds > 0.0f) || !(maxScale > 1.0f)) return;
    // The fail delay is added because the faster rate lasts until LevelFailSequence has waited it
    // out. With 10 s to failure and wallSeconds 4, (10 + 2) / 4 gives a scale of 3, if maxScale
    // allows it.
    const float scale = std::clamp((coast.secondsToFailure + FAIL_SEQUENCE_DELAY) / wallSeconds, 1.0f, maxScale);
    if (scale <= 1.0f) return;
    engine::Time::SetTimeScale(scale);
    m_dryCoastSpedUp = true;
}

void Vehicle::AddFuel(float amount) {
    if (!(amount > 0.0f)) return; // NaN too
    m_drive.SetFuel(std::min(m_drive.Fuel() + amount, MaxFuel()));
    // Fuel again: a dry coast sped up towards its failure drives on at the normal rate, and the
    // next time the tank runs dry its coast is judged anew.
    EndDryCoastSpeedUp();
    m_dryCoastJudged = false;
}

void Vehicle::EndDryCoastSpeedUp() {
    // Leaves the global time scale untouched unless this vehicle changed it.
    if (!m_dryCoastSpedUp) return;
    engine::Time::SetTimeScale(1.0f);
    m_dryCoastSpedUp = false;
}

bool Vehicle::SucceedsAt(float distance) const {
    const Track* track = Track::Existing();
    return track && distance > track->FinishPos() && !m_levelFailSequenceHasStarted;
}

void Vehicle::CheckOutOfFuel(float distance, float speed) {
    if (m_levelFailSequenceHasStarted) return;
    const Track* track = Track::Existing();
    if (!track) return;
    if (OutOfFuelFails(track->FinishPos() - distance, speed)) StartLevelFailSequence();
}

void Vehicle::StartLevelFailSequence() {
    if (m_levelFailSequenceHasStarted) return;
    m_levelFailSequenceHasStarted = true;
    m_levelFailSequence = VehicleComponent().StartCoroutine(LevelFailSequence());
}

void Vehicle::CancelLevelFailSequence() {
    if (m_levelFailSequence) VehicleComponent().StopCoroutine(m_levelFailSequence);
    m_levelFailSequence = {};
}

engine::Coroutine Vehicle::LevelFailSequence() {
    // The vehicle rolls on meanwhile, and can no longer succeed.
    co_await engine::WaitForSeconds(FAIL_SEQUENCE_DELAY);
    // The wait is over, so the handle is cleared before the hooks run; a cancel from inside them
    // then finds nothing to stop.
    m_levelFailSequence = {};
    OnLevelFailDue();
    EndDryCoastSpeedUp();
    if (LevelView* gm = LevelView::Existing()) gm->ShowLevelCompleteScreen(LevelOutcome::LEVEL_FAIL);
    OnLevelFailShown();
}

void Vehicle::BeginEndOfRace(float speed, float distance) {
    m_endOfRaceDeceleration = StoppingDeceleration(speed, distance);
    m_endOfRaceSequenceTimer = 0.0f;
    m_levelCompleteScreenShown = false;
}

void Vehicle::CountDownToLevelComplete(float dt, float duration) {
    m_endOfRaceSequenceTimer += dt;
    if (m_endOfRaceSequenceTimer > duration && !m_levelCompleteScreenShown) {
        if (LevelView* gm = LevelView::Existing()) gm->ShowLevelCompleteScreen(LevelOutcome::LEVEL_COMPLETE);
        // Set even when there is no LevelView, so the screen is tried only once.
        m_levelCompleteScreenShown = true;
    }
}

UnitHUD* Vehicle::CreateFuelGauge(const engine::Prefab& prefab, engine::Transform* target, const std::string& name) {
    // Checked on the template first, so no copy is made that would lack a UnitHUD.
    if (!prefab || !prefab.GetComponent<UnitHUD>()) return nullptr;
    LevelView* gm = LevelView::Existing();
    engine::Transform* parent = gm ? gm->UnitHUDParent() : nullptr;
    UnitHUD* gauge = engine::Instantiate<UnitHUD>(prefab, parent);
    if (gauge) gauge->Init(target, name, true);
    return gauge;
}

void Vehicle::DestroyFuelGauge() {
    if (UnitHUD* gauge = m_unitHUD.Get()) engine::Destroy(gauge->gameObject());
    m_unitHUD.Reset();
}

engine::BoxCollider* Vehicle::CargoContainer() const { return m_cargoContainer.Get(); }

void Vehicle::FindCargoContainer(engine::GameObject& root) {
    CargoVolume* volume = root.GetComponentInChildren<CargoVolume>();
    m_cargoContainer = volume ? volume->GetComponent<engine::BoxCollider>() : nullptr;
}
