#pragma once
#include <glm/vec3.hpp>

namespace engine {
class Component;
class SplineContainer;
} // namespace engine

/// What the follow camera reads of the vehicle it follows along the track: whether it has left
/// the start, the gradient under it, its speed, and points of its spline ahead of it. The truck's
/// controller answers it; the camera needs nothing else of the vehicles.
class FollowedVehicle {
public:
    /// The component that answers (the camera keeps a handle of it, which tells when it is gone).
    virtual engine::Component& FollowedComponent() = 0;
    /// Whether it has left its start (the camera settles onto the level's rest angle from then).
    virtual bool HasLeftStart() const = 0;
    virtual float FollowedGradient() const = 0;
    virtual float FollowedSpeed() const = 0;
    virtual engine::SplineContainer* FollowedSpline() const = 0;
    virtual float FollowedDistanceAlongSpline() = 0;
    /// The point, tangent and up of its spline at `relative` (0..1 of the spline's length).
    virtual void FollowedPointAt(float relative, glm::vec3& position, glm::vec3& tangent, glm::vec3& up) = 0;

protected:
    ~FollowedVehicle() = default;
};
