#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Bounds.h"
#include "engine/scene/MeshData.h"

namespace engine {

/// A run of a mesh's index array (whole triangles) with the local-space box around its vertices.
struct MeshPart {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Bounds bounds;
};

/// Triangle mesh shared between renderers (and colliders) through std::shared_ptr<Mesh>.
/// Positions and normals are in the mesh's own coordinates; triangles wind clockwise seen from
/// their front, so a face normal is cross(b - a, c - a). Every change bumps version(), which
/// tells the GPU back end to upload again; set the whole arrays, then draw.
class Mesh {
public:
    static std::shared_ptr<Mesh> Create(const std::string& name = {});
    static std::shared_ptr<Mesh> FromData(MeshData data, const std::string& name = {});

    const std::string& name() const { return m_name; }
    void SetName(const std::string& n) { m_name = n; }

    const MeshData& data() const { return m_data; }
    const std::vector<glm::vec3>& vertices() const { return m_data.vertices; }
    const std::vector<glm::vec3>& normals() const { return m_data.normals; }
    const std::vector<uint32_t>& indices() const { return m_data.indices; }
    /// Optional per-vertex colours (multiplied with the material colour); empty means white.
    const std::vector<glm::vec4>& colors() const { return m_colors; }

    /// Replaces the positions and recomputes the bounds. Normals and colours of a different
    /// count are dropped (normals are then recomputed on the next RecalculateNormals or draw).
    void SetVertices(std::vector<glm::vec3> vertices);
    void SetNormals(std::vector<glm::vec3> normals);
    void SetColors(std::vector<glm::vec4> colors);
    /// Three indices per triangle into the vertex array.
    void SetIndices(std::vector<uint32_t> indices);
    void SetData(MeshData data);
    void Clear();

    /// Smooth normals: area-weighted average of the faces sharing each vertex.
    void RecalculateNormals();
    void RecalculateBounds();
    /// Local-space box around the vertices.
    const Bounds& bounds() const { return m_bounds; }

    /// Splits a large mesh (land around a whole track) into runs of its index array, so the
    /// renderer leaves out the runs no camera sees and lights each run as it needs. Each range
    /// is {first index, index count}, in drawing order; their boxes are computed here. Set after
    /// the indices; changing the indices or vertices drops them. Empty: one part, the whole mesh.
    void SetParts(const std::vector<std::pair<uint32_t, uint32_t>>& ranges);
    const std::vector<MeshPart>& parts() const { return m_parts; }

    /// Empty when the arrays fit together; otherwise what is wrong (for logs).
    std::string Validate() const;
    /// Something to draw: at least one triangle and Validate() passes. Checked once per version.
    bool IsDrawable() const;

    /// Unique per mesh for the whole process (GPU caches key on it, never on the address).
    uint64_t id() const { return m_id; }
    uint64_t version() const { return m_version; }

private:
    Mesh();
    void Touch() { ++m_version; }

    std::string m_name;
    MeshData m_data;
    std::vector<glm::vec4> m_colors;
    Bounds m_bounds;
    std::vector<MeshPart> m_parts;
    uint64_t m_id = 0;
    uint64_t m_version = 1;
    mutable uint64_t m_checkedVersion = 0;
    mutable bool m_drawable = false;
};

} // namespace engine
