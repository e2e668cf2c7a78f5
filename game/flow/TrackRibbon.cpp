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
        .Field("m_edgeColor", &TrackRibbon::m_edgeColor);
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
    // Across the road, left to right; the edge strips are the outer columns.
    const float offsets[] = {-half, -half + edge, half - edge, half};
    constexpr int COLUMNS = 4;
    // Strip k lies between columns k and k + 1.
    const engine::Color* strips[COLUMNS - 1] = {&m_edgeColor, &m_roadColor, &m_edgeColor};

    std::vector<glm::vec3> vertices;
    std::vector<glm::vec4> vertexColors;
    vertices.reserve(static_cast<size_t>(sections * COLUMNS * 2));
    for (int i = 0; i < sections; ++i) {
        float t = spline->DistanceToRelative(std::min(length, static_cast<float>(i) * step));
        glm::vec3 p, forward;
        spline->Evaluate(t, p, forward);
        glm::vec3 up = spline->EvaluateUp(t);
        glm::vec3 right = glm::cross(up, forward);
        right = glm::length(right) > 1e-6f ? glm::normalize(right) : glm::vec3(1, 0, 0);
        // Two vertices per column and section (side 0 for the strip on its left, side 1 for the
        // strip on its right), so the colour changes sharply at the strip edges.
        for (int c = 0; c < COLUMNS; ++c) {
            glm::vec3 world = spline->ToWorldPoint(p + right * offsets[c] + up * m_lift);
            glm::vec3 local = transform()->InverseTransformPoint(world);
            const engine::Color& left = *strips[c > 0 ? c - 1 : 0];
            const engine::Color& here = *strips[c < COLUMNS - 1 ? c : COLUMNS - 2];
            vertices.push_back(local);
            vertexColors.emplace_back(left.r, left.g, left.b, left.a);
            vertices.push_back(local);
            vertexColors.emplace_back(here.r, here.g, here.b, here.a);
        }
    }

    // Clockwise seen from above: back-left, front-left, back-right.
    std::vector<uint32_t> indices;
    indices.reserve(static_cast<size_t>((sections - 1) * (COLUMNS - 1) * 6));
    auto at = [](int section, int column, int side) {
        return static_cast<uint32_t>((section * COLUMNS + column) * 2 + side);
    };
    for (int i = 0; i + 1 < sections; ++i)
        for (int c = 0; c + 1 < COLUMNS; ++c) {
            uint32_t a = at(i, c, 1), b = at(i + 1, c, 1), cc = at(i, c + 1, 0), d = at(i + 1, c + 1, 0);
            indices.insert(indices.end(), {a, b, cc, b, d, cc});
        }

    auto mesh = engine::Mesh::Create("TrackRibbon");
    mesh->SetVertices(std::move(vertices));
    mesh->SetColors(std::move(vertexColors));
    mesh->SetIndices(std::move(indices));
    mesh->RecalculateNormals();
    renderer->SetMesh(std::move(mesh));
}
