#pragma once
#include <glm/vec3.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/spline/SplineContainer.h"
#include "game/vehicles/TrackFollower.h"

/// A vehicle that is not steered: it sits on a spline at a distance from the spline's start and
/// is placed there, looking along the spline with the spline's up as its up.
///
/// The component sits on a child object of the vehicle's root (the template's top object). The
/// first placement moves the whole root onto the track; later placements move only this
/// component's own object, so parts elsewhere under the root are not carried along. Its hold on
/// the track (spline, cache mode, distance, placement) is its TrackFollower.
class VehicleController : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<VehicleController>& t);

    /// Distance along the spline in world units from its start.
    virtual float DistanceAlongSpline() = 0;

    /// Places the vehicle at its distance along the spline (clamped to the spline). Does nothing
    /// without a spline.
    void PositionTruckOnSpline() { m_follower.Place(*transform()); }

    /// World position, unit direction and up of this vehicle's spline at relative position tf
    /// (0..1): cached or exact position and tangent as m_useCache says, the up always cached.
    /// Without a spline all three are zero.
    void GetInterpolatedSourcePosition(float tf, glm::vec3& interpolatedPosition, glm::vec3& tangent,
                                       glm::vec3& up) const;

    engine::SplineContainer* Spline() const { return m_follower.Spline(); }
    /// Gap in world units between this vehicle and the trailer behind it.
    float DistanceToTrailer() const { return m_distanceToTrailer; }
    bool UseCache() const { return m_follower.UseCache(); }
    const TrackFollower& Follower() const { return m_follower; }

protected:
    friend struct VehicleTestAccess;

    float m_distanceToTrailer = 10.0f;
    /// The spline, the cache mode and the distance along the spline (m_splinePos).
    TrackFollower m_follower;
};
