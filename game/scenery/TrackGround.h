#pragma once
#include <memory>
#include <vector>

#include "engine/assets/TypeBuilder.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/MeshData.h"
#include "engine/scene/Ref.h"

namespace engine {
class Scene;
class SplineContainer;
} // namespace engine

/// The ground around a level's track: flat land at m_groundHeight, raised into embankments
/// where the track runs above it, and kept just below the road surface (banking included)
/// wherever the road passes, so the road ribbon always lies on top. Built once when the
/// component wakes, into the MeshRenderer on the same object (low-poly: flat-shaded triangles
/// with vertex colours, grass fading to earth on steep banks) and into the MeshCollider on the
/// same object, so ray casts (the pickups' ground search, scenery snapping) find it.
///
/// The land is a grid of m_cellSize cells around the track, out to m_extent beyond the track's
/// bounds as flat ground at m_groundHeight. The drawn mesh is in parts (square tiles, small
/// on the grid and large beyond it): a tile of flat ground is one quad, any other its cells'
/// triangles with nothing under them, so the renderer leaves out the tiles no camera sees and
/// draws those far from every shadow without the shadow map. Heights are in world units; the
/// spline's object is taken to have no transform of its own (as the levels keep it).
class TrackGround : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<TrackGround>& t);

    void Awake() override;
    /// Rebuilds mesh and collider from the spline as it is now.
    void Build();

    /// The collision mesh last built (the raised grid triangles and the outer quad), in the
    /// object's local space.
    const std::shared_ptr<const engine::MeshData>& CollisionMesh() const { return m_collision; }
    /// The height of the land's surface at a world point (x, z); m_groundHeight away from the
    /// track and outside the built area.
    float HeightAt(float x, float z) const;
    /// The enabled land of a scene (the first one), or null. Scenery asks its own scene's land,
    /// so the land of a level still unloading never counts.
    static TrackGround* InScene(const engine::Scene* scene);

private:
    engine::Ref<engine::SplineContainer> m_spline;
    /// Half the road's width: the land under this lateral distance stays below the road.
    float m_roadHalfWidth = 4.5f;
    /// Flat strip beside the road edge before an embankment starts to fall.
    float m_shoulder = 1.0f;
    /// How far the land stays below the road surface.
    float m_sink = 0.35f;
    /// Horizontal run of an embankment: m_minRun + m_runPerHeight x its height.
    float m_minRun = 3.0f;
    float m_runPerHeight = 2.0f;
    float m_groundHeight = -0.1f;
    float m_cellSize = 4.0f;
    /// Spline sampling step along the track.
    float m_step = 2.0f;
    /// How far the flat ground reaches beyond the track's bounds.
    float m_extent = 400.0f;
    engine::Color m_grassColor{0.49f, 0.79f, 0.35f, 1.0f};
    engine::Color m_grassColorAlt{0.44f, 0.74f, 0.31f, 1.0f};
    engine::Color m_bankColor{0.80f, 0.66f, 0.42f, 1.0f};

    // Built grid (world x/z of vertex 0, counts), for HeightAt.
    float m_originX = 0.0f;
    float m_originZ = 0.0f;
    int m_countX = 0;
    int m_countZ = 0;
    std::vector<float> m_heights;
    std::shared_ptr<const engine::MeshData> m_collision;
};
