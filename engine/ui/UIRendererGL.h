#pragma once
#include <memory>

namespace engine {

struct UIMesh;

/// OpenGL 3.3 drawing of UI meshes (the back end of UIRenderer). GL objects are made on the
/// first Draw, with the context current; no GL header leaks from here.
class UIRendererGL {
public:
    UIRendererGL();
    ~UIRendererGL();
    /// Draws with the overlay state the render system sets (blending on, no depth test).
    void Draw(const UIMesh& mesh, int width, int height);
    /// Deletes the GL objects (context current).
    void Release();
    /// Forgets the GL objects without touching GL (the context may be gone).
    void Abandon();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
