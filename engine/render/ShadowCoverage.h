#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/Bounds.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class Mesh;

/// A coarse picture of the shadow map: for each cell of CELL_TEXELS x CELL_TEXELS texels, the
/// depth (0 nearest the light, 1 the cleared far end) below which nothing drawn into the map
/// can lie within the shadow filter's reach of that cell. What lies no deeper than the cells
/// under it is lit whatever the filtered taps would say, so it is drawn without them, with
/// exactly the same picture: most of the ground is far from every caster, and a software
/// rasteriser pays for every tap of every fragment (it runs both sides of a shader's branch).
///
/// Casters are marked conservatively: small ones by the corners of their bounds, big ones (a
/// road that crosses the whole map) by each triangle, so the cells beside them stay clear.
class ShadowCoverage {
public:
    static constexpr int CELL_TEXELS = 8;
    static constexpr int CELLS = SHADOW_MAP_SIZE / CELL_TEXELS;
    /// Texels beyond a fragment's own that the lit pass's filter may read (a bilinear tap reads
    /// the neighbour on either side), with a texel to spare.
    static constexpr float FILTER_REACH_TEXELS = 2.0f;

    /// Starts an empty map seen through `lightViewProjection` (an orthographic light).
    void Begin(const glm::mat4& lightViewProjection);
    /// Marks the instances of a mesh drawn into the map.
    void AddCasters(const Mesh& mesh, const MeshInstance* instances, size_t count);
    /// Whether a caster may shadow any point of a world box: false when every cell within the
    /// filter's reach of the box's rectangle in the map lies no nearer the light than the box's
    /// farthest point, or the box lies outside the map.
    bool MayShadow(const Bounds& world) const;

private:
    /// Lowers the cells under a rectangle of texture coordinates (grown by the filter's reach)
    /// to `depth`.
    void Mark(float u0, float v0, float u1, float v1, float depth);

    glm::mat4 m_lightViewProjection{1.0f};
    std::vector<float> m_cells;
};

} // namespace engine
