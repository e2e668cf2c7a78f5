/*
 * Builds the eight built-in meshes on demand and hands out one shared copy of each by name. A
 * lookup first tries a cache, then a name table of maker functions; the maker's vertex data
 * becomes a mesh that is cached under its name. The makers append to a local builder, either face
 * by face with flat normals or by sweeping a profile around the Y axis. Since the builder settles
 * the winding from the wanted normal, makers may list corners in either direction.
 */
#include "engine/render/Primitives.h"

#include <cmath>
#include <functional>
#include <map>

#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"

namespace engine {

namespace {

constexpr float PI = 3.14159265358979323846f;

/// Collects vertices and triangles; each triangle is wound so that its face normal points to
/// the side given by `outward`, which keeps the winding rule in one place.
struct Builder {
    // The position, normal and uv arrays grow together, so one index is valid in all three; the
    // index array gains three entries per triangle.
    MeshData d;

    uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv = glm::vec2(0.0f)) {
        d.vertices.push_back(p);
        d.normals.push_back(n);
        d.uvs.push_back(uv);
        return static_cast<uint32_t>(d.vertices.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c, const glm::vec3& outward) {
        // The cross product's length is twice the triangle's area, and its sign against `outward`
        // tells which way a, b, c wind. The points must already have been added.
        glm::vec3 f = glm::cross(d.vertices[b] - d.vertices[a], d.vertices[c] - d.vertices[a]);
        if (glm::dot(f, f) < 1e-14f) return; // degenerate (sphere poles)
        if (glm::dot(f, outward) < 0.0f) std::swap(b, c);
        d.indices.insert(d.indices.end(), {a, b, c});
    }
    // For curved surfaces: the sum of the corner normals serves as the outward side, so those
    // normals must be set before the triangle is added.
    void Tri(uint32_t a, uint32_t b, uint32_t c) { Tri(a, b, c, d.normals[a] + d.normals[b] + d.normals[c]); }
    /// Flat face p0..p3 (in order around the face).
    void FlatQuad(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, const glm::vec3& n) {
        uint32_t a = Vertex(p0, n, {0, 0}), b = Vertex(p1, n, {1, 0}), c = Vertex(p2, n, {1, 1}),
                 e = Vertex(p3, n, {0, 1});
        Tri(a, b, c, n);
        Tri(a, c, e, n);
    }
    void FlatTri(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2) {
        glm::vec3 n = glm::normalize(glm::cross(p1 - p0, p2 - p0));
        Tri(Vertex(p0, n), Vertex(p1, n), Vertex(p2, n), n);
    }
    /// Flat triangle whose normal must face `outward`.
    void FlatTri(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, const glm::vec3& outward) {
        glm::vec3 n = glm::normalize(glm::cross(p1 - p0, p2 - p0));
        // Unlike in FlatQuad, the stored normal is computed from the points, and `outward` only
        // picks its sign, so a rough direction will do. The points must span some area, or there
        // is no direction to normalise.
        if (glm::dot(n, outward) < 0) n = -n;
        Tri(Vertex(p0, n), Vertex(p1, n), Vertex(p2, n), n);
    }
    /// Flat disc of `segments` around the Y axis at height y, facing `ny` (+1 up, -1 down).
    void Disc(float y, float radius, int segments, float ny) {
        glm::vec3 n(0, ny, 0);
        uint32_t centre = Vertex({0, y, 0}, n, {0.5f, 0.5f});
        uint32_t first = 0, prev = 0;
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * PI * static_cast<float>(i) / static_cast<float>(segments);
            glm::vec3 p(std::cos(a) * radius, y, std::sin(a) * radius);
            // The last step reuses the first rim vertex, so the fan closes without a rounding gap:
            // 24 segments give 24 triangles from 25 vertices, centre included.
            uint32_t v = i == segments ? first : Vertex(p, n, {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
            if (i == 0) first = v;
            if (i > 0) Tri(centre, prev, v, n);
            prev = v;
        }
    }
};

MeshData MakeCube() {
    Builder b;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (int s = -1; s <= 1; s += 2) {
            // For axis 0 and s = 1 the face centre is (0.5, 0, 0), u runs along Y and v along Z.
            // With s = -1 the corners keep the same order, and Tri turns the winding round.
            // Corners are not shared between faces, which keeps the edges hard: 24 vertices in
            // all.
            glm::vec3 n(0.0f);
            n[axis] = static_cast<float>(s);
            glm::vec3 u(0.0f), v(0.0f);
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            glm::vec3 c = n * h;
            b.FlatQuad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    return b.d;
}

/// Rings of a surface of revolution: profile points (radius, y, normal radial part, normal y).
struct ProfilePoint {
    float r, y, nr, ny;
};

// Appends to whatever the builder holds. The profile needs at least two points, because v divides
// by the point count minus one, and a point's two normal parts must not both be zero.
void Revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    const uint32_t base = static_cast<uint32_t>(b.d.vertices.size());
    const int cols = segments + 1; // seam column duplicated for UVs
    for (size_t i = 0; i < profile.size(); ++i)
        for (int j = 0; j <= segments; ++j) {
            float a = 2 * PI * static_cast<float>(j) / static_cast<float>(segments);
            float c = std::cos(a), s = std::sin(a);
            const ProfilePoint& p = profile[i];
            glm::vec3 n = glm::normalize(glm::vec3(c * p.nr, p.ny, s * p.nr));
            b.Vertex({c * p.r, p.y, s * p.r}, n,
                     {static_cast<float>(j) / static_cast<float>(segments),
                      static_cast<float>(i) / static_cast<float>(profile.size() - 1)});
        }
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int j = 0; j < segments; ++j) {
            // Row i starts at i * cols. With 24 segments and base 0, i = 1 and j = 2 give a = 27,
            // bb = 28, c = 52, e = 53.
            uint32_t a = base + static_cast<uint32_t>(i * cols + j), bb = a + 1;
            uint32_t c = a + static_cast<uint32_t>(cols), e = c + 1;
            b.Tri(a, bb, e);
            b.Tri(a, e, c);
        }
}

MeshData MakeSphere() {
    Builder b;
    std::vector<ProfilePoint> prof;
    const int rings = 16;
    for (int i = 0; i <= rings; ++i) {
        // Runs from the south pole to the north pole. At both ends the radius is practically zero,
        // so a whole ring falls on one point and Tri drops one of the two triangles in each cell
        // there.
        float t = -PI / 2 + PI * static_cast<float>(i) / rings;
        prof.push_back({0.5f * std::cos(t), 0.5f * std::sin(t), std::cos(t), std::sin(t)});
    }
    Revolve(b, prof, 24);
    return b.d;
}

MeshData MakeCylinder() {
    Builder b;
    Revolve(b, {{0.5f, -1.0f, 1, 0}, {0.5f, 1.0f, 1, 0}}, 24);
    // The caps add their own rim vertices instead of reusing the wall's, so the normals break
    // sharply at the edge.
    b.Disc(1.0f, 0.5f, 24, 1.0f);
    b.Disc(-1.0f, 0.5f, 24, -1.0f);
    return b.d;
}

MeshData MakeCapsule() {
    Builder b;
    std::vector<ProfilePoint> prof;
    const int cap = 8;
    for (int i = 0; i <= cap; ++i) { // lower hemisphere, centre y = -0.5
        float t = -PI / 2 + (PI / 2) * static_cast<float>(i) / cap;
        prof.push_back({0.5f * std::cos(t), -0.5f + 0.5f * std::sin(t), std::cos(t), std::sin(t)});
    }
    // Starting again at t = 0 repeats the equator one unit higher; the band Revolve puts between
    // the two equators is the straight wall. As v follows the point index, that wall covers 1/17
    // of it.
    for (int i = 0; i <= cap; ++i) { // upper hemisphere, centre y = +0.5
        float t = (PI / 2) * static_cast<float>(i) / cap;
        prof.push_back({0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t), std::cos(t), std::sin(t)});
    }
    Revolve(b, prof, 24);
    return b.d;
}

MeshData MakeCone() {
    Builder b;
    const int seg = 20;
    const glm::vec3 apex(0, 0.5f, 0);
    for (int i = 0; i < seg; ++i) {
        float a0 = 2 * PI * static_cast<float>(i) / seg, a1 = 2 * PI * static_cast<float>(i + 1) / seg;
        glm::vec3 p0(std::cos(a0) * 0.5f, -0.5f, std::sin(a0) * 0.5f),
            p1(std::cos(a1) * 0.5f, -0.5f, std::sin(a1) * 0.5f);
        glm::vec3 mid = (p0 + p1) * 0.5f;
        // Each side is a separate facet with its own three vertices, so the cone looks faceted
        // rather than smooth. The 0.25 tilts the hint upwards, close to the true slope.
        b.FlatTri(p0, p1, apex, glm::vec3(mid.x, 0.25f, mid.z));
    }
    b.Disc(-0.5f, 0.5f, seg, -1.0f);
    return b.d;
}

MeshData MakePlane() {
    Builder b;
    const int cells = 10;
    const glm::vec3 up(0, 1, 0);
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j)
            b.Vertex({5.0f - static_cast<float>(j), 0, 5.0f - static_cast<float>(i)}, up,
                     {static_cast<float>(j) / cells, static_cast<float>(i) / cells});
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            // Rows hold 11 vertices, so c is the vertex one row further on: i = 1, j = 2 gives a =
            // 13 and c = 24.
            uint32_t a = static_cast<uint32_t>(i * (cells + 1) + j), c = a + cells + 1;
            b.Tri(a, a + 1, c + 1, up);
            b.Tri(a, c + 1, c, up);
        }
    return b.d;
}

MeshData MakeQuad() {
    Builder b;
    // These corners wind towards +Z, so Tri swaps them to match the -Z normal.
    b.FlatQuad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    return b.d;
}

MeshData MakeWedge() {
    Builder b;
    const float h = 0.5f;
    // Bottom, back (+Z, full height) and the slope from the low front edge to the high back edge.
    b.FlatQuad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    b.FlatQuad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    // Perpendicular to the slope, which rises equally in Y and Z. FlatQuad stores the normal as
    // given, so it must be changed together with the corners.
    glm::vec3 slopeN = glm::normalize(glm::vec3(0, 1, -1));
    b.FlatQuad({-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, slopeN);
    b.FlatTri({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-1, 0, 0});
    b.FlatTri({h, -h, -h}, {h, -h, h}, {h, h, h}, {1, 0, 0});
    return b.d;
}

const std::map<std::string, std::function<MeshData()>>& Makers() {
    static const std::map<std::string, std::function<MeshData()>> m = {
        {"Cube", MakeCube},   {"Sphere", MakeSphere}, {"Cylinder", MakeCylinder}, {"Capsule", MakeCapsule},
        {"Plane", MakePlane}, {"Quad", MakeQuad},     {"Cone", MakeCone},         {"Wedge", MakeWedge},
    };
    return m;
}

} // namespace

std::shared_ptr<Mesh> Primitives::Get(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    auto mk = Makers().find(name);
    // Unknown names are not cached, and nothing is built for them.
    if (mk == Makers().end()) return nullptr;
    auto mesh = Mesh::FromData(mk->second(), name);
    cache.emplace(name, mesh);
    return mesh;
}

bool Primitives::IsPrimitiveName(const std::string& name) { return Makers().count(name) != 0; }

const std::vector<std::string>& Primitives::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        // The map is sorted, so the names come out alphabetically, from "Capsule" to "Wedge", not
        // in the order of the table.
        for (auto& [k, _] : Makers()) v.push_back(k);
        return v;
    }();
    return names;
}

} // namespace engine
