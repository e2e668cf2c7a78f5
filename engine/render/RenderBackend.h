#pragma once
#include <cstddef>
#include <memory>

#include "engine/render/RenderFrame.h"

namespace engine {

class Mesh;
struct MeshPart;

/// What the render system asks of a graphics API. Calls come in this order each frame:
/// BeginFrame, when the scene is drawn at a scale BeginSceneTarget, then per camera: the shadow map when the light
/// casts shadows (BeginShadowMap, DrawShadowCasters per opaque mesh, EndShadowMap), BeginCamera followed by its draws
/// (opaque meshes, blended meshes, particles, ribbons); EndSceneTarget after a BeginSceneTarget; then BeginOverlay
/// (when there are overlay passes) and EndFrame. Arrays are only valid during the call.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// False for back ends that draw nothing (headless); overlay passes are skipped then.
    virtual bool IsGraphical() const = 0;
    /// Drawable size in pixels; with `clear` the whole drawable is cleared to black (letterbox
    /// bars), left out when the first camera clears all of it anyway.
    virtual void BeginFrame(int width, int height, bool clear) = 0;
    /// Offscreen scene targets are optional: back ends that return false draw the scene onto
    /// the drawable at its own size.
    virtual bool SupportsSceneTarget() const { return false; }
    /// The camera passes that follow draw into an offscreen colour and depth target of this
    /// size (cleared to black with `clear`) instead of the drawable, until EndSceneTarget
    /// stretches it over the whole drawable with linear filtering. The target is made at the
    /// size asked and kept for the next frames of that size.
    virtual void BeginSceneTarget(int /*width*/, int /*height*/, bool /*clear*/) {}
    virtual void EndSceneTarget() {}
    /// Frees the offscreen target (frames are drawn at the drawable's size again).
    virtual void ReleaseSceneTarget() {}
    /// Shadow maps are optional: back ends that return false get no shadow calls.
    virtual bool SupportsShadows() const { return false; }
    virtual void BeginShadowMap(const glm::mat4& /*lightViewProjection*/) {}
    /// Instances of one mesh drawn into the shadow map; the mode's doubleSided says whether its
    /// faces seen from behind cast too (closed meshes need only the faces towards the light).
    virtual void DrawShadowCasters(const std::shared_ptr<Mesh>& /*mesh*/, const MeshInstance* /*instances*/,
                                   size_t /*count*/, MeshDrawMode /*mode*/) {}
    virtual void EndShadowMap() {}
    virtual void BeginCamera(const CameraPass& pass) = 0;
    /// Instanced draw of one mesh in the given mode.
    virtual void DrawMeshes(const std::shared_ptr<Mesh>& mesh, const MeshInstance* instances, size_t count,
                            MeshDrawMode mode) = 0;
    /// One instance of a mesh, only the given parts of it (see Mesh::SetParts), in the given mode.
    virtual void DrawMeshParts(const std::shared_ptr<Mesh>& mesh, const MeshInstance& instance, const MeshPart* parts,
                               size_t count, MeshDrawMode mode) = 0;
    /// Soft camera-facing discs, drawn in the order given (sorted far to near by the caller).
    virtual void DrawParticles(const ParticleInstance* particles, size_t count) = 0;
    /// Unlit blended triangles, three vertices each.
    virtual void DrawTriangles(const ColorVertex* vertices, size_t count) = 0;
    /// Sets the state for 2D drawing over the whole drawable (see RenderSystem::AddOverlayPass).
    virtual void BeginOverlay(int width, int height) = 0;
    virtual void EndFrame() = 0;
};

} // namespace engine
