#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// Plain triangle-mesh data shared by the renderer and the physics: vertex positions in the
/// mesh's own coordinates and three indices per triangle. Normals and UVs are optional (empty, or
/// one per vertex).
struct MeshData {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;

    size_t TriangleCount() const { return indices.size() / 3; }
    bool empty() const { return vertices.empty() || indices.size() < 3; }
};

} // namespace engine
