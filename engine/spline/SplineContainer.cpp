/*
 * Places a SplineCurve in the scene by passing its results through the object's transform. Points
 * take the full transform, while directions and rotations take only its rotation, so unit vectors
 * stay unit length.
 */
#include "engine/spline/SplineContainer.h"

#include "engine/math/Quat.h"
#include "engine/scene/Transform.h"

namespace engine {

void SplineContainer::SetCurve(SplineCurve curve) {
    // Read before the assignment overwrites the old revision.
    uint64_t seen = m_curve.Revision();
    m_curve = std::move(curve);
    // Followers watch the revision; a replacement must read as a change.
    m_curve.AdvanceRevisionPast(seen);
}

bool SplineContainer::LoadJson(const nlohmann::json& json, std::string& error) {
    // FromJson writes to m_curve only on success and raises the revision itself, so no step like
    // SetCurve's is needed.
    return SplineCurve::FromJson(json, m_curve, error);
}

glm::vec3 SplineContainer::ToWorldPoint(const glm::vec3& point) const { return transform()->TransformPoint(point); }

glm::vec3 SplineContainer::ToWorldDirection(const glm::vec3& direction) const {
    return transform()->TransformDirection(direction);
}

glm::quat SplineContainer::ToWorldRotation(const glm::quat& rotation) const {
    return transform()->rotation() * rotation;
}

void SplineContainer::EvaluateWorld(float t, bool useCache, glm::vec3& position, glm::vec3& tangent,
                                    glm::vec3& up) const {
    if (useCache) {
        position = m_curve.EvaluatePositionCached(t);
        tangent = m_curve.EvaluateTangentCached(t);
    } else {
        m_curve.Evaluate(t, position, tangent);
    }
    up = m_curve.EvaluateUpCached(t);
    // Until here the outputs hold spline coordinates; they are converted in place.
    const Transform* tr = transform();
    position = tr->TransformPoint(position);
    tangent = tr->TransformDirection(tangent);
    up = tr->TransformDirection(up);
}

// The distance runs along the unscaled curve, and this path evaluates exactly, not from the cache.
glm::vec3 SplineContainer::WorldPositionAtDistance(float distance) const {
    return ToWorldPoint(m_curve.PositionAtDistance(distance));
}

glm::quat SplineContainer::WorldOrientationAtDistance(float distance) const {
    return ToWorldRotation(m_curve.OrientationAtDistance(distance));
}

} // namespace engine
