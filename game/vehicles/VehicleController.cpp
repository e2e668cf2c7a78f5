/*
 * Places a vehicle by turning its distance into a relative spline position, sampling position,
 * tangent and up there, and building the rotation from the last two. m_splinePos is only read
 * here, so it must be set before PositionTruckOnSpline is called.
 */
#include "game/vehicles/VehicleController.h"

#include "engine/assets/FieldCodec.h"
#include "engine/math/Quat.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineContainer.h"

void VehicleController::Reflect(engine::TypeBuilder<VehicleController>& t) {
    t.Field("m_useCache", &VehicleController::m_useCache)
        .Field("m_distanceToTrailer", &VehicleController::m_distanceToTrailer)
        .Field("m_spline", &VehicleController::m_spline);
}

void VehicleController::PositionTruckOnSpline() {
    engine::SplineContainer* spline = m_spline.Get();
    // Returning here leaves m_firstUpdate set, so the root is still moved by the first call that
    // has a spline.
    if (!spline) return;
    float tf = spline->DistanceToRelative(m_splinePos);
    glm::vec3 p, tangent, up;
    GetInterpolatedSourcePosition(tf, p, tangent, up);
    glm::quat rotation = engine::Quat::LookRotation(tangent, up);

    // The direct parent is taken as the root, so this object must sit exactly one level below the
    // template's top object.
    engine::Transform* own = transform();
    if (m_firstUpdate) {
        // A vehicle placed straight into a scene, without a template root above it, moves itself.
        engine::Transform* root = own->parent() ? own->parent() : own;
        root->SetPositionAndRotation(p, rotation);
        m_firstUpdate = false;
    } else {
        own->SetPositionAndRotation(p, rotation);
    }
}

void VehicleController::GetInterpolatedSourcePosition(float tf, glm::vec3& interpolatedPosition, glm::vec3& tangent,
                                                      glm::vec3& up) const {
    engine::SplineContainer* spline = m_spline.Get();
    if (!spline) {
        interpolatedPosition = tangent = up = glm::vec3(0.0f);
        return;
    }
    spline->EvaluateWorld(tf, m_useCache, interpolatedPosition, tangent, up);
}
