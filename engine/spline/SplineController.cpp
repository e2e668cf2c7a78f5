/*
 * Moves its object along a spline by keeping one distance and turning it into a world pose. Every
 * change of that distance made with a spline set goes through BringOnto, which applies the
 * clamping rule, and Place then writes the transform.
 */
#include "engine/spline/SplineController.h"

#include <cmath>

#include "engine/math/Quat.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineContainer.h"

namespace engine {

void SplineController::Start() { Place(); }

void SplineController::Update() {
    if (m_spline) {
        float step = m_speed * Time::deltaTime() * static_cast<float>(m_direction);
        // BringOnto can flip m_direction, so the step must be worked out before it.
        if (step != 0.0f) m_position = BringOnto(m_position + step);
        // Runs even when the speed is 0, so a resting object still follows a spline that moves or
        // is edited.
        Place();
    }
    AfterUpdate();
}

void SplineController::SetSpline(SplineContainer* spline) {
    if (m_spline.Get() == spline) return;
    m_spline = spline;
    if (spline) {
        m_position = BringOnto(m_position);
        Place();
    }
}

void SplineController::SetAbsolutePosition(float distance) {
    // With no spline there is no length to clamp to; the raw distance is kept until SetSpline
    // brings it on.
    m_position = m_spline ? BringOnto(distance) : distance;
    Place();
}

float SplineController::RelativePosition() const {
    SplineContainer* spline = m_spline.Get();
    return spline ? spline->DistanceToRelative(m_position) : 0.0f;
}

void SplineController::SetRelativePosition(float t) {
    SplineContainer* spline = m_spline.Get();
    if (!spline) return;
    SetAbsolutePosition(spline->RelativeToDistance(t));
}

void SplineController::TeleportBy(float distance, SplineDirection direction) {
    SetAbsolutePosition(m_position + distance * static_cast<float>(direction));
}

float SplineController::BringOnto(float distance) {
    SplineContainer* spline = m_spline.Get();
    if (!spline) return distance;
    if (!std::isfinite(distance)) return 0.0f;
    const SplineCurve& curve = spline->Curve();
    float length = curve.Length();
    if (length <= 0.0f) return 0.0f;
    SplineClamping rule = m_clamping;
    if (rule == SplineClamping::CLAMP && curve.Closed()) rule = SplineClamping::LOOP;
    if (rule == SplineClamping::PING_PONG && (distance < 0.0f || distance > length)) {
        // Bounce off the end that was passed and carry on the other way.
        double bounces = std::floor(static_cast<double>(distance) / length);
        // An odd count of bounces reverses the travel. On a length of 10, 12 gives 1 and flips, 23
        // gives 2 and does not, and -3 gives -1 and flips.
        if (std::fmod(std::fabs(bounces), 2.0) == 1.0)
            m_direction =
                m_direction == SplineDirection::FORWARD ? SplineDirection::BACKWARD : SplineDirection::FORWARD;
    }
    return curve.ClampDistance(distance, rule);
}

void SplineController::Place() {
    SplineContainer* spline = m_spline.Get();
    if (!spline || !spline->Curve().IsValid()) return;
    glm::vec3 position, tangent, up;
    spline->EvaluateWorld(spline->DistanceToRelative(m_position), m_useCache, position, tangent, up);
    if (m_orientToSpline)
        transform()->SetPositionAndRotation(position, Quat::LookRotation(tangent, up));
    else
        transform()->SetPosition(position);
}

} // namespace engine
