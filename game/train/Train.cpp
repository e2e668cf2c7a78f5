/*
 * Runs a train along a spline. Each frame LateUpdate spaces the cars and samples the held input;
 * while driving it then steps the speed, measures the curve, and turns the result into warnings,
 * tilt and haptics. That order matters, because the later steps read the speed and centripetal
 * acceleration the earlier ones have just stored. m_state and m_stopped choose between driving,
 * braking after the finish and doing neither. Setup has to gather the cars before Start looks for
 * the second one, and the game-started event then begins the driving. The tutorial coroutine runs
 * alongside, watching only distance, fuel and input.
 */
#include "game/train/Train.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Instantiate.h"
#include "engine/input/Input.h"
#include "engine/math/SmoothDamp.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "game/camera/CameraShake.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineContainer.h"
#include "engine/spline/SplineController.h"
#include "game/flow/LevelView.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Track.h"
#include "game/ui/UnitHUD.h"
#include "savedata/Vantor.h"
#include "savedata/SaveStore.h"

using Haptic = VTCore::IHapticsManager::HapticType;

// The strings are the keys of the template data, so a C++ member can be renamed freely, but
// changing its string needs the content changed with it.
void Train::Reflect(engine::TypeBuilder<Train>& t) {
    t.Field("m_trackSpline", &Train::m_follower, &TrackFollower::m_spline)
        .Field("m_smokeParticleSystem", &Train::m_smokeParticleSystem)
        .Field("m_fuelGaugePrefab", &Train::m_fuelGaugePrefab)
        .Field("Position", &Train::Position)
        .Field("CarSize", &Train::CarSize)
        .Field("AxisDistance", &Train::AxisDistance)
        .Field("CarGap", &Train::CarGap)
        .Field("Limit", &Train::Limit)
        .Field("m_friction", &Train::m_drive, &Drivetrain::m_friction)
        .Field("m_minFriction", &Train::m_drive, &Drivetrain::m_minFriction)
        .Field("m_gravityMultiplier", &Train::m_drive, &Drivetrain::m_gravityMultiplier)
        .Field("m_minAccelerationWhenThrusting", &Train::m_drive, &Drivetrain::m_minAccelerationWhenThrusting)
        .Field("m_rateOfFuelBurn", &Train::m_drive, &Drivetrain::m_rateOfFuelBurn)
        .Range(0.0, 10000.0)
        .Field("m_minSkiddingAcceleration", &Train::m_minSkiddingAcceleration)
        .Field("m_maxSkiddingAcceleration", &Train::m_maxSkiddingAcceleration)
        .Field("m_minAccTimeBeforeFallOff", &Train::m_minAccTimeBeforeFallOff)
        .Field("m_centripetalForceDamper", &Train::m_centripetalForceDamper)
        .Field("m_trainCarriagePrefab", &Train::m_trainCarriagePrefab)
        .Field("m_powerToMaxWarning", &Train::m_powerToMaxWarning)
        .Field("m_warningRange", &Train::m_warningRange)
        .Field("maxCurvature", &Train::maxCurvature)
        .Field("m_lowFuelLevel", &Train::m_drive, &Drivetrain::m_lowFuelLevel)
        .Field("m_stationOffset", &Train::m_stationOffset)
        .Field("m_tiltDamper", &Train::m_tiltDamper)
        .Field("m_minCentripetalAccForTilt", &Train::m_minCentripetalAccForTilt)
        .Field("m_maxTiltAngle", &Train::m_maxTiltAngle)
        .Field("m_tiltFactor", &Train::m_tiltFactor)
        .Field("m_minChuffRate", &Train::m_minChuffRate)
        .Field("m_maxChuffRate", &Train::m_maxChuffRate)
        .Field("m_maxChuffRateSpeed", &Train::m_maxChuffRateSpeed)
        .Field("m_debugObj", &Train::m_debugObj)
        .Field("m_endOfTutorialArea1", &Train::m_endOfTutorialArea1)
        .Field("m_startOfTutorialArea2", &Train::m_startOfTutorialArea2)
        .Field("m_endOfTutorialArea2", &Train::m_endOfTutorialArea2)
        .Field("m_maxFuel", &Train::m_drive, &Drivetrain::m_maxFuel)
        .Range(0.0, 1.0e6)
        .Field("m_power", &Train::m_drive, &Drivetrain::m_power)
        .Range(0.0, 1000.0);
}

float Train::Smooth(float current, float target, float smoothTime, float dt) {
    float velocity = 0.0f; // zero on every call: a first-order filter, never overshooting
    // The velocity written back is dropped, so a caller has to keep nothing between frames except
    // the smoothed value itself.
    return engine::SmoothDamp(current, target, velocity, smoothTime, dt);
}

// ---------------------------------------------------------------- lifecycle

Train::Train() { m_drive.m_maxFuel = DEFAULT_MAX_FUEL; }

// OnDestroy unsubscribes with the same object and method pair; the two must stay matched, or the
// event would go on calling a destroyed train.
void Train::Awake() { GameplayEvents::GameStarted.Subscribe({this, &Train::OnGameStarted}); }

void Train::Start() {
    m_levelFailSequenceHasStarted = false;
    m_drive.Fill();
    // Seeds the previous heading with the real one. Left at the default +Z, it would make the
    // first DoCentripetal measure a turn that never happened.
    m_lastForward = FrontForward();
    // The gauge follows the second car, which is why the train needs two; with fewer, an error is
    // logged and no gauge is made here.
    if (TrainCar* second = GetCar(1)) {
        m_unitHUD = AddFuelGaugeUnitHUD(second->BodyTransform(), "name");
    } else {
        engine::Debug::LogError("Train '" + gameObject()->name() + "' needs at least two cars (has " +
                                std::to_string(m_cars.size()) + ")");
    }
    m_touchWarnTime = 0.0f;
}

void Train::OnDisable() { isSetup = false; }

void Train::OnDestroy() {
    DestroyFuelGauge();
    GameplayEvents::GameStarted.Unsubscribe({this, &Train::OnGameStarted});
}

void Train::OnGameStarted() {
    m_state = TrainState::DRIVING;
    LevelView* gm = LevelView::Existing();
    // The tutorial runs on the first train level the player meets: between truck levels that
    // is the train's own first level, in a train-only game its level 0.
    const bool firstTrainLevel =
        gm && (gm->IsPlayingTrainLevel() ? gm->TrainLevelNum() == 0 : gm->CurrentLevelNum() == 0);
    if (firstTrainLevel) {
        // A second start must not run two tutorials side by side.
        if (m_tutorial) StopCoroutine(m_tutorial);
        // The id is kept so that StopTutorial can end the sequence early; a sequence that reaches
        // its end empties the id itself.
        m_tutorial = StartCoroutine(TutorialSequence());
    }
}

// ---------------------------------------------------------------- set-up

void Train::SetSpline(engine::SplineContainer* spline) { m_follower.SetSpline(spline); }

// Sets the capacity and fills the tank to it, so a call during a run also refuels the train.
void Train::SetMaxFuel(float maxFuel) {
    m_drive.m_maxFuel = maxFuel;
    m_drive.SetFuel(maxFuel);
}

void Train::SetPower(float power) {
    m_drive.m_power = power;
    // An empty curve gives no band: the stored one stays.
    if (m_powerToMaxWarning.Keys().empty()) return;
    m_maxWarningAcceleration = m_powerToMaxWarning.Evaluate(power);
    // With a curve value of 50 and m_warningRange at 0.4, the band runs from 50 * 0.6 = 30 up to
    // 50.
    m_minWarningAcceleration = m_maxWarningAcceleration * (1.0f - m_warningRange);
}

void Train::Setup() {
    if (isSetup) return;
    m_numCarriages = 1;
    m_follower.RefreshSpline();

    for (int i = 0; i < m_numCarriages; ++i)
        if (m_trainCarriagePrefab) engine::Instantiate(m_trainCarriagePrefab, transform());

    // Gathered after the carriage is instantiated under this transform, so that the new car is
    // among the children found.
    m_cars.clear();
    for (TrainCar* car : gameObject()->GetComponentsInChildren<TrainCar>(true)) m_cars.emplace_back(car);

    // Position is the train's nose, while a car's own position is its middle, hence the half
    // length. With Position 100, CarSize 10 and CarGap 1 the cars go to 95, 84, 73 and so on.
    float p = Position - CarSize * 0.5f;
    for (size_t n = 0; n < m_cars.size(); ++n) {
        TrainCar* car = m_cars[n].Get();
        // Comes before SetPosition because it gives the controllers the spline on which they are
        // then placed.
        car->setup(static_cast<int>(n));
        if (car->HasControllers()) car->SetPosition(p);
        // Moves on even past a car without controllers, which therefore still takes up its slot in
        // the line.
        p -= CarSize + CarGap;
    }
    FindCargoContainer(*gameObject());
    isSetup = true;
}

UnitHUD* Train::AddFuelGaugeUnitHUD(engine::Transform* target, const std::string& name) {
    return CreateFuelGauge(m_fuelGaugePrefab, target, name);
}

// ---------------------------------------------------------------- queries

float Train::DistanceTravelled() const {
    TrainCar* front = GetCar(0);
    return front ? front->Position() : 0.0f;
}

TrainCar* Train::GetCar(int n) const {
    // An index outside the list gives null, so callers can ask for car 0 of an empty train and
    // need only test the result.
    if (n < 0 || n >= static_cast<int>(m_cars.size())) return nullptr;
    return m_cars[static_cast<size_t>(n)].Get();
}

engine::SplineContainer* Train::TrackSpline() const { return m_follower.Spline(); }
UnitHUD* Train::FuelGauge() const { return m_unitHUD.Get(); }

float Train::DegreeOfDanger() {
    if (!m_touchingScreen) return 0.0f;
    // Read again on each call while the screen is held, so the band follows m_power even when it
    // was changed without SetPower.
    if (!m_powerToMaxWarning.Keys().empty()) {
        m_maxWarningAcceleration = m_powerToMaxWarning.Evaluate(m_drive.m_power);
        m_minWarningAcceleration = m_maxWarningAcceleration * (1.0f - m_warningRange);
    }
    const float band = m_maxWarningAcceleration - m_minWarningAcceleration;
    // No band (range 0): danger is all or nothing at the maximum.
    if (!(band > 0.0f)) return m_centripetalAcceleration >= m_maxWarningAcceleration ? 1.0f : 0.0f;
    // Uses the raw acceleration, not the smoothed one. In a band of 30 to 50, a value of 40 gives
    // 0.5, and 30 or less gives 0.
    return std::clamp((m_centripetalAcceleration - m_minWarningAcceleration) / band, 0.0f, 1.0f);
}

float Train::GetHeightOfTrackAtOffset(float offset) {
    if (!m_follower.Spline()) return 0.0f;
    const glm::vec3 p = m_follower.PointAtDistance(std::max(DistanceTravelled() - offset, 0.0f));
    // A side effect of the query: the marker object, when one is set, moves to the last point
    // asked for.
    if (engine::GameObject* marker = m_debugObj.Get()) marker->transform()->SetPosition(p);
    return p.y;
}

glm::vec3 Train::FrontForward() const {
    TrainCar* front = GetCar(0);
    engine::Transform* body = front ? front->BodyTransform() : nullptr;
    // The +Z fallback equals the default of m_lastForward, so a train without a front car measures
    // no turn.
    return body ? body->forward() : glm::vec3(0.0f, 0.0f, 1.0f);
}

bool Train::Held() const { return engine::Input::pointerHeld(); }

// ---------------------------------------------------------------- per frame

void Train::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    // Runs in every state, before the input and the speed are looked at.
    PositionCarriages();
    BoardPickups();
    // Sampled once, so that all driving steps of this frame agree on whether the screen is held.
    m_touchingScreen = Held();
    // A stopped train (Stop) takes no more steps: the cars only keep in line where they are.
    if (IsDriving()) {
        // This step can itself reach the finish and change m_state. The steps after it still run
        // for this frame, and the other branch takes over on the next.
        DoDriving(dt);
        DoCentripetal(dt);
        DoWarnings(dt);
        DoTilt(dt);
        DoChuffing(dt);
        return;
    }
    // DoWarnings no longer runs here, so without this the sparks would stay at the last level it
    // set.
    if (TrainCar* front = GetCar(0)) front->ShowSkiddingEffects(TrainCar::Side::BOTH, 0.0f);
    if (m_state == TrainState::END_OF_RACE && !m_stopped) {
        DoEndOfRace(dt);
        // DoCentripetal is not run in this state, so the tilt works from the last acceleration
        // measured while driving. Letting go of the screen drops the danger to 0 and eases the
        // cars upright.
        DoTilt(dt);
    }
}

void Train::PositionCarriages() {
    if (m_cars.size() < 2) return;
    TrainCar* first = GetCar(0);
    TrainCar* last = GetCar(static_cast<int>(m_cars.size()) - 1);
    engine::SplineController* front = first ? first->FrontAxisController() : nullptr;
    engine::SplineController* back = last ? last->BackAxisController() : nullptr;
    // Distances can be compared only along one spline, so ends that are on different ones leave
    // the spacing alone.
    if (!front || !back || !front->Spline() || front->Spline() != back->Spline()) return;
    // Only a train lying front to back along the spline is corrected; the negated form also turns
    // away a NaN.
    if (!(front->RelativePosition() > back->RelativePosition())) return;
    const float spacing = CarSize + CarGap;
    // Front to back in one pass: a corrected car is the reference for the next.
    for (size_t i = 0; i + 1 < m_cars.size(); ++i) {
        TrainCar* a = m_cars[i].Get();
        TrainCar* b = m_cars[i + 1].Get();
        if (!a || !b) continue;
        // Positive when b lags behind. With spacing 11, a at 50 and b at 38.5, e is 0.5, so b
        // moves up to 39; at 38.9 the drift of 0.1 is under the default Limit and is left.
        const float e = a->Position() - b->Position() - spacing;
        if (std::fabs(e) >= Limit - LIMIT_TOLERANCE) b->SetPosition(b->Position() + e);
    }
}

void Train::DoDriving(float dt) {
    const Drivetrain::Stepped step = m_drive.Step(FrontForward(), engine::Physics::gravity().y, m_touchingScreen, dt);
    SetSmokeRate(m_smokeParticleSystem.Get(), step.thrust ? THRUST_SMOKE_RATE : 0.0f);

    const float x0 = DistanceTravelled();
    // Judged on the speed the step began with, as the drive's friction was.
    if (IsOutOfFuel()) CheckOutOfFuel(x0, step.speedBefore);

    // Success leaves the driving state, so this test is not reached again on later frames.
    if (SucceedsAt(x0)) StartLevelSuccessSequence();
    // x0 is the middle of the front car: with Position 100 and CarSize 10 it starts at 95, and
    // backward speed is cancelled until it reaches 100.
    if (Position > x0 && m_drive.Speed() < 0.0f) m_drive.SetSpeed(0.0f); // no rolling back behind the start
    // Placed last so that it overrides the speed the drive has just worked out, even with the
    // screen held.
    if (m_levelFailedScreenShown) m_drive.SetSpeed(0.0f);
}

void Train::BoardPickups() {
    // Only while it is the level's vehicle: the next level loads before this one unloads, and
    // its pickups are not this train's to board.
    LevelView* gm = LevelView::Existing();
    if (gm && gm->GetVehicle() == this) gm->CheckForNearbyPickups(this);
}

void Train::DoCentripetal(float dt) {
    // The heading change is divided by dt below, so a paused frame must not get there.
    if (!(dt > 0.0f)) return;
    glm::vec3 h = FrontForward();
    // Flattened so that a change of gradient does not count as turning.
    h.y = 0.0f;
    const float len = glm::length(h);
    if (len < 1e-6f) return; // pointing straight up or down: no heading this frame
    h /= len;
    const glm::vec3 d = h - m_lastForward;
    // For small angles this is the turn rate in radians per second, and times speed it gives the
    // centripetal acceleration. A turn of 0.01 in 0.02 s is 0.5; at speed 20 that makes 10.
    glm::vec3 w = d / dt;
    m_curvature = glm::length(w);
    // Keeps a sudden kink in the heading from producing a huge acceleration: with a cap of 0.5 and
    // speed 60 it cannot exceed 30.
    if (m_curvature > maxCurvature) {
        w *= maxCurvature / m_curvature;
        m_curvature = maxCurvature;
    }
    m_centripetalAcceleration = glm::length(w * m_drive.Speed());
    m_lastForward = h;
    // With h along +Z and the heading swinging towards +X, the y of the cross product is -d.x,
    // which is negative, so the side is LEFT. A straight stretch gives 0 and counts as RIGHT.
    m_centripetalSide = glm::cross(d, h).y < 0.0f ? TrainCar::Side::LEFT : TrainCar::Side::RIGHT;
    m_smoothedCentripetalAcceleration =
        Smooth(m_smoothedCentripetalAcceleration, m_centripetalAcceleration, m_centripetalForceDamper, dt);
}

void Train::DoWarnings(float dt) {
    float s = 0.0f;
    if (m_centripetalAcceleration > m_minSkiddingAcceleration) {
        const float span = m_maxSkiddingAcceleration - m_minSkiddingAcceleration;
        // With limits of 15 and 40, an acceleration of 25 gives 10 / 25 = 0.4. Equal limits would
        // divide by zero, so anything above them is full skidding.
        s = span > 0.0f ? std::min((m_centripetalAcceleration - m_minSkiddingAcceleration) / span, 1.0f) : 1.0f;
    }
    if (TrainCar* front = GetCar(0)) front->ShowSkiddingEffects(m_centripetalSide, s);

    if (DegreeOfDanger() >= 1.0f) {
        // Each stretch in full danger is one warning, counted as it begins.
        if (m_touchWarnTime <= 0.0f) ++m_warningCount;
        m_touchWarnTime += dt;
    } else {
        // Danger is 0 whenever the screen is released, so letting go for a single frame starts the
        // count again.
        m_touchWarnTime = 0.0f;
    }
    // Two conditions guard against a brief spike: the smoothed acceleration must be over the
    // maximum, and full danger must have lasted. At 0.02 s a frame, a limit of 0.8 s takes about
    // 40 frames.
    if (m_smoothedCentripetalAcceleration > m_maxWarningAcceleration && m_touchWarnTime > m_minAccTimeBeforeFallOff)
        FallOff();
}

void Train::DoTilt(float dt) {
    float target = 0.0f;
    if (DegreeOfDanger() >= 0.5f && m_centripetalAcceleration > m_minCentripetalAccForTilt) {
        // At an acceleration of 60, with a minimum of 30 and a factor of 0.3, the tilt is 9
        // degrees; m_maxTiltAngle caps it.
        const float t =
            std::min((m_centripetalAcceleration - m_minCentripetalAccForTilt) * m_tiltFactor, m_maxTiltAngle);
        target = m_centripetalSide == TrainCar::Side::RIGHT ? -t : t;
        if (m_drive.Speed() < 0.0f) target = -target;
    }
    // The target is 0 outside a dangerous curve, so the same smoothing that leans the cars over
    // also brings them back.
    m_smoothedTiltAngle = Smooth(m_smoothedTiltAngle, target, m_tiltDamper, dt);
    for (const engine::Ref<TrainCar>& car : m_cars)
        if (TrainCar* c = car.Get()) c->SetTilt(m_smoothedTiltAngle);
}

void Train::DoChuffing(float dt) {
    if (!(m_touchingScreen && m_drive.Fuel() > 0.0f)) return;
    const float span = m_maxChuffRateSpeed > 0.0f ? m_drive.Speed() / m_maxChuffRateSpeed : 1.0f;
    const float k = std::clamp(span, 0.0f, 1.0f);
    // Halfway to m_maxChuffRateSpeed, rates of 2 and 4 give 3 chuffs per second.
    const float rate = m_minChuffRate + k * (m_maxChuffRate - m_minChuffRate);
    // The timer counts in chuffs, not seconds, so a change of rate takes effect partway through an
    // interval.
    m_chuffTimer -= dt * rate;
    if (m_chuffTimer < 0.0f) {
        const bool lowMemoryAndroid =
            engine::Platform::IsAndroid() && engine::Platform::SystemMemoryMB() <= LOW_MEMORY_MB;
        if (!lowMemoryAndroid) Vantor::TriggerHaptics(Haptic::LIGHT);
        // Adding 1 instead of resetting to 1 keeps the overshoot, so the average rate holds: -0.05
        // becomes 0.95. It happens on devices that skip the haptic too.
        m_chuffTimer += 1.0f;
    }
}

// ---------------------------------------------------------------- the end of a level

void Train::FallOff() {
    if (m_state == TrainState::FALLEN_OFF) return;
    Vantor::TriggerHaptics(Haptic::HEAVY);
    CameraShake::Kick(DERAIL_SHAKE);
    SetSmokeRate(m_smokeParticleSystem.Get(), 0.0f);
    // From the next frame LateUpdate neither drives nor brakes the train; the cars carry on with
    // the speed passed to them below.
    m_state = TrainState::FALLEN_OFF;
    for (const engine::Ref<TrainCar>& car : m_cars)
        if (TrainCar* c = car.Get()) c->FallOff(m_drive.Speed());
    DestroyFuelGauge();
    // A derailed train goes nowhere: a tutorial waiting for it to move on would keep its
    // prompt up over the failed screen.
    StopTutorial();
    // A failure already on its way (out of fuel) opens the failed screen: one is enough.
    StartLevelFailSequence();
}

void Train::Stop() {
    // Drops a failure sequence already under way, so that it does not play out on a halted train.
    CancelLevelFailSequence();
    // m_state is left as it was, so HasFinished and HasFallenOff answer as before; IsDriving turns
    // false through this flag.
    m_stopped = true;
    m_drive.SetSpeed(0.0f);
    SetSmokeRate(m_smokeParticleSystem.Get(), 0.0f);
    StopTutorial();
}

void Train::StopTutorial() {
    if (!m_tutorial) return;
    StopCoroutine(m_tutorial);
    // Emptied so that a second call returns early instead of stopping the coroutine and clearing
    // prompts again.
    m_tutorial = {};
    GameplayEvents::SendTutorialClearAllEvent();
}

void Train::OnLevelFailShown() {
    // After running dry the state can still be DRIVING, so DoDriving reads this flag to hold the
    // speed at 0.
    m_levelFailedScreenShown = true;
    StopTutorial(); // the train is held at rest from now on
}

void Train::StartLevelSuccessSequence() {
    if (LevelView* gm = LevelView::Existing()) gm->AdvanceToNextLevel(true);
    m_state = TrainState::END_OF_RACE;
    Track* track = Track::Existing();
    // Braking that brings the train to rest m_stationOffset past the station.
    BeginEndOfRace(m_drive.Speed(), (track ? track->DistanceFromFinishLineToStation() : 0.0f) + m_stationOffset);
    GameplayEvents::SendFireworksEvent();
}

void Train::DoEndOfRace(float dt) {
    SetSmokeRate(m_smokeParticleSystem.Get(), 0.0f);
    // The deceleration is added, so it slows the train only as a negative value: 20 with -5 over
    // 0.02 s becomes 19.9.
    const float speed = m_drive.Speed() + m_endOfRaceDeceleration * dt;
    // Stops at rest; otherwise continued braking would drive the train backwards.
    m_drive.SetSpeed(speed > 0.0f ? speed : 0.0f);
    // Keeps counting after the train has come to rest, so the wait does not depend on the braking.
    CountDownToLevelComplete(dt, END_OF_RACE_SEQUENCE_DURATION);
}

// ---------------------------------------------------------------- tutorial

engine::Coroutine Train::TutorialSequence() {
    // Remembers that the current prompt is up, so its event is sent once and not on every frame.
    bool prompted = false;
    auto x = [this] { return DistanceTravelled(); };

    co_await engine::WaitForSeconds(1.0f);
    GameplayEvents::SendTutorialShowTouchToGoEvent();
    while (!Held()) co_await engine::NextFrame();
    GameplayEvents::SendTutorialClearAllEvent();

    // First area: keep holding.
    while (x() < m_endOfTutorialArea1) {
        if (Held()) {
            prompted = false;
            GameplayEvents::SendTutorialClearAllEvent();
        } else if (!prompted) {
            // Clears first so that the new prompt replaces an older one instead of joining it.
            GameplayEvents::SendTutorialClearAllEvent();
            GameplayEvents::SendTutorialKeepHoldingEvent();
            prompted = true;
        }
        co_await engine::NextFrame();
    }
    GameplayEvents::SendTutorialClearAllEvent();
    prompted = false;

    // Coasting zone: let go.
    while (Held() && x() < m_startOfTutorialArea2) {
        // The loop ends at the release or at m_startOfTutorialArea2, whichever comes first; a
        // player who has already let go never sees this prompt.
        if (!prompted) {
            GameplayEvents::SendTutorialClearAllEvent();
            GameplayEvents::SendTutorialReleaseNowEvent();
            prompted = true;
        }
        co_await engine::NextFrame();
    }
    GameplayEvents::SendTutorialClearAllEvent();

    while (x() < m_startOfTutorialArea2) co_await engine::NextFrame();
    GameplayEvents::SendTutorialShowTouchToGoEvent();
    while (!Held() && x() < m_endOfTutorialArea2) co_await engine::NextFrame();

    // Second area: keep holding to the end of it, or until the tank is dry.
    prompted = false;
    // A train out of fuel may come to rest short of the area's end, where a test of distance alone
    // would wait forever.
    while (x() < m_endOfTutorialArea2 && m_drive.Fuel() > 0.0f) {
        if (Held()) {
            GameplayEvents::SendTutorialClearAllEvent();
            prompted = false; // entering the step again resets the prompt
        } else if (!prompted) {
            GameplayEvents::SendTutorialClearAllEvent();
            GameplayEvents::SendTutorialKeepHoldingEvent();
            prompted = true;
        }
        co_await engine::NextFrame();
    }
    GameplayEvents::SendTutorialClearAllEvent();
    // Reached only when the sequence runs to its end; one cut short by StopTutorial does not write
    // the preference.
    VTCore::SaveData::SaveStore::Set(TUTORIAL_SHOWN, 1);
    // Tells StopTutorial that nothing is running any more, so it leaves the finished coroutine
    // alone.
    m_tutorial = {};
}
