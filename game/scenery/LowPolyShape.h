#pragma once
#include <memory>
#include <string>

#include "engine/assets/TypeBuilder.h"
#include "engine/scene/Component.h"

namespace engine {
class Mesh;
}

/// Gives the MeshRenderer on its object a faceted shape built in code, in the primitives'
/// sizes: "Icosphere" (diameter 1; m_detail subdivisions of an icosahedron, corners pushed
/// in and out by up to m_jitter of the radius), "Cone" (base diameter 1 at y = -0.5, apex at
/// y = 0.5, m_sides sides) and "Prism" (diameter 1, height 2 along Y, m_sides sides). Every
/// face is flat-shaded. Objects asking for the same shape share one mesh, so they draw
/// together in one instanced draw. Set when the component wakes; an unknown shape leaves the
/// renderer as it was.
class LowPolyShape : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<LowPolyShape>& t);

    void Awake() override;

    /// The shared mesh for a shape (null for an unknown name).
    static std::shared_ptr<engine::Mesh> Shared(const std::string& shape, int sides, int detail, float jitter);

private:
    std::string m_shape = "Icosphere";
    int m_sides = 6;
    int m_detail = 0;
    float m_jitter = 0.0f;
};
