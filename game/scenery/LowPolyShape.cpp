/*
 * Builds faceted meshes from code and hands them to renderers. Awake asks Shared for a mesh;
 * Shared clamps the parameters, looks in a cache and, on a miss, runs one of the three builders.
 * Each builder returns a plain triangle list, which Shared turns into a mesh with normals and
 * keeps for later callers. Since the mesh is shared, changing it through one object would change
 * it for the others too.
 */
#include "game/scenery/LowPolyShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace {

constexpr float PI = 3.14159265f;

/// Flat-shaded triangle list: three own vertices per face, wound clockwise seen from outside.
struct Faces {
    std::vector<glm::vec3> vertices;
    void Tri(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) { vertices.insert(vertices.end(), {a, b, c}); }
    /// Adds the triangle turned so that its front faces away from `inside`.
    void OutwardTri(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& inside) {
        // The cross product is the face's normal and the bracket points from `inside` to the
        // face's centre. A negative dot product means the normal points inwards, so two corners
        // are swapped. Callers can thus pass corners in either order.
        if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - inside) < 0.0f)
            Tri(a, c, b);
        else
            Tri(a, b, c);
    }
};

// Returns a factor between 1 - amount and 1 + amount, so 0.2 gives 0.8 to 1.2. It is hashed from
// the index alone, so the same corner gets the same factor on every run.
float Jitter(size_t index, float amount) {
    uint32_t h = static_cast<uint32_t>(index) * 0x9E3779B1u + 0x6A09E667u;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return 1.0f + amount * ((static_cast<float>(h & 0xFFFFu) / 65535.0f) * 2.0f - 1.0f);
}

Faces Icosphere(int detail, float jitter) {
    // The golden ratio: with it, the twelve corners below form a regular icosahedron.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<glm::vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<uint32_t, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (auto& p : v) p = glm::normalize(p);
    // Each pass splits every triangle into four, so detail 0 to 3 gives 20, 80, 320 or 1280 faces.
    for (int d = 0; d < std::clamp(detail, 0, 3); ++d) {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> mids;
        auto mid = [&](uint32_t a, uint32_t b) {
            // Two triangles meet at an edge and name its ends in opposite orders; sorting the pair
            // lets both find the same midpoint instead of adding a second one.
            auto key = std::minmax(a, b);
            // The size before the push is the index the new midpoint will get.
            auto [it, added] = mids.emplace(key, static_cast<uint32_t>(v.size()));
            if (added) v.push_back(glm::normalize(v[a] + v[b]));
            return it->second;
        };
        std::vector<std::array<uint32_t, 3>> next;
        for (const auto& tri : f) {
            uint32_t ab = mid(tri[0], tri[1]), bc = mid(tri[1], tri[2]), ca = mid(tri[2], tri[0]);
            next.push_back({tri[0], ab, ca});
            next.push_back({tri[1], bc, ab});
            next.push_back({tri[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        f = std::move(next);
    }
    // Takes the unit sphere to diameter 1. The corners are still shared here, so faces that meet
    // at one move together; shifting the separate copies made below would open cracks.
    for (size_t i = 0; i < v.size(); ++i) v[i] *= 0.5f * Jitter(i, jitter);
    Faces out;
    // The factors stay positive (at least 0.5 after Shared's clamp), so the origin remains on the
    // inner side of each face.
    for (const auto& tri : f) out.OutwardTri(v[tri[0]], v[tri[1]], v[tri[2]], glm::vec3(0.0f));
    return out;
}

Faces Cone(int sides) {
    Faces out;
    const glm::vec3 apex(0, 0.5f, 0), centre(0, -0.5f, 0), inside(0, -0.25f, 0);
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * PI * static_cast<float>(i) / static_cast<float>(sides);
        float a1 = 2 * PI * static_cast<float>(i + 1) / static_cast<float>(sides);
        glm::vec3 p0(std::cos(a0) * 0.5f, -0.5f, std::sin(a0) * 0.5f),
            p1(std::cos(a1) * 0.5f, -0.5f, std::sin(a1) * 0.5f);
        out.OutwardTri(p0, p1, apex, inside);
        // The base faces down, so the apex serves as its inner point.
        out.OutwardTri(p0, p1, centre, apex);
    }
    return out;
}

Faces Prism(int sides) {
    Faces out;
    const glm::vec3 top(0, 1, 0), bottom(0, -1, 0), inside(0, 0, 0);
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * PI * static_cast<float>(i) / static_cast<float>(sides);
        float a1 = 2 * PI * static_cast<float>(i + 1) / static_cast<float>(sides);
        glm::vec3 b0(std::cos(a0) * 0.5f, -1, std::sin(a0) * 0.5f), b1(std::cos(a1) * 0.5f, -1, std::sin(a1) * 0.5f);
        glm::vec3 t0 = b0 + glm::vec3(0, 2, 0), t1 = b1 + glm::vec3(0, 2, 0);
        out.OutwardTri(b0, b1, t1, inside);
        out.OutwardTri(b0, t1, t0, inside);
        // Each cap is a fan around its centre, turned away from the opposite cap's centre.
        out.OutwardTri(t0, t1, top, bottom);
        out.OutwardTri(b0, b1, bottom, top);
    }
    return out;
}

} // namespace

void LowPolyShape::Reflect(engine::TypeBuilder<LowPolyShape>& t) {
    t.Field("m_shape", &LowPolyShape::m_shape)
        .Field("m_sides", &LowPolyShape::m_sides)
        .Field("m_detail", &LowPolyShape::m_detail)
        .Field("m_jitter", &LowPolyShape::m_jitter);
}

std::shared_ptr<engine::Mesh> LowPolyShape::Shared(const std::string& shape, int sides, int detail, float jitter) {
    // Clamping comes before the key is made, so requests for 64 and 100 sides share one mesh.
    sides = std::clamp(sides, 3, 64);
    detail = std::clamp(detail, 0, 3);
    jitter = std::clamp(jitter, 0.0f, 0.5f);
    using Key = std::tuple<std::string, int, int, int>;
    static std::map<Key, std::shared_ptr<engine::Mesh>> s_meshes;
    // Parameters a shape ignores are zeroed, so they cannot split the cache. Jitter is keyed in
    // thousandths: 0.1 and 0.1002 both become 100, and the first one asked for decides the mesh.
    Key key{shape, shape == "Icosphere" ? 0 : sides, shape == "Icosphere" ? detail : 0,
            shape == "Icosphere" ? static_cast<int>(std::lround(jitter * 1000.0f)) : 0};
    if (auto it = s_meshes.find(key); it != s_meshes.end()) return it->second;
    Faces faces;
    if (shape == "Icosphere")
        faces = Icosphere(detail, jitter);
    else if (shape == "Cone")
        faces = Cone(sides);
    else if (shape == "Prism")
        faces = Prism(sides);
    else
        return nullptr;
    // No vertex is shared, so the indices simply count up and the recalculated normals stay flat
    // per face.
    std::vector<uint32_t> indices(faces.vertices.size());
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint32_t>(i);
    auto mesh = engine::Mesh::Create("LowPoly" + shape);
    mesh->SetVertices(std::move(faces.vertices));
    mesh->SetIndices(std::move(indices));
    mesh->RecalculateNormals();
    s_meshes.emplace(key, mesh);
    return mesh;
}

void LowPolyShape::Awake() {
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    if (auto mesh = Shared(m_shape, m_sides, m_detail, m_jitter)) renderer->SetMesh(std::move(mesh));
}
