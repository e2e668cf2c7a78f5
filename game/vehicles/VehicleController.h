#pragma once
#include <glm/vec3.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/spline/SplineContainer.h"

/// A vehicle that is not steered: it sits on a spline at a distance from the spline's start and
/// is placed there, looking along the spline with the spline's up as its up.
///
/// The component sits on a child object of the vehicle's root (the template's top object). The
/// first placement moves the whole root onto the track; later placements move only this
/// component's own object, so parts elsewhere under the root are not carried along.
class VehicleController : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<VehicleController>& t);

    /// Distance along the spline in world units from its start.
    virtual float DistanceAlongSpline() = 0;

    /// Places the vehicle at m_splinePos (clamped to the spline). Does nothing without a spline.
    void PositionTruckOnSpline();

    /// World position, unit direction and up of this vehicle's spline at relative position tf
    /// (0..1): cached or exact position and tangent as m_useCache says, the up always cached.
    /// Without a spline all three are zero.
    void GetInterpolatedSourcePosition(float tf, glm::vec3& interpolatedPosition, glm::vec3& tangent,
                                       glm::vec3& up) const;

    engine::SplineContainer* Spline() const { return m_spline.Get(); }
    /// Gap in world units between this vehicle and the trailer behind it.
    float DistanceToTrailer() const { return m_distanceToTrailer; }
    bool UseCache() const { return m_useCache; }

protected:
    friend struct VehicleTestAccess;

    bool m_useCache = false;
    float m_distanceToTrailer = 10.0f;
    engine::Ref<engine::SplineContainer> m_spline;
    float m_splinePos = 0.0f;
    bool m_firstUpdate = true;
};
