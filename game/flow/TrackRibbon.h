#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class SplineContainer;
}

/// The visible road of a level: a flat ribbon mesh laid along the track spline, following its
/// up vectors (so banked curves tilt), with kerbed edge strips (alternating colours every
/// m_kerbLength), a dashed centre line, and skirts hanging m_skirtDepth down from both edges so
/// the road reads as a slab wherever the land beside it lies lower. Built once when the
/// component wakes, into the MeshRenderer on the same object. Looks only; nothing reads it.
class TrackRibbon : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<TrackRibbon>& t);

    void Awake() override;
    /// Rebuilds the mesh from the spline as it is now.
    void Build();

private:
    engine::Ref<engine::SplineContainer> m_spline;
    /// Road width in world units.
    float m_width = 8.0f;
    /// Width of each edge strip.
    float m_edgeWidth = 0.8f;
    /// Distance between cross-sections along the spline.
    float m_step = 2.0f;
    /// Height above the spline, so the road sits on top of ground at the spline's height.
    float m_lift = 0.05f;
    engine::Color m_roadColor{0.32f, 0.33f, 0.36f, 1.0f};
    engine::Color m_edgeColor{0.95f, 0.95f, 0.95f, 1.0f};
    /// Every other kerb block along the edges (0 length: plain edges).
    engine::Color m_kerbColor{0.85f, 0.23f, 0.17f, 1.0f};
    float m_kerbLength = 0.0f;
    /// Dashed centre line (0 width: none).
    engine::Color m_lineColor{0.95f, 0.95f, 0.95f, 1.0f};
    float m_lineWidth = 0.0f;
    float m_dashLength = 4.0f;
    float m_dashGap = 4.0f;
    /// Sides below the edges (0: none).
    float m_skirtDepth = 0.0f;
    engine::Color m_skirtColor{0.45f, 0.42f, 0.40f, 1.0f};
};
