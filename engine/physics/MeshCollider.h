#pragma once
#include <functional>
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/scene/MeshData.h"

namespace engine {

class GameObject;

/// A triangle mesh in the object's local coordinates, scaled by its world scale. Static and
/// kinematic mesh colliders collide as the exact triangles; a convex one (or one on a dynamic
/// body, or a trigger) collides as the convex hull of its vertices.
class MeshCollider : public Collider {
public:
    static void Reflect(TypeBuilder<MeshCollider>& t);

    /// Supplies the mesh of an object that has no mesh set when its collider is enabled (the
    /// renderer installs one that returns the object's rendered mesh).
    using MeshProvider = std::function<std::shared_ptr<const MeshData>(GameObject*)>;
    static void SetMeshProvider(MeshProvider provider);

    const std::shared_ptr<const MeshData>& sharedMesh() const { return m_sharedMesh; }
    void SetSharedMesh(std::shared_ptr<const MeshData> mesh);
    bool convex() const { return m_convex; }
    void SetConvex(bool convex);

    void OnEnable() override;

protected:
    Bounds LocalBounds() const override;

private:
    std::shared_ptr<const MeshData> m_sharedMesh;
    bool m_convex = false;
};

} // namespace engine
