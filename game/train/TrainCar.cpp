/*
 * Keeps one car on the track while it runs and hands it to the physics when it derails. setup
 * finds the train and passes its spline and speed to the controllers; from then on LateUpdate
 * repeats that each frame and pulls drifted axles back. Start records the rigid bodies and the
 * rest offsets of the tilt pivots, so SetTilt has no effect before it. FallOff sets m_fallenOff,
 * which ends both the frame work and placement through SetPosition, and nothing here clears it.
 */
#include "game/train/TrainCar.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/physics/PhysicsEnums.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineController.h"
#include "game/train/Train.h"

using engine::SplineController;
using engine::SplineDirection;

// The strings are the content's names for the template data, so renaming a member must leave its
// string alone. Members left out are run state, filled by Start, setup, updateSpeed and FallOff.
void TrainCar::Reflect(engine::TypeBuilder<TrainCar>& t) {
    t.Field("Waggon", &TrainCar::Waggon)
        .Field("FrontAxis", &TrainCar::FrontAxis)
        .Field("BackAxis", &TrainCar::BackAxis)
        .Field("m_cameraChaseTarget", &TrainCar::m_cameraChaseTarget)
        .Field("m_skiddingEffectsLeft", &TrainCar::m_skiddingEffectsLeft)
        .Field("m_skiddingEffectsRight", &TrainCar::m_skiddingEffectsRight)
        .Field("m_derailParticleSystem", &TrainCar::m_derailParticleSystem)
        .Field("m_tiltAxes", &TrainCar::m_tiltAxes)
        .Field("m_geometryRoot", &TrainCar::m_geometryRoot)
        .Field("m_carriageNumber", &TrainCar::m_carriageNumber);
}

// ---------------------------------------------------------------- lifecycle

void TrainCar::Start() {
    // A negative level stops every system, so the car starts without sparks.
    SetSkiddingLevel(m_skiddingEffectsRight, -1.0f);
    SetSkiddingLevel(m_skiddingEffectsLeft, -1.0f);

    m_rigidBodies.clear();
    for (engine::Rigidbody* rb : gameObject()->GetComponentsInChildren<engine::Rigidbody>(true))
        m_rigidBodies.emplace_back(rb);

    if (engine::ParticleSystem* derail = m_derailParticleSystem.Get()) derail->gameObject()->SetActive(false);

    m_railOffsets.clear();
    engine::Transform* geometry = m_geometryRoot.Get();
    // A missing axis or geometry root still pushes a zero offset, so that index k means the same
    // side in m_railOffsets as in m_tiltAxes.
    for (size_t k = 0; k < 2 && k < m_tiltAxes.size(); ++k) {
        engine::Transform* axis = m_tiltAxes[k].Get();
        m_railOffsets.push_back(geometry && axis ? geometry->localPosition() - axis->localPosition() : glm::vec3(0.0f));
    }
    // Tells FallOff that the rigid bodies are already gathered.
    m_started = true;
}

// LateUpdate does nothing while mTrain is empty, so a car stays idle until this or updateSpeed has
// found its train.
void TrainCar::setup(int carNumber) {
    m_carriageNumber = carNumber;
    mTrain = GetComponentInParent<Train>();
    updateSpeed();
}

void TrainCar::updateSpeed() {
    // Found again each time: the car may have been moved under another train.
    mTrain = GetComponentInParent<Train>();
    Train* train = mTrain.Get();
    engine::SplineContainer* spline = train ? train->TrackSpline() : nullptr;
    if (!spline) return;
    for (SplineController* c : {Waggon.Get(), FrontAxis.Get(), BackAxis.Get()}) {
        if (!c) continue;
        c->SetSpline(spline);
        c->SetSpeed(train->Speed());
    }
}

void TrainCar::LateUpdate() {
    // A derailed car belongs to the physics; a car without its train does nothing.
    if (m_fallenOff || !mTrain) return;
    // Runs first because it refreshes mTrain, from which CorrectAxles reads the axle distance and
    // limit.
    updateSpeed();
    CorrectAxles();
}

// ---------------------------------------------------------------- placement

bool TrainCar::HasControllers() const { return Waggon && FrontAxis && BackAxis; }

float TrainCar::Position() const {
    SplineController* body = Waggon.Get();
    return body ? body->AbsolutePosition() : 0.0f;
}

void TrainCar::SetPosition(float v) {
    SplineController* body = Waggon.Get();
    // The early return for an unchanged value leaves the axles where they are too; their drift is
    // left to CorrectAxles.
    if (!body || m_fallenOff || v == body->AbsolutePosition()) return;
    Train* train = mTrain.Get();
    const float half = (train ? train->AxisDistance : 8.0f) * 0.5f;
    body->SetAbsolutePosition(v);
    if (SplineController* front = FrontAxis.Get()) front->SetAbsolutePosition(v + half);
    if (SplineController* back = BackAxis.Get()) back->SetAbsolutePosition(v - half);
}

void TrainCar::CorrectAxles() {
    SplineController* body = Waggon.Get();
    SplineController* front = FrontAxis.Get();
    SplineController* back = BackAxis.Get();
    Train* train = mTrain.Get();
    if (!body || !front || !back || !train) return;
    // Across the joint of a closed spline, or on two splines, the order means nothing.
    if (!front->Spline() || front->Spline() != back->Spline()) return;
    // Just past the joint the front axle has the smaller relative position, say 0.01 against 0.99,
    // and the subtractions below would give a false drift.
    if (!(front->RelativePosition() > back->RelativePosition())) return;

    const float w = body->AbsolutePosition();
    const float f = front->AbsolutePosition();
    const float b = back->AbsolutePosition();
    const float half = train->AxisDistance * 0.5f;
    // Only the spacing between the axles is tested. With AxisDistance 8 and Limit 0.2, a spacing
    // of 8.1 is left alone, while 8.2 or 7.8 is corrected.
    if (std::fabs(std::fabs(f - b) - train->AxisDistance) < train->Limit - Train::LIMIT_TOLERANCE) return;

    // The sign becomes a direction and the size a distance. With the body at 50 and half 4, a
    // front axle at 54.5 is 0.5 ahead and goes back to 54; a back axle at 45 is 1 behind and goes
    // forward to 46.
    const float ahead = f - w - half; // how far the front axle is ahead of its place
    front->TeleportBy(std::fabs(ahead), ahead > 0.0f ? SplineDirection::BACKWARD : SplineDirection::FORWARD);
    const float behind = w - b - half; // how far the back axle is behind its place
    back->TeleportBy(std::fabs(behind), behind >= 0.0f ? SplineDirection::FORWARD : SplineDirection::BACKWARD);
}

engine::Transform* TrainCar::BodyTransform() const {
    SplineController* body = Waggon.Get();
    return body ? body->transform() : nullptr;
}

// ---------------------------------------------------------------- effects

void TrainCar::SetSkiddingLevel(const std::vector<engine::Ref<engine::ParticleSystem>>& systems, float level) {
    const int n = static_cast<int>(systems.size());
    // The cast drops the fraction: 3 systems at level 0.5 give 1.5, so one plays. A level above 1
    // makes k exceed n, and all of them play.
    const int k = level > 0.0f ? static_cast<int>(static_cast<float>(n) * level) : 0;
    for (int i = 0; i < n; ++i) {
        engine::ParticleSystem* ps = systems[static_cast<size_t>(i)].Get();
        if (!ps) continue;
        if (i < k)
            ps->Play(true);
        else
            ps->Stop(true);
    }
}

void TrainCar::ShowSkiddingEffects(Side side, float level) {
    // BOTH matches neither test, so each side receives the level.
    SetSkiddingLevel(m_skiddingEffectsLeft, side == Side::RIGHT ? -1.0f : level);
    SetSkiddingLevel(m_skiddingEffectsRight, side == Side::LEFT ? -1.0f : level);
}

void TrainCar::SetTilt(float angle) {
    engine::Transform* geometry = m_geometryRoot.Get();
    if (!geometry || m_tiltAxes.size() < 2 || m_railOffsets.size() < 2) return;
    // Angle 0 uses the second pivot, which is as good as the first because an unrotated offset
    // leads back to the same rest position.
    const size_t k = angle > 0.0f ? 0 : 1;
    engine::Transform* axis = m_tiltAxes[k].Get();
    if (!axis) return;
    const glm::vec3 e = geometry->localEulerAngles();
    geometry->SetLocalEulerAngles(glm::vec3(e.x, e.y, angle));
    // Turning the rest offset with the body and adding it to the pivot keeps the pivot line still
    // while the body rolls. The rotation must be set before this line reads it, and using the
    // stored offset stops errors building up over repeated calls.
    geometry->SetLocalPosition(geometry->localRotation() * m_railOffsets[k] + axis->localPosition());
}

void TrainCar::FallOff(float speed) {
    if (m_fallenOff) return;
    m_fallenOff = true;
    if (!m_started) {
        // Derailed before its first run: gather the bodies now so none stays on the track.
        for (engine::Rigidbody* rb : gameObject()->GetComponentsInChildren<engine::Rigidbody>(true))
            m_rigidBodies.emplace_back(rb);
    }
    for (const engine::Ref<engine::Rigidbody>& ref : m_rigidBodies) {
        engine::Rigidbody* rb = ref.Get();
        if (!rb) continue;
        // A kinematic body ignores forces, so it is released before the push and the spin.
        rb->SetIsKinematic(false);
        // VelocityChange disregards mass, so heavy and light parts gain the same speed.
        rb->AddForce(rb->transform()->forward() * speed, engine::ForceMode::VelocityChange);
        // Drawn one per statement because C++ does not fix the order in which function arguments
        // are evaluated.
        const float r1 = engine::Random::value();
        const float r2 = engine::Random::value();
        const float r3 = engine::Random::value();
        rb->AddTorque(glm::vec3(r1, r2, r3), engine::ForceMode::Impulse);
    }
    // Controllers left enabled would go on moving the car along the spline against the physics.
    for (SplineController* c : gameObject()->GetComponentsInChildren<SplineController>(true)) c->SetEnabled(false);
    if (engine::ParticleSystem* derail = m_derailParticleSystem.Get()) {
        // Start switched this object off, so it must be active again before the effect can play.
        derail->gameObject()->SetActive(true);
        derail->Play(true);
    }
}

// ---------------------------------------------------------------- reads

engine::SplineController* TrainCar::WaggonController() const { return Waggon.Get(); }
engine::SplineController* TrainCar::FrontAxisController() const { return FrontAxis.Get(); }
engine::SplineController* TrainCar::BackAxisController() const { return BackAxis.Get(); }
engine::Transform* TrainCar::CameraChaseTarget() const { return m_cameraChaseTarget.Get(); }
engine::Transform* TrainCar::GeometryRoot() const { return m_geometryRoot.Get(); }
// Null until setup or updateSpeed has found a train above the car.
Train* TrainCar::GetTrain() const { return mTrain.Get(); }
