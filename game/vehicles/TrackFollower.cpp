/*
 * Turns a distance along a spline into a world pose and puts a vehicle there. None of the lookups
 * rebuilds a dirty cache, so the owner calls RefreshSpline before relying on them.
 */
#include "game/vehicles/TrackFollower.h"

#include "engine/math/Quat.h"
#include "engine/scene/Transform.h"

void TrackFollower::RefreshSpline() {
    if (engine::SplineContainer* spline = m_spline.Get(); spline && spline->Dirty()) spline->Refresh();
}

TrackFollower::Pose TrackFollower::PoseAt(float tf) const {
    Pose pose;
    if (engine::SplineContainer* spline = m_spline.Get())
        spline->EvaluateWorld(tf, m_useCache, pose.position, pose.tangent, pose.up);
    return pose;
}

TrackFollower::Pose TrackFollower::PoseAtDistance(float distance) const {
    engine::SplineContainer* spline = m_spline.Get();
    return spline ? PoseAt(spline->DistanceToRelative(distance)) : Pose{};
}

glm::vec3 TrackFollower::PointAtDistance(float distance) const {
    engine::SplineContainer* spline = m_spline.Get();
    if (!spline) return glm::vec3(0.0f);
    // The evaluated position is local to the spline, so its transform takes it to world space.
    // This path ignores m_useCache.
    return spline->transform()->TransformPoint(spline->EvaluatePosition(spline->DistanceToRelative(distance)));
}

void TrackFollower::Place(engine::Transform& body) {
    engine::SplineContainer* spline = m_spline.Get();
    if (!spline) return;
    const Pose pose = PoseAt(spline->DistanceToRelative(m_distance));
    const glm::quat rotation = engine::Quat::LookRotation(pose.tangent, pose.up);
    // Moving the root first carries the whole vehicle to the track, with the body keeping its
    // local offset until the second call sets the body itself on the pose.
    if (m_firstPlacement) {
        // A vehicle placed straight into a scene, without a template root above it, moves itself.
        engine::Transform* root = body.parent() ? body.parent() : &body;
        root->SetPositionAndRotation(pose.position, rotation);
        m_firstPlacement = false;
    } else {
        body.SetPositionAndRotation(pose.position, rotation);
    }
}
