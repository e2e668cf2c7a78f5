#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

/// Draws a mesh with the object's transform. The mesh is either a built-in primitive (content
/// writes "m_mesh": "Cube") or a mesh built in code and shared through std::shared_ptr<Mesh>.
/// Renderers that share one mesh are drawn together in one instanced draw.
class MeshRenderer : public Renderer {
public:
    /// The mesh drawn (null: nothing).
    const std::shared_ptr<Mesh>& mesh() const { return m_mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh);
    /// Uses a built-in mesh (see Primitives); returns false and clears the mesh for an unknown
    /// name.
    bool SetPrimitive(const std::string& name);

    Bounds bounds() const override;
    /// The mesh's own box, before the transform.
    Bounds localBounds() const;

    void OnEnable() override;
    void OnDisable() override;
    /// Enabled renderers on active objects.
    static const std::vector<MeshRenderer*>& enabledRenderers();

    static void Reflect(TypeBuilder<MeshRenderer>& t);

private:
    std::shared_ptr<Mesh> m_mesh;
};

} // namespace engine
