#pragma once
#include <glm/vec3.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Ref.h"
// SplineController.h reads its spline through a Ref and needs the complete type first.
#include "engine/spline/SplineContainer.h"
#include "engine/spline/SplineController.h"

namespace engine {
class Rigidbody;
}

/// A spline controller that remembers, when it first runs, where a tracked rigid body sits
/// relative to the controller's object.
class TruckSplineController : public engine::SplineController {
public:
    static void Reflect(engine::TypeBuilder<TruckSplineController>& t);

    void Start() override;

    /// World offset of the tracked body from this object, as of the first run (zero without a body).
    const glm::vec3& TrackingOffset() const { return m_trackingOffset; }

protected:
    void AfterUpdate() override {}

private:
    engine::Ref<engine::Rigidbody> m_trackingRigidbody;
    glm::vec3 m_trackingOffset{0.0f};
};
