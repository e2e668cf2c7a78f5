#include "game/scenery/TrackGround.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineContainer.h"

namespace {

/// One cross-section of the track in world space, flattened to what the land needs.
struct Section {
    glm::vec3 position;
    glm::vec2 forward; // horizontal unit direction of travel
    glm::vec2 right;   // horizontal unit normal, to the right of the travel
    float grade;       // rise per horizontal unit along forward
    float bank;        // rise per horizontal unit along right (banked curves)
};

float SmoothStep01(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3.0f - 2.0f * u);
}

/// Small stable hash so the colour pattern of the land is the same on every run.
uint32_t Hash(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0xC2B2AE3Du;
    h ^= h >> 13;
    return h;
}

/// Grid cells along each side of a tile of the land near the track, and of the flat tiles
/// beyond it: small enough that a tile far from every shadow is drawn without the shadow map,
/// large enough that the land stays a few dozen draws.
constexpr int TILE_CELLS = 2;
constexpr int OUTER_TILE_CELLS = 16;

glm::vec4 Mix(const engine::Color& a, const engine::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

} // namespace

void TrackGround::Reflect(engine::TypeBuilder<TrackGround>& t) {
    t.Field("m_spline", &TrackGround::m_spline)
        .Field("m_roadHalfWidth", &TrackGround::m_roadHalfWidth)
        .Field("m_shoulder", &TrackGround::m_shoulder)
        .Field("m_sink", &TrackGround::m_sink)
        .Field("m_minRun", &TrackGround::m_minRun)
        .Field("m_runPerHeight", &TrackGround::m_runPerHeight)
        .Field("m_groundHeight", &TrackGround::m_groundHeight)
        .Field("m_cellSize", &TrackGround::m_cellSize)
        .Field("m_step", &TrackGround::m_step)
        .Field("m_extent", &TrackGround::m_extent)
        .Field("m_grassColor", &TrackGround::m_grassColor)
        .Field("m_grassColorAlt", &TrackGround::m_grassColorAlt)
        .Field("m_bankColor", &TrackGround::m_bankColor);
}

void TrackGround::Awake() { Build(); }

TrackGround* TrackGround::InScene(const engine::Scene* scene) {
    // Every snapped scenery object asks as it starts: the last answer holds while that land is
    // still enabled in the scene asked about (a scan of every object per asker made loading a
    // level quadratic in its objects).
    static engine::Ref<TrackGround> s_last;
    if (TrackGround* g = s_last.Get(); g && g->gameObject()->scene() == scene && g->isActiveAndEnabled()) return g;
    for (TrackGround* g : engine::FindObjectsOfType<TrackGround>())
        if (g->gameObject()->scene() == scene && g->isActiveAndEnabled()) {
            s_last = g;
            return g;
        }
    return nullptr;
}

float TrackGround::HeightAt(float x, float z) const {
    if (m_countX < 2 || m_countZ < 2) return m_groundHeight;
    const float cell = std::max(m_cellSize, 0.5f);
    float gx = (x - m_originX) / cell, gz = (z - m_originZ) / cell;
    if (gx < 0.0f || gz < 0.0f || gx >= static_cast<float>(m_countX - 1) || gz >= static_cast<float>(m_countZ - 1))
        return m_groundHeight;
    int i = static_cast<int>(gx), j = static_cast<int>(gz);
    float fx = gx - static_cast<float>(i), fz = gz - static_cast<float>(j);
    auto h = [&](int a, int b) { return m_heights[static_cast<size_t>(b) * m_countX + a]; };
    // The same split as the mesh: (00, 01, 10) below the diagonal, (10, 01, 11) above it.
    float y = fx + fz <= 1.0f ? h(i, j) + fx * (h(i + 1, j) - h(i, j)) + fz * (h(i, j + 1) - h(i, j))
                              : h(i + 1, j + 1) + (1.0f - fx) * (h(i, j + 1) - h(i + 1, j + 1)) +
                                    (1.0f - fz) * (h(i + 1, j) - h(i + 1, j + 1));
    return std::max(y, m_groundHeight);
}

void TrackGround::Build() {
    engine::SplineContainer* spline = m_spline.Get();
    if (!spline || spline->Length() <= 0.0f) return;
    const float length = spline->Length();
    const float step = std::max(m_step, 0.25f);
    const float cell = std::max(m_cellSize, 0.5f);
    const float hw = std::max(m_roadHalfWidth, 0.0f);
    const float ground = m_groundHeight;

    // Cross-sections along the track.
    std::vector<Section> sections;
    const int count = std::max(2, static_cast<int>(std::ceil(length / step)) + 1);
    sections.reserve(static_cast<size_t>(count));
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    float maxReach = 0.0f;
    for (int k = 0; k < count; ++k) {
        float t = spline->DistanceToRelative(std::min(length, static_cast<float>(k) * step));
        glm::vec3 p, tangent;
        spline->Evaluate(t, p, tangent);
        glm::vec3 up = spline->ToWorldDirection(spline->EvaluateUp(t));
        p = spline->ToWorldPoint(p);
        tangent = spline->ToWorldDirection(tangent);
        glm::vec2 fh(tangent.x, tangent.z);
        float run = glm::length(fh);
        if (run < 1e-5f) continue; // vertical: nothing sensible to lay land along
        Section s;
        s.position = p;
        s.forward = fh / run;
        s.right = {s.forward.y, -s.forward.x};
        s.grade = tangent.y / run;
        glm::vec3 right = glm::cross(up, tangent);
        glm::vec2 rh(right.x, right.z);
        s.bank = glm::length(rh) > 1e-5f ? right.y / glm::length(rh) : 0.0f;
        // Banks tilt the right vector within the vertical plane across the track: its rise per
        // horizontal unit is what the road edges climb or drop.
        if (glm::dot(rh, s.right) < 0.0f) s.bank = -s.bank;
        sections.push_back(s);
        lo = glm::min(lo, glm::vec2(p.x, p.z));
        hi = glm::max(hi, glm::vec2(p.x, p.z));
        float top = p.y + std::abs(s.bank) * hw - m_sink;
        maxReach = std::max(maxReach, hw + m_shoulder + m_minRun + m_runPerHeight * std::max(0.0f, top - ground));
    }
    if (sections.empty()) return;

    // Grid over the track's bounds plus the widest embankment.
    const float margin = maxReach + cell * 2.0f;
    m_originX = std::floor((lo.x - margin) / cell) * cell;
    m_originZ = std::floor((lo.y - margin) / cell) * cell;
    m_countX = static_cast<int>(std::ceil((hi.x + margin - m_originX) / cell)) + 1;
    m_countZ = static_cast<int>(std::ceil((hi.y + margin - m_originZ) / cell)) + 1;
    const size_t vertexCount = static_cast<size_t>(m_countX) * static_cast<size_t>(m_countZ);
    std::vector<float> raised(vertexCount, -std::numeric_limits<float>::infinity());
    std::vector<float> cap(vertexCount, std::numeric_limits<float>::infinity());

    // Each section raises the land around it; the lowest road point near a vertex caps it, so
    // the land between grid vertices never rises through the road.
    for (const Section& s : sections) {
        const float top = s.position.y + std::abs(s.bank) * hw - m_sink;
        const float reach = hw + m_shoulder + m_minRun + m_runPerHeight * std::max(0.0f, top - ground) + cell;
        int i0 = std::max(0, static_cast<int>(std::floor((s.position.x - reach - m_originX) / cell)));
        int i1 = std::min(m_countX - 1, static_cast<int>(std::ceil((s.position.x + reach - m_originX) / cell)));
        int j0 = std::max(0, static_cast<int>(std::floor((s.position.z - reach - m_originZ) / cell)));
        int j1 = std::min(m_countZ - 1, static_cast<int>(std::ceil((s.position.z + reach - m_originZ) / cell)));
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                glm::vec2 d(m_originX + static_cast<float>(i) * cell - s.position.x,
                            m_originZ + static_cast<float>(j) * cell - s.position.z);
                float along = glm::dot(d, s.forward);
                float lateral = glm::dot(d, s.right);
                // Each vertex listens to the sections across from it (a window that widens
                // away from the road, so the outside of curves is covered too).
                if (std::abs(along) > step * 0.75f + std::abs(lateral) * 0.12f) continue;
                const size_t v = static_cast<size_t>(j) * m_countX + i;
                const float base = s.position.y + s.grade * along - m_sink;
                if (std::abs(lateral) <= hw + cell) cap[v] = std::min(cap[v], base - std::abs(s.bank) * hw);
                float h;
                if (std::abs(lateral) <= hw + m_shoulder) {
                    h = base + std::clamp(lateral, -hw, hw) * s.bank;
                } else {
                    float edge = base + (lateral < 0.0f ? -hw : hw) * s.bank;
                    float run = m_minRun + m_runPerHeight * std::max(0.0f, edge - ground);
                    float u = (std::abs(lateral) - hw - m_shoulder) / std::max(run, 0.01f);
                    if (u >= 1.0f) continue;
                    h = ground + (edge - ground) * (1.0f - SmoothStep01(u));
                }
                raised[v] = std::max(raised[v], h);
            }
    }
    m_heights.assign(vertexCount, ground);
    for (size_t v = 0; v < vertexCount; ++v) m_heights[v] = std::min(std::max(ground, raised[v]), cap[v]);

    // Triangles that rise above the flat ground; the rest is the one outer quad.
    const engine::Transform::PointsToLocal toLocal(*transform());
    auto local = [&](float x, float y, float z) { return toLocal({x, y, z}); };
    auto gridPoint = [&](int i, int j) {
        return glm::vec3(m_originX + static_cast<float>(i) * cell, m_heights[static_cast<size_t>(j) * m_countX + i],
                         m_originZ + static_cast<float>(j) * cell);
    };
    auto collision = std::make_shared<engine::MeshData>();
    // The drawn land, in square tiles (parts of one mesh) so the renderer leaves out what no
    // camera sees and lights each tile only as much as it needs: per tile, the triangles that
    // rise above the flat ground and one flat quad under them.
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec4> colors;
    std::vector<std::pair<uint32_t, uint32_t>> parts;
    const glm::vec4 grass(m_grassColor.r, m_grassColor.g, m_grassColor.b, 1.0f);
    const float flat = 1e-3f;
    auto isFlat = [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
        return a.y <= ground + flat && b.y <= ground + flat && c.y <= ground + flat;
    };
    // Drawn vertices within `flat` of the ground lie on it, as the flat ground beside them does:
    // a raised triangle and the flat ground it meets then share their edge exactly, and nothing
    // under them has to hide a crack between the two.
    auto drawnPoint = [&](glm::vec3 p) {
        if (p.y <= ground + flat) p.y = ground;
        return local(p.x, p.y, p.z);
    };
    // Adds a grid triangle that rises above the flat ground; false (nothing added) when it is flat.
    auto addTriangle = [&](int ia, int ja, int ib, int jb, int ic, int jc, uint32_t seed) {
        glm::vec3 a = gridPoint(ia, ja), b = gridPoint(ib, jb), c = gridPoint(ic, jc);
        if (isFlat(a, b, c)) return false;
        glm::vec3 n = glm::cross(b - a, c - a);
        float steep = glm::length(n) > 0.0f ? 1.0f - n.y / glm::length(n) : 0.0f;
        const bool alt = (Hash(static_cast<uint32_t>(ia * 2 + (seed & 1u)), static_cast<uint32_t>(ja)) & 3u) == 0u;
        glm::vec4 color = Mix(alt ? m_grassColorAlt : m_grassColor, m_bankColor, SmoothStep01((steep - 0.2f) / 0.3f));
        for (const glm::vec3& p : {a, b, c}) {
            vertices.push_back(drawnPoint(p));
            colors.push_back(color);
        }
        return true;
    };
    // A flat grid triangle, on the ground in the flat grass colour.
    auto addFlatTriangle = [&](int ia, int ja, int ib, int jb, int ic, int jc) {
        for (auto [u, w] : {std::pair{ia, ja}, std::pair{ib, jb}, std::pair{ic, jc}}) {
            vertices.push_back(drawnPoint(gridPoint(u, w)));
            colors.push_back(grass);
        }
    };
    // Flat ground at m_groundHeight over x0..x1, z0..z1 (world), clockwise from above.
    auto addFlat = [&](float x0, float z0, float x1, float z1) {
        const glm::vec3 c[4] = {local(x0, ground, z0), local(x0, ground, z1), local(x1, ground, z0),
                                local(x1, ground, z1)};
        for (int k : {0, 1, 2, 2, 1, 3}) {
            vertices.push_back(c[k]);
            colors.push_back(grass);
        }
    };
    // Collision: the raised triangles row by row, then one quad for all the flat ground. It holds
    // only the grid points those triangles use: most of the grid lies on the flat ground, and the
    // physics world keeps a copy of every point it is given for the level's life.
    constexpr uint32_t NOT_USED = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> collisionIndexOf(vertexCount, NOT_USED);
    for (int j = 0; j + 1 < m_countZ; ++j)
        for (int i = 0; i + 1 < m_countX; ++i) {
            auto collide = [&](int ia, int ja, int ib, int jb, int ic, int jc) {
                if (isFlat(gridPoint(ia, ja), gridPoint(ib, jb), gridPoint(ic, jc))) return;
                for (auto [u, w] : {std::pair{ia, ja}, std::pair{ib, jb}, std::pair{ic, jc}}) {
                    uint32_t& at = collisionIndexOf[static_cast<size_t>(w) * m_countX + u];
                    if (at == NOT_USED) {
                        at = static_cast<uint32_t>(collision->vertices.size());
                        const glm::vec3 p = gridPoint(u, w);
                        collision->vertices.push_back(local(p.x, p.y, p.z));
                    }
                    collision->indices.push_back(at);
                }
            };
            collide(i, j, i, j + 1, i + 1, j);
            collide(i + 1, j, i, j + 1, i + 1, j + 1);
        }
    auto endPart = [&](size_t first) {
        if (vertices.size() > first)
            parts.emplace_back(static_cast<uint32_t>(first), static_cast<uint32_t>(vertices.size() - first));
    };
    // Tile edges along one axis: every TILE_CELLS across the grid, every OUTER_TILE_CELLS beyond
    // it out to the flat ground's end. Tiles share whole edges, so no seam can open between them.
    const float x0 = lo.x - m_extent, x1 = hi.x + m_extent, z0 = lo.y - m_extent, z1 = hi.y + m_extent;
    auto cuts = [&](float from, float origin, int count, float to) {
        const float g0 = origin, g1 = origin + static_cast<float>(count - 1) * cell;
        const float outer = cell * static_cast<float>(OUTER_TILE_CELLS);
        std::vector<float> v;
        for (float t = g0 - outer; t > from; t -= outer) v.push_back(t);
        if (from < g0) v.push_back(from);
        std::reverse(v.begin(), v.end());
        for (int k = 0; k < count - 1; k += TILE_CELLS) v.push_back(origin + static_cast<float>(k) * cell);
        v.push_back(g1);
        for (float t = g1 + outer; t < to; t += outer) v.push_back(t);
        if (to > g1) v.push_back(to);
        return v;
    };
    const std::vector<float> xs = cuts(x0, m_originX, m_countX, x1), zs = cuts(z0, m_originZ, m_countZ, z1);
    const size_t tiles = (xs.size() - 1) * (zs.size() - 1);
    auto cellOf = [&](float t, float origin) { return static_cast<int>(std::lround((t - origin) / cell)); };
    const float gx1 = m_originX + static_cast<float>(m_countX - 1) * cell;
    const float gz1 = m_originZ + static_cast<float>(m_countZ - 1) * cell;
    // Room for all of the land at once (growing copies it again and again), and exactly that: the
    // mesh keeps what it was given for the level's life, and a bound for every cell is about
    // three times what the land takes. A tile with raised land takes two triangles per cell,
    // any other tile one flat quad.
    size_t vertexTotal = 0;
    for (size_t b = 0; b + 1 < zs.size(); ++b)
        for (size_t a = 0; a + 1 < xs.size(); ++a) {
            size_t cells = 0;
            bool raised = false;
            if (xs[a] >= m_originX && xs[a + 1] <= gx1 && zs[b] >= m_originZ && zs[b + 1] <= gz1) {
                const int i0 = cellOf(xs[a], m_originX), i1 = cellOf(xs[a + 1], m_originX);
                const int j0 = cellOf(zs[b], m_originZ), j1 = cellOf(zs[b + 1], m_originZ);
                cells = static_cast<size_t>(i1 - i0) * static_cast<size_t>(j1 - j0);
                for (int j = j0; j < j1 && !raised; ++j)
                    for (int i = i0; i < i1 && !raised; ++i)
                        raised = !isFlat(gridPoint(i, j), gridPoint(i, j + 1), gridPoint(i + 1, j)) ||
                                 !isFlat(gridPoint(i + 1, j), gridPoint(i, j + 1), gridPoint(i + 1, j + 1));
            }
            vertexTotal += raised ? 6 * cells : 6;
        }
    vertices.reserve(vertexTotal);
    colors.reserve(vertexTotal);
    parts.reserve(tiles);
    std::vector<std::array<bool, 2>> flatCells; // per cell of a tile: lower and upper triangle flat
    for (size_t b = 0; b + 1 < zs.size(); ++b)
        for (size_t a = 0; a + 1 < xs.size(); ++a) {
            const size_t first = vertices.size();
            // Within the grid, a tile with cells that rise above the flat ground gets those and
            // the flat triangles between them, no flat quad under the whole: a software
            // rasteriser pays for every hidden pixel it tests.
            bool raised = false;
            if (xs[a] >= m_originX && xs[a + 1] <= gx1 && zs[b] >= m_originZ && zs[b + 1] <= gz1) {
                const int i0 = cellOf(xs[a], m_originX), i1 = cellOf(xs[a + 1], m_originX);
                const int j0 = cellOf(zs[b], m_originZ), j1 = cellOf(zs[b + 1], m_originZ);
                flatCells.clear();
                for (int j = j0; j < j1; ++j)
                    for (int i = i0; i < i1; ++i) {
                        // Clockwise from above, as the engine's front faces wind.
                        const bool lower = !addTriangle(i, j, i, j + 1, i + 1, j, 0u);
                        const bool upper = !addTriangle(i + 1, j, i, j + 1, i + 1, j + 1, 1u);
                        flatCells.push_back({lower, upper});
                        raised = raised || !lower || !upper;
                    }
                if (raised) {
                    size_t k = 0;
                    for (int j = j0; j < j1; ++j)
                        for (int i = i0; i < i1; ++i, ++k) {
                            if (flatCells[k][0]) addFlatTriangle(i, j, i, j + 1, i + 1, j);
                            if (flatCells[k][1]) addFlatTriangle(i + 1, j, i, j + 1, i + 1, j + 1);
                        }
                }
            }
            if (!raised) addFlat(xs[a], zs[b], xs[a + 1], zs[b + 1]);
            endPart(first);
        }

    // The collision's flat ground: one quad around everything.
    const glm::vec3 corners[4] = {local(x0, ground, z0), local(x0, ground, z1), local(x1, ground, z0),
                                  local(x1, ground, z1)};
    const uint32_t base = static_cast<uint32_t>(collision->vertices.size());
    for (const glm::vec3& c : corners) collision->vertices.push_back(c);
    for (int k : {0, 1, 2, 2, 1, 3}) collision->indices.push_back(base + static_cast<uint32_t>(k));

    std::vector<uint32_t> indices(vertices.size());
    for (size_t k = 0; k < indices.size(); ++k) indices[k] = static_cast<uint32_t>(k);
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) {
        auto mesh = engine::Mesh::Create("TrackGround");
        mesh->SetVertices(std::move(vertices));
        mesh->SetColors(std::move(colors));
        mesh->SetIndices(std::move(indices));
        mesh->RecalculateNormals(); // no shared vertices: every triangle keeps its own normal
        mesh->SetParts(parts);
        renderer->SetMesh(std::move(mesh));
    }
    m_collision = collision;
    if (auto* collider = GetComponent<engine::MeshCollider>()) collider->SetSharedMesh(collision);
}
