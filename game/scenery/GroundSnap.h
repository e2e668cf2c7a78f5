#pragma once
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/LayerMaskValue.h"

/// Puts its object on the ground below (or above) it when it first runs: its world height
/// becomes the height of the land of its own scene (TrackGround) at its x and z, plus m_offset.
/// In a scene without land, a ray straight down from m_probeHeight above the object against
/// m_groundLayers finds the ground instead; nothing changes when it finds none. For scenery
/// whose content places it by x and z only.
class GroundSnap : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<GroundSnap>& t);

    void Start() override;
    /// Snaps now; returns whether ground was found.
    bool Snap();

private:
    engine::LayerMaskValue m_groundLayers{engine::Layers::DEFAULT_RAYCAST_LAYERS};
    float m_probeHeight = 200.0f;
    float m_offset = 0.0f;
};
