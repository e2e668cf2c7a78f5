#pragma once
#include "engine/scene/Ref.h"
#include "game/vehicles/VehicleController.h"

class TruckController;

/// A trailer in a truck's chain: it sits the vehicle in front's gap behind that vehicle, every
/// physics step.
class TrailerController : public VehicleController {
public:
    /// Longest chain followed; a longer one is taken for a loop.
    static constexpr int MAX_CHAIN_LENGTH = 1000;

    static void Reflect(engine::TypeBuilder<TrailerController>& t);

    void FixedUpdate() override;

    /// The vehicle in front's distance minus the vehicle in front's gap, worked out down the
    /// whole chain from the truck's current distance each time it is asked, so the order in
    /// which the vehicles are stepped does not matter. Without a vehicle in front: its own distance.
    float DistanceAlongSpline() override;

    void SetSpline(engine::SplineContainer* spline);
    /// Links the trailer behind nextVehicle (the truck or the previous trailer) and onto the
    /// truck's spline.
    void Setup(TruckController* truckController, VehicleController* nextVehicle);

    VehicleController* NextVehicleController() const { return m_nextVehicleController.Get(); }
    /// The truck at the head of the chain.
    TruckController* GetTruckController() const;

private:
    engine::Ref<VehicleController> m_nextVehicleController;
    engine::Ref<TruckController> m_truckController;
};
