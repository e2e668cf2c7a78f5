#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

class Mesh;

/// Meshes as the GL holds them: one vertex array per mesh (position, normal and colour from
/// its own buffers, the per-instance attributes from the shared instance buffer), uploaded on
/// first use and again whenever the mesh's version changes, freed a while after its last use
/// or as soon as the mesh itself is gone. Needs the GL context current for every call.
class GLMeshCache {
public:
    struct Entry {
        unsigned int vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        uint64_t version = 0;
        uint64_t lastUsedFrame = 0;
        std::weak_ptr<Mesh> mesh;
    };

    /// `instanceBuffer` is the buffer every vertex array reads its instances from.
    explicit GLMeshCache(unsigned int instanceBuffer = 0) : m_instanceBuffer(instanceBuffer) {}
    void SetInstanceBuffer(unsigned int instanceBuffer) { m_instanceBuffer = instanceBuffer; }

    /// The mesh ready to draw, marked as used in `frame`.
    const Entry& Use(const std::shared_ptr<Mesh>& mesh, uint64_t frame);
    /// Frees meshes that are gone or were last used more than `unusedFrames` before `frame`.
    void Evict(uint64_t frame, uint64_t unusedFrames);
    /// Frees everything.
    void Release();
    size_t size() const { return m_entries.size(); }

private:
    unsigned int m_instanceBuffer;
    std::unordered_map<uint64_t, Entry> m_entries;
};

} // namespace engine
