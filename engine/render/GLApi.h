#pragma once
// The OpenGL API as the engine's GL back ends see it: OpenGL 3.3 core through libepoxy on the
// desktop, OpenGL ES 3.0 (WebGL 2) in the browser. Only GL back-end files include this.
#include <string>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine {

/// The shaders are written in the subset shared by GLSL 3.30 core and GLSL ES 3.00 and start
/// with "#version 330 core"; this swaps that first line for the running dialect's header (the
/// ES one adds the precisions ES leaves undefined, sampler2DShadow among them).
inline std::string WithShaderDialect(const char* src) {
#ifdef __EMSCRIPTEN__
    constexpr const char* HEADER = "#version 300 es\n"
                                   "precision highp float;\nprecision highp int;\n"
                                   "precision highp sampler2D;\nprecision highp sampler2DShadow;\n";
#else
    constexpr const char* HEADER = "#version 330 core\n";
#endif
    std::string s(src);
    const std::string first = "#version 330 core\n";
    if (s.compare(0, first.size(), first) == 0) s.replace(0, first.size(), HEADER);
    return s;
}

/// Whether the current context offers what the back ends need (GL 3.3, or ES 3.0 in a browser).
inline bool GLContextSufficient(int& major, int& minor) {
#ifdef __EMSCRIPTEN__
    major = 3;
    minor = 0;
    return true;  // the context was asked for WebGL 2; a browser without it fails at creation
#else
    int v = epoxy_gl_version();
    major = v / 10;
    minor = v % 10;
    return v >= 33;
#endif
}

} // namespace engine
