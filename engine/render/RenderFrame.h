#pragma once
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// Edge length in texels of the shadow map of the main light.
constexpr int SHADOW_MAP_SIZE = 1024;

/// Plain data handed from the render system to a back end for one frame. All positions are in
/// world space; colours are linear RGBA.

/// One drawn copy of a mesh.
struct MeshInstance {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    /// rgb: emission added after lighting; a: 1 for unlit (colour only).
    glm::vec4 emission{0.0f};
};

/// How a batch of mesh instances is drawn.
struct MeshDrawMode {
    /// Alpha blending and no depth writes.
    bool blended = false;
    /// Both faces drawn (thin sheets seen from either side); otherwise faces seen from behind
    /// are culled, which halves the triangles the rasteriser sets up for closed meshes.
    bool doubleSided = false;
    /// Reads the shadow map. False where no caster can shadow any of the instances' pixels: a
    /// lit pass then leaves out the map's filtered taps, with the same picture.
    bool shadowed = true;
    bool operator==(const MeshDrawMode&) const = default;
};

/// One camera-facing particle quad.
struct ParticleInstance {
    glm::vec3 position{0.0f};
    float size = 1.0f;
    glm::vec4 color{1.0f};
};

/// Vertex of unlit, blended triangles (line ribbons).
struct ColorVertex {
    glm::vec3 position{0.0f};
    glm::vec4 color{1.0f};
};

/// Everything a back end needs to know about the camera being drawn.
struct CameraPass {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    /// Pixel rectangle of the drawable: x, y (lower left), width, height.
    int viewport[4] = {0, 0, 1, 1};
    bool clearColor = true;
    bool clearDepth = true;
    glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};
    /// Direction the light travels (unit), its colour times intensity, and the ambient pair.
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};
    glm::vec3 lightColor{0.0f};
    glm::vec3 ambientSky{0.4f};
    glm::vec3 ambientGround{0.3f};
    /// World to shadow-map clip space of the light, when `shadows` is set; shadowed surfaces
    /// keep 1 - shadowStrength of the direct light.
    bool shadows = false;
    glm::mat4 shadowMatrix{1.0f};
    float shadowStrength = 0.0f;
};

} // namespace engine
