/*
 * Binds the controller's content fields and unpacks poses for callers, leaving the spline work to
 * its TrackFollower.
 */
#include "game/vehicles/VehicleController.h"

#include "engine/assets/FieldCodec.h"

void VehicleController::Reflect(engine::TypeBuilder<VehicleController>& t) {
    // The spline and cache mode load straight into m_follower, so the controller keeps no second
    // copy that could disagree with it.
    t.Field("m_useCache", &VehicleController::m_follower, &TrackFollower::m_useCache)
        .Field("m_distanceToTrailer", &VehicleController::m_distanceToTrailer)
        .Field("m_spline", &VehicleController::m_follower, &TrackFollower::m_spline);
}

void VehicleController::GetInterpolatedSourcePosition(float tf, glm::vec3& interpolatedPosition, glm::vec3& tangent,
                                                      glm::vec3& up) const {
    const TrackFollower::Pose pose = m_follower.PoseAt(tf);
    interpolatedPosition = pose.position;
    tangent = pose.tangent;
    up = pose.up;
}
