#pragma once
#include "engine/assets/Prefab.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/LayerMaskValue.h"
#include "engine/scene/Ref.h"

namespace engine {
class SplineContainer;
}

/// Repeats a template along the track when it first runs: a copy every m_spacing units from
/// m_startDistance to m_endMargin before the spline's end, m_lateralOffset to the left and/or
/// right of the centre line, upright, turned to the track's heading plus m_yawOffset degrees
/// (mirrored on the left, so a sign faces the road from both sides), and set on the land of
/// its scene when m_snapToGround holds (on the ground below, found by a ray against
/// m_groundLayers, in a scene without land). Copies are children of this object. Roadside posts and
/// boards moving past at a steady pitch are what makes the truck's speed readable.
class TrackScenery : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<TrackScenery>& t);

    void Start() override;
    /// Lays the copies now; returns how many were made.
    int Lay();

private:
    engine::Ref<engine::SplineContainer> m_spline;
    engine::Prefab m_prefab;
    float m_spacing = 12.0f;
    float m_startDistance = 0.0f;
    float m_endMargin = 0.0f;
    float m_lateralOffset = 7.0f;
    bool m_left = true;
    bool m_right = true;
    float m_yawOffset = 0.0f;
    bool m_snapToGround = true;
    engine::LayerMaskValue m_groundLayers{engine::Layers::DEFAULT_RAYCAST_LAYERS};
};
