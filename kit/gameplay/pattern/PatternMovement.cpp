/*
 * Animates a transform's local rotation, scale or position, or its place on a spline, over a set
 * time; a DELAY only lets the time pass. Begin arms the timer, Update advances it and hands a 0..1
 * ratio to Apply, and the end of a pass either starts another or reports the overshoot through the
 * callback. A Pattern on the same object uses that callback to chain movements without losing
 * time.
 */
#include "kit/gameplay/pattern/PatternMovement.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "kit/gameplay/pattern/Pattern.h"
#include "kit/gameplay/bezier/Spline.h"
#include "kit/gameplay/bezier/SplineAxes.h"

namespace VTGameplay {

using engine::Quat;
using engine::Vec3;

void PatternMovement::Reflect(engine::TypeBuilder<PatternMovement>& b) {
    b.Field("m_type", &PatternMovement::m_type)
        .Field("m_initial", &PatternMovement::m_initial)
        .Field("m_end", &PatternMovement::m_end)
        .Field("m_pingpong", &PatternMovement::m_pingpong)
        .Field("m_reversed", &PatternMovement::m_reversed)
        .Field("m_duration", &PatternMovement::m_duration)
        .Field("m_loops", &PatternMovement::m_loops)
        .Field("m_curve", &PatternMovement::m_curve)
        .Field("m_initialTime", &PatternMovement::m_initialTime)
        .Field("m_timeOffset", &PatternMovement::m_timeOffset)
        .Field("m_playAtStart", &PatternMovement::m_playAtStart)
        .Field("m_spline", &PatternMovement::m_spline)
        .Field("m_rotationDirectionVector", &PatternMovement::m_rotationDirectionVector)
        .Field("m_orientateToSplineDirection", &PatternMovement::m_orientateToSplineDirection)
        .Field("m_directionColour", &PatternMovement::m_directionColour)
        .Field("m_MovementTransform", &PatternMovement::m_MovementTransform);
}

void PatternMovement::Configure(TYPE type, const glm::vec3& initial, const glm::vec3& end, float duration,
                                engine::AnimationCurve curve) {
    m_type = type;
    m_initial = initial;
    m_end = end;
    m_duration = duration;
    m_curve = std::move(curve);
}

void PatternMovement::Awake() {
    // Under a Pattern the movement must neither start itself nor repeat: the callback fires only
    // when no loops remain, so a negative loop count would hold up the sequence for ever.
    if (GetComponent<Pattern>()) {
        m_playAtStart = false;
        m_loops = 0;
        m_timeOffset = 0.0f;
        m_pingpong = false;
    }
}

void PatternMovement::Start() {
    if (m_playAtStart) Play(nullptr, m_timeOffset, 1.0f);
}

// Without an assigned target the movement drives its own object.
engine::Transform* PatternMovement::MovementTransform() const {
    engine::Transform* t = m_MovementTransform.Get();
    return t ? t : transform();
}

void PatternMovement::SetSpline(Spline* spline) { m_spline = spline; }

void PatternMovement::SetMovementTarget(engine::Transform* target) { m_MovementTransform = target; }

// --- Playing ---

void PatternMovement::Begin(Callback callback, float timeOffset, float speedMultiplier, bool backwards, bool handoff) {
    m_callback = std::move(callback);
    m_speedMultiplier = speedMultiplier;
    m_active = true;
    // Running a reversed movement backwards makes it play forwards again.
    m_internalReversed = backwards ? !m_reversed : m_reversed;
    m_currentLoops = m_loops;
    m_timer = m_initialTime + timeOffset;
    // On a handoff the overshoot already contains this frame's time. Marking the frame keeps
    // Update from adding the delta a second time if it runs later in the same frame.
    m_handoffFrame = handoff ? engine::Time::frameCount() : -1;
}

void PatternMovement::Play(Callback callback, float timeOffset, float speedMultiplier) {
    Begin(std::move(callback), timeOffset, speedMultiplier, false, false);
}

void PatternMovement::PlayBackwards(Callback callback, float timeOffset, float speedMultiplier) {
    Begin(std::move(callback), timeOffset, speedMultiplier, true, false);
}

void PatternMovement::Update() {
    if (!m_active) return;
    // The timer starts at m_initialTime, so the end is shifted by the same amount and a pass still
    // lasts m_duration.
    const float end = m_duration + m_initialTime;
    if (m_timer < end) {
        if (m_handoffFrame != engine::Time::frameCount()) m_timer += engine::Time::deltaTime() * m_speedMultiplier;
        float progress = m_timer;
        // The initial time acts as a phase, and the part past the duration wraps to the start.
        // With a duration of 2 and an initial time of 0.5, the timer runs from 0.5 to 2.5:
        // progress goes from 0.5 to 2, then from 0 to 0.5.
        if (progress > m_duration && m_initialTime > 0.0f) progress -= m_duration;
        if (m_type != DELAY) {
            // A pass of no length is over as soon as it starts.
            float ratio = m_duration > 0.0f ? std::min(progress / m_duration, 1.0f) : 1.0f;
            Apply(ratio);
        }
    }
    // Cleared before the callback below, which may begin this movement again and set a new mark.
    m_handoffFrame = -1;
    // Tested apart from the block above, so the pass that reaches its end in this update also
    // finishes in it.
    if (m_timer >= end) {
        float overshoot = m_timer - end;
        // The count is of repeats, not passes: m_loops = 2 plays three times in all.
        if (m_currentLoops != 0) {
            // Negative counts repeat for ever; only positive ones count down.
            if (m_currentLoops > 0) --m_currentLoops;
            m_timer = m_initialTime + overshoot;
            if (m_pingpong) m_internalReversed = !m_internalReversed;
        } else {
            // Must come before the callback: cleared afterwards, it would switch off a movement
            // the callback had just restarted.
            m_active = false;
            // The callback may start this movement again; it must find the slot empty.
            Callback callback = std::move(m_callback);
            // Moving from a callable need not leave it empty, so the slot is cleared explicitly.
            m_callback = nullptr;
            if (callback) callback(overshoot);
        }
    }
}

void PatternMovement::Apply(float ratio) {
    engine::Transform* t = MovementTransform();
    switch (m_type) {
    case ROTATION: t->SetLocalRotation(Quat::Euler(GetValue(ratio))); break;
    case SCALE: t->SetLocalScale(GetValue(ratio)); break;
    case POSITION: t->SetLocalPosition(GetValue(ratio)); break;
    case SPLINE: {
        if (!m_spline) break;
        // Reversing flips the curve's input here, so the spline is retraced with mirrored easing,
        // whereas GetValue swaps the end points and keeps the easing. For a squared curve at ratio
        // 0.25, the reversed spline is at 0.5625, but a reversed position is at 0.9375 of the way
        // from m_initial to m_end.
        float d = m_curve.Evaluate(m_internalReversed ? 1.0f - ratio : ratio);
        // The position is set first because SplineRotation aims from where the transform now
        // stands.
        t->SetLocalPosition(GetSplinePoint(d));
        if (m_orientateToSplineDirection) SplineRotation(d);
        break;
    }
    case DELAY: break;
    }
}

// Ends the run without calling the callback, so a Pattern does not move on. Without reset the
// transform keeps its present pose; only the counters go back.
void PatternMovement::Stop(bool reset) {
    m_active = false;
    m_timer = m_initialTime;
    m_internalReversed = m_reversed;
    m_currentLoops = m_loops;
    if (!reset) return;
    engine::Transform* t = MovementTransform();
    switch (m_type) {
    case ROTATION: t->SetLocalRotation(Quat::Euler(m_initial)); break;
    case SCALE: t->SetLocalScale(m_initial); break;
    case POSITION: t->SetLocalPosition(m_initial); break;
    case SPLINE:
        if (m_spline) t->SetLocalPosition(GetSplinePoint(0.0f));
        // A spline movement stores no starting rotation, so any turn made while following the
        // direction is reset to none.
        t->SetLocalRotation(Quat::Identity());
        break;
    case DELAY: break;
    }
}

// --- Values ---

glm::vec3 PatternMovement::GetValue(float ratio) const {
    // The blend is unclamped so that a curve leaving 0..1 can overshoot: from 0 to 10, a curve
    // value of 1.1 gives 11.
    float c = m_curve.Evaluate(ratio);
    return m_internalReversed ? Vec3::LerpUnclamped(m_end, m_initial, c) : Vec3::LerpUnclamped(m_initial, m_end, c);
}

glm::vec3 PatternMovement::GetSplinePoint(float t) const {
    Spline* s = m_spline.Get();
    return s ? s->GetPoint(t) : glm::vec3(0.0f);
}

glm::vec3 PatternMovement::GetSplineDirection(float t) const {
    Spline* s = m_spline.Get();
    // Only the heading matters, so the velocity is cut to unit length and the spline's speed has
    // no effect.
    return s ? Vec3::Normalized(s->GetVelocity(t)) : glm::vec3(0.0f);
}

int PatternMovement::GetSplineCount() const {
    Spline* s = m_spline.Get();
    return s ? s->CurveCount() : 0;
}

void PatternMovement::SplineRotation(float d) {
    engine::Transform* t = MovementTransform();
    // The chosen axis is read from the transform's present orientation, before LookAt changes it,
    // and serves as the up direction.
    glm::vec3 up = AxisOf(*t, static_cast<int>(m_rotationDirectionVector));
    // The spline's answers are in the space the local position is set in (the parent's), so the
    // direction goes through the parent to become a world direction to look along.
    glm::vec3 direction = GetSplineDirection(d);
    if (engine::Transform* parent = t->parent()) direction = parent->TransformDirection(direction);
    t->LookAt(t->position() + direction, up);
}

// --- Editing ---

void PatternMovement::GrabRotationInitial() { m_initial = Quat::EulerAngles(MovementTransform()->localRotation()); }
// Angles are read back from a quaternion, which cannot hold full turns: a rotation of 360 degrees
// is captured as none, so such an end value has to be entered by hand.
void PatternMovement::GrabRotationEnd() { m_end = Quat::EulerAngles(MovementTransform()->localRotation()); }
void PatternMovement::GrabScaleInitial() { m_initial = MovementTransform()->localScale(); }
void PatternMovement::GrabScaleEnd() { m_end = MovementTransform()->localScale(); }

// Both ends shift together, which keeps the distance between them. The transform itself follows
// only when the values are next applied, and a spline movement does not use them while playing.
void PatternMovement::ApplyOffset(const glm::vec3& v) {
    m_initial += v;
    m_end += v;
}

} // namespace VTGameplay
