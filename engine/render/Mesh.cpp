/*
 * Holds triangle data and keeps what is derived from it (bounds, part boxes, the drawable verdict)
 * in step with the arrays. The setters drop whatever no longer fits, then bump the version through
 * Touch, which makes IsDrawable run Validate again. SetParts reads the indices and vertices as
 * they stand, so it comes after both. Bad indices are skipped while computing and reported only by
 * Validate.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>

#include <glm/geometric.hpp>

namespace engine {

namespace {
// Atomic, so meshes created on different threads still get distinct ids; counting starts at 1, so
// 0 is not handed out first.
std::atomic<uint64_t> s_nextMeshId{1};
}

Mesh::Mesh() : m_id(s_nextMeshId++) {}

std::shared_ptr<Mesh> Mesh::Create(const std::string& name) {
    // The constructor is private, which std::make_shared could not reach.
    std::shared_ptr<Mesh> m(new Mesh());
    m->m_name = name;
    return m;
}

std::shared_ptr<Mesh> Mesh::FromData(MeshData data, const std::string& name) {
    auto m = Create(name);
    m->SetData(std::move(data));
    return m;
}

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    m_data.vertices = std::move(vertices);
    // Only the count is compared: normals of a matching count stay as they were, so call
    // RecalculateNormals after moving vertices.
    if (m_data.normals.size() != m_data.vertices.size()) m_data.normals.clear();
    if (m_colors.size() != m_data.vertices.size()) m_colors.clear();
    if (!m_data.uvs.empty() && m_data.uvs.size() != m_data.vertices.size()) m_data.uvs.clear();
    m_parts.clear();
    RecalculateBounds();
    Touch();
}

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    m_data.normals = std::move(normals);
    Touch();
}

void Mesh::SetColors(std::vector<glm::vec4> colors) {
    m_colors = std::move(colors);
    Touch();
}

void Mesh::SetIndices(std::vector<uint32_t> indices) {
    m_data.indices = std::move(indices);
    // Parts are ranges into the old index array and would point at unrelated triangles in the new
    // one.
    m_parts.clear();
    Touch();
}

void Mesh::SetData(MeshData data) {
    m_data = std::move(data);
    // Colours are not part of MeshData, so they survive a swap to data with the same vertex count.
    if (m_colors.size() != m_data.vertices.size()) m_colors.clear();
    m_parts.clear();
    RecalculateBounds();
    Touch();
}

void Mesh::Clear() {
    m_data = MeshData{};
    m_colors.clear();
    m_parts.clear();
    m_bounds = Bounds{};
    Touch();
}

void Mesh::RecalculateNormals() {
    const auto& v = m_data.vertices;
    std::vector<glm::vec3> n(v.size(), glm::vec3(0.0f));
    const auto& idx = m_data.indices;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        uint32_t a = idx[i], b = idx[i + 1], c = idx[i + 2];
        if (a >= v.size() || b >= v.size() || c >= v.size()) continue;
        // Unnormalised cross product: larger faces weigh more.
        glm::vec3 f = glm::cross(v[b] - v[a], v[c] - v[a]);
        n[a] += f;
        n[b] += f;
        n[c] += f;
    }
    for (auto& x : n) {
        float len = glm::length(x);
        // A vertex used by no face, or only by zero-area ones, has a sum near zero; it gets
        // straight up instead of a division by zero.
        x = len > 1e-20f ? x / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    m_data.normals = std::move(n);
    Touch();
}

void Mesh::RecalculateBounds() {
    if (m_data.vertices.empty()) {
        m_bounds = Bounds{};
        return;
    }
    glm::vec3 mn = m_data.vertices[0], mx = mn;
    for (const auto& p : m_data.vertices) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    m_bounds = Bounds::FromMinMax(mn, mx);
}

void Mesh::SetParts(const std::vector<std::pair<uint32_t, uint32_t>>& ranges) {
    m_parts.clear();
    m_parts.reserve(ranges.size());
    for (auto [first, count] : ranges) {
        MeshPart part{first, count, {}};
        bool any = false;
        glm::vec3 mn(0.0f), mx(0.0f);
        // Widened before adding so the sum cannot wrap at 32 bits, then clamped to the array. With
        // 6 indices, the range {3, 6} reads only 3 to 5 here, and Validate later rejects the part
        // because 9 exceeds 6.
        const size_t end = std::min(m_data.indices.size(), static_cast<size_t>(first) + count);
        for (size_t i = first; i < end; ++i) {
            const uint32_t v = m_data.indices[i];
            if (v >= m_data.vertices.size()) continue; // Validate() names it
            const glm::vec3& p = m_data.vertices[v];
            // The first valid vertex seeds both corners; starting from the zero vectors would
            // stretch each box to the origin.
            mn = any ? glm::min(mn, p) : p;
            mx = any ? glm::max(mx, p) : p;
            any = true;
        }
        part.bounds = Bounds::FromMinMax(mn, mx);
        m_parts.push_back(part);
    }
    Touch();
}

// Reports the first mismatch found. Empty normals or colours pass, since both are optional.
std::string Mesh::Validate() const {
    const size_t n = m_data.vertices.size();
    if (m_data.indices.size() % 3 != 0)
        return "index count " + std::to_string(m_data.indices.size()) + " is not a multiple of 3";
    if (!m_data.normals.empty() && m_data.normals.size() != n)
        return std::to_string(m_data.normals.size()) + " normals for " + std::to_string(n) + " vertices";
    if (!m_colors.empty() && m_colors.size() != n)
        return std::to_string(m_colors.size()) + " colours for " + std::to_string(n) + " vertices";
    for (const MeshPart& part : m_parts)
        if (part.firstIndex % 3 != 0 || part.indexCount % 3 != 0 ||
            static_cast<size_t>(part.firstIndex) + part.indexCount > m_data.indices.size())
            return "part at index " + std::to_string(part.firstIndex) + " of " + std::to_string(part.indexCount) +
                   " indices is not whole triangles within the " + std::to_string(m_data.indices.size()) + " indices";
    for (size_t i = 0; i < m_data.indices.size(); ++i)
        if (m_data.indices[i] >= n)
            return "index " + std::to_string(i) + " is " + std::to_string(m_data.indices[i]) + ", past the " +
                   std::to_string(n) + " vertices";
    return {};
}

bool Mesh::IsDrawable() const {
    // The checked version starts at 0 and the mesh version at 1, so the first call always
    // validates; later calls reuse the answer until a Touch.
    if (m_checkedVersion != m_version) {
        m_drawable = m_data.indices.size() >= 3 && Validate().empty();
        m_checkedVersion = m_version;
    }
    return m_drawable;
}

} // namespace engine
