#include "game/vehicles/TrailerController.h"

#include "engine/assets/FieldCodec.h"
#include "game/vehicles/TruckController.h"

void TrailerController::Reflect(engine::TypeBuilder<TrailerController>& t) {
    t.Base<VehicleController>()
        .Field("m_nextVehicleController", &TrailerController::m_nextVehicleController)
        .Field("m_truckController", &TrailerController::m_truckController);
}

void TrailerController::FixedUpdate() {
    m_splinePos = DistanceAlongSpline();
    PositionTruckOnSpline();
}

float TrailerController::DistanceAlongSpline() {
    VehicleController* next = m_nextVehicleController.Get();
    // A chain linked back onto itself would never end; content and Setup never build one, and a
    // trailer pointing at itself is treated as unlinked.
    if (!next || next == this) return m_splinePos;
    return next->DistanceAlongSpline() - next->DistanceToTrailer();
}

TruckController* TrailerController::GetTruckController() const { return m_truckController.Get(); }

void TrailerController::SetSpline(engine::SplineContainer* spline) { m_spline = spline; }

void TrailerController::Setup(TruckController* truckController, VehicleController* nextVehicle) {
    m_nextVehicleController = nextVehicle;
    m_truckController = truckController;
    m_spline = truckController ? truckController->Spline() : nullptr;
}
