#pragma once
#include "engine/render/RenderBackend.h"

namespace engine {

/// Draws nothing; used headless so the same scenes run (and the render system still builds
/// its batches and counts) without a display.
class NullRenderBackend : public RenderBackend {
public:
    bool IsGraphical() const override { return false; }
    void BeginFrame(int, int, bool) override {}
    void BeginCamera(const CameraPass&) override {}
    void DrawMeshes(const std::shared_ptr<Mesh>&, const MeshInstance*, size_t, MeshDrawMode) override {}
    void DrawMeshParts(const std::shared_ptr<Mesh>&, const MeshInstance&, const MeshPart*, size_t,
                       MeshDrawMode) override {}
    void DrawParticles(const ParticleInstance*, size_t) override {}
    void DrawTriangles(const ColorVertex*, size_t) override {}
    void BeginOverlay(int, int) override {}
    void EndFrame() override {}
};

} // namespace engine
