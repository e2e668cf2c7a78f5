/*
 * Ties a shared mesh to an object's transform and keeps a list of enabled renderers, which
 * OnEnable joins and OnDisable leaves.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/render/Primitives.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
std::vector<MeshRenderer*>& Enabled() {
    static std::vector<MeshRenderer*> v;
    return v;
}
} // namespace

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }

bool MeshRenderer::SetPrimitive(const std::string& primitiveName) {
    // The result is stored before it is tested, so a failed lookup also replaces the previous
    // mesh.
    m_mesh = Primitives::Get(primitiveName);
    return m_mesh != nullptr;
}

Bounds MeshRenderer::localBounds() const {
    const auto& m = mesh();
    return m ? m->bounds() : Bounds{};
}

Bounds MeshRenderer::bounds() const {
    const auto& m = mesh();
    // Without a mesh the box is a zero-size one at the object's position, not at the world origin.
    if (!m) return Bounds(transform()->position(), glm::vec3(0.0f));
    return m->bounds().Transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::OnEnable() { Enabled().push_back(this); }

void MeshRenderer::OnDisable() {
    auto& v = Enabled();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers() { return Enabled(); }

} // namespace engine
