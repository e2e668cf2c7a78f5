#include "game/flow/TrackRibbon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineContainer.h"

void TrackRibbon::Reflect(engine::TypeBuilder<TrackRibbon>& t) {
    t.Field("m_spline", &TrackRibbon::m_spline)
        .Field("m_width", &TrackRibbon::m_width)
        .Field("m_edgeWidth", &TrackRibbon::m_edgeWidth)
        .Field("m_step", &TrackRibbon::m_step)
        .Field("m_lift", &TrackRibbon::m_lift)
        .Field("m_roadColor", &TrackRibbon::m_roadColor)
        .Field("m_edgeColor", &TrackRibbon::m_edgeColor)
        .Field("m_kerbColor", &TrackRibbon::m_kerbColor)
        .Field("m_kerbLength", &TrackRibbon::m_kerbLength)
        .Field("m_lineColor", &TrackRibbon::m_lineColor)
        .Field("m_lineWidth", &TrackRibbon::m_lineWidth)
        .Field("m_dashLength", &TrackRibbon::m_dashLength)
        .Field("m_dashGap", &TrackRibbon::m_dashGap)
        .Field("m_skirtDepth", &TrackRibbon::m_skirtDepth)
        .Field("m_skirtColor", &TrackRibbon::m_skirtColor);
}

void TrackRibbon::Awake() { Build(); }

void TrackRibbon::Build() {
    engine::SplineContainer* spline = m_spline.Get();
    engine::MeshRenderer* renderer = GetComponent<engine::MeshRenderer>();
    if (!spline || !renderer || spline->Length() <= 0.0f) return;

    const float length = spline->Length();
    const float step = std::max(m_step, 0.1f);
    const int sections = std::max(2, static_cast<int>(std::ceil(length / step)) + 1);
    const float half = m_width * 0.5f;
    const float edge = std::clamp(m_edgeWidth, 0.0f, half);
    const float line = std::clamp(m_lineWidth, 0.0f, 2.0f * (half - edge)) * 0.5f;
    // Across the road, left to right: edge strip, road, centre line, road, edge strip.
    const float offsets[] = {-half, -half + edge, -line, line, half - edge, half};
    constexpr int COLUMNS = 6;

    // Section points, in this object's space; `down` is the world's down turned local.
    std::vector<glm::vec3> points(static_cast<size_t>(sections * COLUMNS));
    std::vector<float> at(static_cast<size_t>(sections));
    const glm::vec3 down = transform()->InverseTransformDirection(glm::vec3(0.0f, -1.0f, 0.0f));
    for (int i = 0; i < sections; ++i) {
        at[static_cast<size_t>(i)] = std::min(length, static_cast<float>(i) * step);
        float t = spline->DistanceToRelative(at[static_cast<size_t>(i)]);
        glm::vec3 p, forward;
        spline->Evaluate(t, p, forward);
        glm::vec3 up = spline->EvaluateUp(t);
        glm::vec3 right = glm::cross(up, forward);
        right = glm::length(right) > 1e-6f ? glm::normalize(right) : glm::vec3(1, 0, 0);
        for (int c = 0; c < COLUMNS; ++c) {
            glm::vec3 world = spline->ToWorldPoint(p + right * offsets[c] + up * m_lift);
            points[static_cast<size_t>(i) * COLUMNS + static_cast<size_t>(c)] =
                transform()->InverseTransformPoint(world);
        }
    }

    // Every quad has its own four vertices, so colours change sharply at kerb and dash ends
    // and every face keeps its own normal.
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec4> vertexColors;
    // The road in short pieces (parts of one mesh), as the land is in tiles: the renderer leaves
    // out the pieces no camera sees and reads the shadow map only on those a caster may shadow.
    // Each section is cut in four lengthwise: the two edge strips with their skirts, where the
    // road posts' shadows fall, and the two lanes between them, which most of the time no shadow
    // reaches (a lane's box leaves the posts out even where the road runs aslant). A zone's
    // pieces follow each other in the mesh, so neighbours in the same light draw as one run.
    constexpr int SECTIONS_PER_PART = 1;
    constexpr int ZONES = 4;
    std::vector<uint32_t> zoneIndices[ZONES];
    std::vector<std::pair<uint32_t, uint32_t>> zoneParts[ZONES];
    size_t zoneStart[ZONES] = {0, 0, 0, 0};
    const size_t quads = static_cast<size_t>(sections - 1) * (COLUMNS - 1 + (m_skirtDepth > 0.0f ? 2 : 0));
    vertices.reserve(quads * 4);
    vertexColors.reserve(quads * 4);
    // a: back-left, b: front-left, c: back-right, d: front-right, seen from the face's front.
    auto quad = [&](int zone, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                    const engine::Color& color) {
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        for (const glm::vec3* v : {&a, &b, &c, &d}) {
            vertices.push_back(*v);
            vertexColors.emplace_back(color.r, color.g, color.b, color.a);
        }
        // Clockwise seen from the front: a, b, c then b, d, c.
        zoneIndices[zone].insert(zoneIndices[zone].end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
    };
    auto endPieces = [&] {
        for (int z = 0; z < ZONES; ++z) {
            const size_t n = zoneIndices[z].size();
            if (n > zoneStart[z])
                zoneParts[z].emplace_back(static_cast<uint32_t>(zoneStart[z]), static_cast<uint32_t>(n - zoneStart[z]));
            zoneStart[z] = n;
        }
    };
    auto point = [&](int section, int column) -> const glm::vec3& {
        return points[static_cast<size_t>(section) * COLUMNS + static_cast<size_t>(column)];
    };
    const float dashPeriod = m_dashLength + std::max(m_dashGap, 0.0f);
    for (int i = 0; i + 1 < sections; ++i) {
        if (i % SECTIONS_PER_PART == 0) endPieces();
        const float mid = 0.5f * (at[static_cast<size_t>(i)] + at[static_cast<size_t>(i) + 1]);
        const bool kerb = m_kerbLength > 0.0f && static_cast<int>(std::floor(mid / m_kerbLength)) % 2 == 1;
        const bool dash = line > 0.0f && dashPeriod > 0.0f && std::fmod(mid, dashPeriod) < m_dashLength;
        const engine::Color* strips[COLUMNS - 1] = {kerb ? &m_kerbColor : &m_edgeColor, &m_roadColor,
                                                    dash ? &m_lineColor : &m_roadColor, &m_roadColor,
                                                    kerb ? &m_kerbColor : &m_edgeColor};
        for (int c = 0; c + 1 < COLUMNS; ++c) {
            if (offsets[c + 1] - offsets[c] <= 1e-5f) continue;
            const int zone = c == 0 ? 0 : c + 2 == COLUMNS ? 3 : c <= 2 ? 1 : 2;
            quad(zone, point(i, c), point(i + 1, c), point(i, c + 1), point(i + 1, c + 1), *strips[c]);
        }
        if (m_skirtDepth > 0.0f) {
            const glm::vec3 drop = down * m_skirtDepth;
            // Each side faces outwards: from the left the back end is on the viewer's left, from
            // the right the front end is.
            quad(0, point(i, 0), point(i, 0) + drop, point(i + 1, 0), point(i + 1, 0) + drop, m_skirtColor);
            const int r = COLUMNS - 1;
            quad(3, point(i + 1, r), point(i + 1, r) + drop, point(i, r), point(i, r) + drop, m_skirtColor);
        }
    }
    endPieces();

    std::vector<uint32_t> indices;
    indices.reserve(quads * 6);
    std::vector<std::pair<uint32_t, uint32_t>> parts;
    for (int z = 0; z < ZONES; ++z) {
        const auto offset = static_cast<uint32_t>(indices.size());
        for (const auto& [first, count] : zoneParts[z]) parts.emplace_back(first + offset, count);
        indices.insert(indices.end(), zoneIndices[z].begin(), zoneIndices[z].end());
    }

    auto mesh = engine::Mesh::Create("TrackRibbon");
    mesh->SetVertices(std::move(vertices));
    mesh->SetColors(std::move(vertexColors));
    mesh->SetIndices(std::move(indices));
    mesh->RecalculateNormals();
    mesh->SetParts(parts);
    renderer->SetMesh(std::move(mesh));
}
