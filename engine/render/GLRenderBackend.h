#pragma once
#include <memory>

#include "engine/render/RenderBackend.h"

namespace engine {

/// OpenGL 3.3 core back end. Needs a current GL context (the Window's) for its whole life;
/// meshes are uploaded on first draw and again whenever their version changes, and freed a
/// few frames after their last use or once the mesh itself is gone.
class GLRenderBackend : public RenderBackend {
public:
    /// Builds the shaders and buffers in the current context; null (with the reason logged)
    /// when there is no usable GL 3.3 context.
    static std::unique_ptr<GLRenderBackend> Create();
    ~GLRenderBackend() override;

    bool IsGraphical() const override { return true; }
    void BeginFrame(int width, int height, bool clear) override;
    bool SupportsSceneTarget() const override { return true; }
    void BeginSceneTarget(int width, int height, bool clear) override;
    void EndSceneTarget() override;
    void ReleaseSceneTarget() override;
    bool SupportsShadows() const override { return true; }
    void BeginShadowMap(const glm::mat4& lightViewProjection) override;
    void DrawShadowCasters(const std::shared_ptr<Mesh>& mesh, const MeshInstance* instances, size_t count,
                           MeshDrawMode mode) override;
    void EndShadowMap() override;
    void BeginCamera(const CameraPass& pass) override;
    void DrawMeshes(const std::shared_ptr<Mesh>& mesh, const MeshInstance* instances, size_t count,
                    MeshDrawMode mode) override;
    void DrawMeshParts(const std::shared_ptr<Mesh>& mesh, const MeshInstance& instance, const MeshPart* parts,
                       size_t count, MeshDrawMode mode) override;
    void DrawParticles(const ParticleInstance* particles, size_t count) override;
    void DrawTriangles(const ColorVertex* vertices, size_t count) override;
    void BeginOverlay(int width, int height) override;
    void EndFrame() override;

    /// Meshes currently held on the GPU (tests check that dropped meshes are freed).
    size_t UploadedMeshCount() const;
    /// Pixel size of the offscreen scene target; 0 x 0 while there is none.
    int SceneTargetWidth() const;
    int SceneTargetHeight() const;

private:
    struct Impl;
    GLRenderBackend();
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
