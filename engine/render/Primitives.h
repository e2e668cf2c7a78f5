#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Mesh;

/// The built-in meshes, made once and shared: "Cube" (1 unit, centred), "Sphere" (diameter 1),
/// "Cylinder" and "Capsule" (diameter 1, height 2, along Y), "Plane" (10 x 10 in XZ, facing +Y),
/// "Quad" (1 x 1 in XY, facing -Z, i.e. towards a camera looking along +Z), "Cone" (base
/// diameter 1 at y = -0.5, apex at y = 0.5) and "Wedge" (a 1-unit ramp rising towards +Z).
class Primitives {
public:
    /// The shared mesh of that name, or null for an unknown name. Callers must not modify it.
    static std::shared_ptr<Mesh> Get(const std::string& name);
    static bool IsPrimitiveName(const std::string& name);
    static const std::vector<std::string>& Names();
};

} // namespace engine
