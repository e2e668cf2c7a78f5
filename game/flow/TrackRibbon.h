#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class SplineContainer;
}

/// The visible road of a level: a flat ribbon mesh laid along the track spline, following its
/// up vectors (so banked curves tilt), with coloured edge strips. Built once when the component
/// wakes, into the MeshRenderer on the same object. Looks only; nothing reads it.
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
};
