#pragma once

namespace engine {
class BoxCollider;
} // namespace engine

/// What the level's pickups ask of the vehicle passing them: how far along the track it is and
/// the container they board into. Every vehicle answers it (game/vehicles/Vehicle), so the
/// pickups need nothing of the vehicles' own parts.
class PassingVehicle {
public:
    PassingVehicle() = default;
    PassingVehicle(const PassingVehicle&) = delete;
    PassingVehicle& operator=(const PassingVehicle&) = delete;

    /// How far along the track the vehicle is (its front, for a train), in world units from
    /// the spline's start.
    virtual float DistanceAlongTrack() const = 0;
    /// The box pickups that reach this vehicle jump into: none when it has no container.
    virtual engine::BoxCollider* CargoContainer() const = 0;

protected:
    ~PassingVehicle() = default;
};
