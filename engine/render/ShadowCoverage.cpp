/*
 * Estimates which parts of a scene can receive a shadow, on a coarse grid laid over the light's
 * shadow map. Begin clears the grid, AddCasters lowers cells to the nearest depth drawn near them,
 * and MayShadow compares a receiver's box with those cells, so the calls go in that order for each
 * map. Caster rectangles are widened and their depths taken at the nearest point, so errors lean
 * towards reporting a shadow.
 */
#include "engine/render/ShadowCoverage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Mesh.h"

namespace engine {

namespace {

/// Cells a caster's rectangle may cover before its triangles are marked one by one instead.
constexpr float PER_TRIANGLE_ABOVE_CELLS = 64.0f;
/// Kept below a caster's computed depth: the GL's own arithmetic may land a little nearer.
constexpr float DEPTH_MARGIN = 1e-5f;

/// Texture coordinates and depth of a point seen by the light (orthographic: w is 1).
glm::vec3 MapPoint(const glm::mat4& m, const glm::vec3& p) {
    glm::vec4 c = m * glm::vec4(p, 1.0f);
    // Moves the clip range -1 to 1 onto 0 to 1 for x, y and depth alike: -1 gives 0, and 0 gives
    // 0.5.
    return glm::vec3(c) / c.w * 0.5f + 0.5f;
}

} // namespace

void ShadowCoverage::Begin(const glm::mat4& lightViewProjection) {
    m_lightViewProjection = lightViewProjection;
    m_cells.assign(static_cast<size_t>(CELLS) * CELLS, 1.0f);
}

bool ShadowCoverage::MayShadow(const Bounds& world) const {
    if (m_cells.empty()) return false;
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int k = 0; k < 8; ++k) {
        glm::vec3 corner =
            world.center + world.extents * glm::vec3(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
        glm::vec3 p = MapPoint(m_lightViewProjection, corner);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    if (!(lo.x <= hi.x && lo.y <= hi.y)) return true; // NaN: assume the worst
    const float reach = FILTER_REACH_TEXELS / static_cast<float>(SHADOW_MAP_SIZE);
    if (hi.x < -reach || hi.y < -reach || lo.x > 1.0f + reach || lo.y > 1.0f + reach) return false;
    // Clamping before the cast keeps a far-off coordinate within int range, while -1 and 2 still
    // fall outside the grid.
    auto cell = [](float t) { return static_cast<int>(std::floor(std::clamp(t, -1.0f, 2.0f) * CELLS)); };
    const int x0 = std::max(0, cell(lo.x - reach)), x1 = std::min(CELLS - 1, cell(hi.x + reach));
    const int y0 = std::max(0, cell(lo.y - reach)), y1 = std::min(CELLS - 1, cell(hi.y + reach));
    // The box's farthest depth decides: over a cell at 0.4, a box reaching 0.6 may be shadowed,
    // but one ending at 0.3 cannot.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (m_cells[static_cast<size_t>(y) * CELLS + x] < hi.z) return true;
    return false;
}

void ShadowCoverage::Mark(float u0, float v0, float u1, float v1, float depth) {
    if (!(u0 <= u1 && v0 <= v1)) return; // also drops NaN
    const float reach = FILTER_REACH_TEXELS / static_cast<float>(SHADOW_MAP_SIZE);
    auto cell = [](float t) { return static_cast<int>(std::floor(std::clamp(t, -1.0f, 2.0f) * CELLS)); };
    const int x0 = std::max(0, cell(u0 - reach)), x1 = std::min(CELLS - 1, cell(u1 + reach));
    const int y0 = std::max(0, cell(v0 - reach)), y1 = std::min(CELLS - 1, cell(v1 + reach));
    const float d = std::max(0.0f, depth - DEPTH_MARGIN);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float& c = m_cells[static_cast<size_t>(y) * CELLS + x];
            // The minimum keeps the nearest caster, so the order of marking does not matter.
            c = std::min(c, d);
        }
}

void ShadowCoverage::AddCasters(const Mesh& mesh, const MeshInstance* instances, size_t count) {
    if (m_cells.empty()) return;
    const Bounds& b = mesh.bounds();
    for (size_t i = 0; i < count; ++i) {
        const glm::mat4 m = m_lightViewProjection * instances[i].model;
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (int k = 0; k < 8; ++k) {
            glm::vec3 corner =
                b.center + b.extents * glm::vec3(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
            glm::vec3 p = MapPoint(m, corner);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // Size of the rectangle in cells: 8 by 8 is 64 and is marked whole at its nearest depth, 8
        // by 9 is 72 and goes triangle by triangle.
        const float area = (hi.x - lo.x) * (hi.y - lo.y) * static_cast<float>(CELLS * CELLS);
        if (area <= PER_TRIANGLE_ABOVE_CELLS) {
            Mark(lo.x, lo.y, hi.x, hi.y, lo.z);
            continue;
        }
        const auto& vertices = mesh.vertices();
        // Each vertex is mapped once up front, since triangles share vertices through the indices.
        std::vector<glm::vec3> mapped(vertices.size());
        for (size_t v = 0; v < vertices.size(); ++v) mapped[v] = MapPoint(m, vertices[v]);
        const auto& idx = mesh.indices();
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const glm::vec3 &a = mapped[idx[t]], &p = mapped[idx[t + 1]], &c = mapped[idx[t + 2]];
            const glm::vec3 tlo = glm::min(a, glm::min(p, c)), thi = glm::max(a, glm::max(p, c));
            Mark(tlo.x, tlo.y, thi.x, thi.y, tlo.z);
        }
    }
}

} // namespace engine
