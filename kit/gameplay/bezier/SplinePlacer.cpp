/*
 * Spreads copies of a template along a spline once, in Start, and parents them to this object.
 * Position and velocity are sampled at the same t and brought into world space if needed; then the
 * copy is spawned and optionally turned along the velocity. Spline, template and density must be
 * set before Start runs, since later changes place nothing.
 */
#include "kit/gameplay/bezier/SplinePlacer.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "kit/gameplay/bezier/Spline.h"
#include "kit/gameplay/bezier/SplineAxes.h"

namespace VTGameplay {

void SplinePlacer::Reflect(engine::TypeBuilder<SplinePlacer>& b) {
    b.Field("m_spline", &SplinePlacer::m_spline)
        .Field("m_density", &SplinePlacer::m_density)
        .Field("m_objectToSpawn", &SplinePlacer::m_objectToSpawn)
        .Field("m_faceDirection", &SplinePlacer::m_faceDirection)
        .Field("m_rotationDirection", &SplinePlacer::m_rotationDirection);
}

void SplinePlacer::SetSpline(Spline* spline) { m_spline = spline; }

void SplinePlacer::Start() {
    Spline* spline = m_spline.Get();
    if (!spline) {
        engine::Debug::LogError("Spline is null");
        return;
    }
    if (!m_objectToSpawn) {
        engine::Debug::LogError("Object to spawn on spline is null");
        return;
    }
    const float step = 1.0f / m_density;
    float t = 0.0f;
    // A density of 3 gives t = 0, 1/3 and 2/3, so no copy is aimed at t = 1. Zero or less spawns
    // none: the test fails before step is used.
    for (int k = 0; static_cast<float>(k) < m_density && k < MAX_COPIES; ++k) {
        // GetPoint answers in the spline's local space unless it is in world space; the copies
        // are placed in the world, so local answers go through the spline's transform.
        glm::vec3 position = spline->GetPoint(t);
        glm::vec3 direction = spline->GetVelocity(t);
        if (!spline->IsInWorldSpace()) {
            position = spline->transform()->TransformPoint(position);
            // A velocity has no position, so it must not pick up the transform's translation as a
            // point does.
            direction = spline->transform()->TransformVector(direction);
        }
        engine::GameObject* copy =
            engine::Instantiate(m_objectToSpawn, position, engine::Quat::Identity(), transform());
        if (copy && m_faceDirection) {
            // Up comes from this object's axes, not from the spline's or the copy's.
            glm::vec3 up = AxisOf(*transform(), static_cast<int>(m_rotationDirection));
            copy->transform()->LookAt(copy->transform()->position() + engine::Vec3::Normalized(direction), up);
        }
        t += step;
    }
}

} // namespace VTGameplay
