/*
 * Gathers the visible UI elements into one mesh per frame and hands it to the GL back end. The
 * constructor registers an overlay pass that calls Draw, which rebuilds the mesh before drawing.
 */
#include "engine/ui/UIRenderer.h"

#include "engine/render/RenderSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIElementList.h"
#include "engine/ui/UIRendererGL.h"

namespace engine {

UIRenderer::UIRenderer() {
    // The callback captures this, so the destructor must remove the pass.
    m_passId = RenderSystem::AddOverlayPass([this](int w, int h) { Draw(w, h); });
}

UIRenderer::~UIRenderer() {
    RenderSystem::RemoveOverlayPass(m_passId);
    // Without a known-live context the GL objects are left to the context's own teardown.
    if (m_gl) m_gl->Abandon();
}

void UIRenderer::BuildMesh(UIMesh& mesh) {
    mesh.Clear();
    Font::BeginFrameAll();
    std::vector<UIElement> elements;
    UIElementList::Collect(elements);
    for (const UIElement& e : elements) {
        // Fully transparent elements add no triangles.
        if (!e.graphic->drawsAnything() || e.alpha <= 0.0f) continue;
        e.graphic->PopulateMesh(mesh, e.placement, e.alpha);
    }
}

void UIRenderer::ReleaseGL() {
    if (m_gl) m_gl->Release();
    m_gl.reset();
}

void UIRenderer::Draw(int width, int height) {
    BuildMesh(m_mesh);
    if (m_mesh.indices.empty()) return;
    // Made on the first non-empty mesh, and again after ReleaseGL.
    if (!m_gl) m_gl = std::make_unique<UIRendererGL>();
    m_gl->Draw(m_mesh, width, height);
}

} // namespace engine
