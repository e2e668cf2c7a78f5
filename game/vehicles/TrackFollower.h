#pragma once
#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"
#include "engine/spline/SplineContainer.h"

namespace engine {
class Transform;
}

/// A vehicle's hold on its track: the spline it runs along, whether it reads the spline's cache
/// or the exact curve, its distance along it, the track's pose at any distance, and putting a
/// body there, looking along the track with the spline's up as its up.
///
/// The truck and its trailers hold one each (VehicleController) and are placed by it every
/// physics step; the train holds one for its track, while its cars ride the spline package's own
/// controllers. The owner reads the fields under its own content names
/// (Field("m_spline", &VehicleController::m_follower, &TrackFollower::m_spline)).
///
/// Distances in world units from the spline's start; a relative position is 0..1 along it.
class TrackFollower {
public:
    /// The track at one place, in world coordinates: a point, the direction along the track
    /// (unit for the exact curve) and the spline's up there.
    struct Pose {
        glm::vec3 position{0.0f};
        glm::vec3 tangent{0.0f};
        glm::vec3 up{0.0f};
    };

    engine::SplineContainer* Spline() const { return m_spline.Get(); }
    void SetSpline(engine::SplineContainer* spline) { m_spline = spline; }
    bool UseCache() const { return m_useCache; }
    float Distance() const { return m_distance; }
    void SetDistance(float distance) { m_distance = distance; }

    /// Rebuilds the spline's cache when an edit has left it dirty, before the vehicle first
    /// reads it. Nothing without a spline.
    void RefreshSpline();
    /// The track's pose at relative position `tf`: cached or exact position and tangent as
    /// m_useCache says, the up always cached. All zero without a spline.
    Pose PoseAt(float tf) const;
    /// The same at `distance` (clamped to the spline).
    Pose PoseAtDistance(float distance) const;
    /// The exact world point of the track at `distance` (clamped); zero without a spline.
    glm::vec3 PointAtDistance(float distance) const;

    /// Puts `body` at Distance(), looking along the track. The first placement moves the body's
    /// parent instead (the vehicle's root, with everything under it; the body itself when it
    /// has none); later ones move only the body, so parts elsewhere under the root stay put.
    /// Nothing without a spline.
    void Place(engine::Transform& body);

    // --- Content, read under the owner's field names ---
    /// Read the spline's cache (fast, approximate) instead of the exact curve.
    bool m_useCache = false;
    engine::Ref<engine::SplineContainer> m_spline;

private:
    float m_distance = 0.0f;
    bool m_firstPlacement = true;
};
