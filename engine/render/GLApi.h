#pragma once
// The OpenGL API as the engine's GL back ends see it: OpenGL 3.3 core through libepoxy on the
// desktop, OpenGL ES 3.0 (WebGL 2) in the browser. Only GL back-end files include this.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine {

/// Whether the current context offers what the back ends need (GL 3.3, or ES 3.0 in a browser).
inline bool GLContextSufficient(int& major, int& minor) {
#ifdef __EMSCRIPTEN__
    major = 3;
    minor = 0;
    return true; // the context was asked for WebGL 2; a browser without it fails at creation
#else
    int v = epoxy_gl_version();
    major = v / 10;
    minor = v % 10;
    return v >= 33;
#endif
}

} // namespace engine
