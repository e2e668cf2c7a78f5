#include "game/vehicles/TrailerController.h"

#include "engine/assets/FieldCodec.h"
#include "game/vehicles/TruckController.h"

void TrailerController::Reflect(engine::TypeBuilder<TrailerController>& t) {
    t.Base<VehicleController>()
        .Field("m_nextVehicleController", &TrailerController::m_nextVehicleController)
        .Field("m_truckController", &TrailerController::m_truckController);
}

void TrailerController::FixedUpdate() {
    m_follower.SetDistance(DistanceAlongSpline());
    PositionTruckOnSpline();
}

float TrailerController::DistanceAlongSpline() {
    // Walks forward to the head of the chain adding up the gaps, rather than recursing, so that
    // a chain linked back onto itself (bad content) cannot run away: such a trailer stays put.
    float gaps = 0.0f;
    VehicleController* front = m_nextVehicleController.Get();
    for (int links = 0; front; ++links) {
        if (front == this || links > MAX_CHAIN_LENGTH) return m_follower.Distance();
        gaps += front->DistanceToTrailer();
        auto* trailer = dynamic_cast<TrailerController*>(front);
        if (!trailer) return front->DistanceAlongSpline() - gaps;
        VehicleController* next = trailer->m_nextVehicleController.Get();
        if (!next) return trailer->m_follower.Distance() - gaps; // an unlinked trailer heads the chain
        front = next;
    }
    return m_follower.Distance();
}

TruckController* TrailerController::GetTruckController() const { return m_truckController.Get(); }

void TrailerController::SetSpline(engine::SplineContainer* spline) { m_follower.SetSpline(spline); }

void TrailerController::Setup(TruckController* truckController, VehicleController* nextVehicle) {
    m_nextVehicleController = nextVehicle;
    m_truckController = truckController;
    m_follower.SetSpline(truckController ? truckController->Spline() : nullptr);
}
