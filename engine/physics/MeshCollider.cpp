/*
 * Keeps a mesh collider's shared mesh and convex flag, reports changes made through its setters
 * with ShapeChanged, and measures local bounds from the vertices.
 */
#include "engine/physics/MeshCollider.h"

#include <glm/common.hpp>

namespace engine {

namespace {
MeshCollider::MeshProvider& Provider() {
    static MeshCollider::MeshProvider s_provider;
    return s_provider;
}
} // namespace

void MeshCollider::SetMeshProvider(MeshProvider provider) { Provider() = std::move(provider); }

void MeshCollider::SetSharedMesh(std::shared_ptr<const MeshData> mesh) {
    m_sharedMesh = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (m_convex == convex) return;
    m_convex = convex;
    ShapeChanged();
}

void MeshCollider::OnEnable() {
    // Comes before Collider::OnEnable, so the base class enables a collider whose mesh has already
    // been looked up.
    if (!m_sharedMesh && Provider()) m_sharedMesh = Provider()(gameObject());
    Collider::OnEnable();
}

Bounds MeshCollider::LocalBounds() const {
    if (!m_sharedMesh || m_sharedMesh->vertices.empty()) return Bounds();
    // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away from
    // it.
    glm::vec3 mn = m_sharedMesh->vertices[0], mx = mn;
    for (const auto& v : m_sharedMesh->vertices) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    return Bounds::FromMinMax(mn, mx);
}

} // namespace engine
