/*
 * Runs the base controller's start first and then stores the world-space offset from this object
 * to the tracked body, a snapshot taken once; without a body the stored offset is left as it is.
 */
#include "game/vehicles/TruckSplineController.h"

#include "engine/assets/FieldCodec.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

void TruckSplineController::Reflect(engine::TypeBuilder<TruckSplineController>& t) {
    t.Base<engine::SplineController>()
        .Field("m_trackingRigidbody", &TruckSplineController::m_trackingRigidbody)
        .Field("m_trackingOffset", &TruckSplineController::m_trackingOffset);
}

void TruckSplineController::Start() {
    engine::SplineController::Start();
    if (engine::Rigidbody* body = m_trackingRigidbody.Get())
        m_trackingOffset = body->position() - transform()->position();
}
