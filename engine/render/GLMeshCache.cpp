/*
 * Uploads meshes to GL buffers on demand and drops them when they go unused. Use looks a mesh up
 * by id, creates its vertex array the first time and refills its buffers when the version differs;
 * Evict and Release delete the GL objects together with their entries. Each vertex array records
 * the shared instance buffer known when it is made, so SetInstanceBuffer has to come before the
 * first Use.
 */
#include "engine/render/GLMeshCache.h"

#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/GLApi.h"
#include "engine/render/GLSceneShaders.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"

namespace engine {

namespace {

using namespace scene_glsl;

/// Interleaved vertex as uploaded: position, normal, colour.
struct GpuVertex {
    // Ten packed floats, 40 bytes: the normal starts at byte 12 and the colour at byte 24.
    float position[3];
    float normal[3];
    float color[4];
};

// Needs the target vertex array bound, because the attribute pointers are stored in it along with
// the buffer bound here. Leaves the instance buffer on GL_ARRAY_BUFFER.
void SetInstanceAttribs(GLuint instanceBuffer) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const GLsizei stride = sizeof(MeshInstance);
    // An attribute holds at most four floats, so the matrix takes four consecutive locations, one
    // per column, 16 bytes apart. Divisor 1 steps them per instance instead of per vertex.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(A_MODEL + i);
        glVertexAttribPointer(A_MODEL + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshInstance, model) + sizeof(glm::vec4) * i));
        glVertexAttribDivisor(A_MODEL + i, 1);
    }
    glEnableVertexAttribArray(A_INST_COLOR);
    glVertexAttribPointer(A_INST_COLOR, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshInstance, color)));
    glVertexAttribDivisor(A_INST_COLOR, 1);
    glEnableVertexAttribArray(A_INST_EMISSION);
    glVertexAttribPointer(A_INST_EMISSION, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshInstance, emission)));
    glVertexAttribDivisor(A_INST_EMISSION, 1);
}

void Free(GLMeshCache::Entry& g) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
}

} // namespace

// The mesh must not be null. The returned reference stays valid until Evict or Release removes the
// entry, as the map does not move its elements when it grows.
const GLMeshCache::Entry& GLMeshCache::Use(const std::shared_ptr<Mesh>& m, uint64_t frame) {
    Entry& g = m_entries[m->id()];
    g.lastUsedFrame = frame;
    if (g.vao && g.version == m->version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glEnableVertexAttribArray(A_POSITION);
        glVertexAttribPointer(A_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), nullptr);
        glEnableVertexAttribArray(A_NORMAL);
        glVertexAttribPointer(A_NORMAL, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glEnableVertexAttribArray(A_COLOR);
        glVertexAttribPointer(A_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, color)));
        SetInstanceAttribs(m_instanceBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        g.mesh = m;
    }
    const auto& pos = m->vertices();
    std::vector<glm::vec3> computedNormals;
    const std::vector<glm::vec3>* normals = &m->normals();
    if (normals->size() != pos.size()) {
        // Meshes built without normals still light sensibly: smooth normals from the faces.
        computedNormals.assign(pos.size(), glm::vec3(0.0f));
        const auto& idx = m->indices();
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            // The cross product's length is twice the triangle's area, so larger faces weigh more.
            // Corners (0,0,0), (0,1,0), (1,0,0) give (0,0,-1), towards the side from which they
            // wind clockwise.
            glm::vec3 f = glm::cross(pos[idx[i + 1]] - pos[idx[i]], pos[idx[i + 2]] - pos[idx[i]]);
            for (int k = 0; k < 3; ++k) computedNormals[idx[i + k]] += f;
        }
        // Vertices of no face, or only of degenerate ones, have a zero sum that normalize would
        // turn into NaN; they point up instead.
        for (auto& n : computedNormals) n = glm::length(n) > 1e-20f ? glm::normalize(n) : glm::vec3(0, 1, 0);
        normals = &computedNormals;
    }
    const auto& colors = m->colors();
    std::vector<GpuVertex> verts(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        const glm::vec3& n = (*normals)[i];
        glm::vec4 c = colors.size() == pos.size() ? colors[i] : glm::vec4(1.0f);
        verts[i] = GpuVertex{{pos[i].x, pos[i].y, pos[i].z}, {n.x, n.y, n.z}, {c.x, c.y, c.z, c.w}};
    }
    glBindVertexArray(g.vao);
    // SetInstanceAttribs may have left the instance buffer bound, so the vertex buffer is bound
    // again before it is filled.
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)), verts.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->indices().size() * sizeof(uint32_t)),
                 m->indices().data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<int>(m->indices().size());
    g.version = m->version();
    return g;
}

void GLMeshCache::Evict(uint64_t frame, uint64_t unusedFrames) {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry& g = it->second;
        // The subtraction is unsigned, so frame must not lie before the last use, or the entry
        // would look very old and be freed.
        if (g.mesh.expired() || frame - g.lastUsedFrame > unusedFrames) {
            Free(g);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

void GLMeshCache::Release() {
    for (auto& [id, g] : m_entries) Free(g);
    m_entries.clear();
}

} // namespace engine
