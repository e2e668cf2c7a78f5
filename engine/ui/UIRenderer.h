#pragma once
#include <memory>

#include "engine/ui/UIMesh.h"

namespace engine {

class UIRendererGL;

/// Draws every active root canvas over the 3D view, as one of the render system's overlay
/// passes. Create one after the RenderSystem; it draws only on graphical back ends (headless
/// runs keep layout and hit tests, which need no drawing). Destroy it (or call ReleaseGL) while
/// the GL context still exists to free its GL objects.
class UIRenderer {
public:
    UIRenderer();
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    /// The triangles of every canvas for this frame, bottom first, in screen pixels.
    static void BuildMesh(UIMesh& mesh);

    /// Frees GL objects (the context must be current).
    void ReleaseGL();
    /// Triangles drawn by the last pass (diagnostics).
    size_t lastTriangleCount() const { return m_mesh.indices.size() / 3; }

private:
    void Draw(int width, int height);

    int m_passId = 0;
    UIMesh m_mesh;
    std::unique_ptr<UIRendererGL> m_gl;
};

} // namespace engine
