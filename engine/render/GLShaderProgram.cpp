#include "engine/render/GLShaderProgram.h"

#include "engine/render/GLApi.h"
#include "engine/runtime/Log.h"

namespace engine {

namespace {

/// Put in front of every shader source: GLSL 3.30 core on the desktop, GLSL ES 3.00 (WebGL 2)
/// in a browser with the precisions ES leaves undefined (the sources keep to the subset both
/// read). One or two lines, so the compiler's line numbers still match the source as written
/// plus one or two.
#ifdef __EMSCRIPTEN__
const char* const GLSL_HEADER =
    "#version 300 es\n"
    "precision highp float; precision highp int; precision highp sampler2D; "
    "precision highp sampler2DShadow;\n";
#else
const char* const GLSL_HEADER = "#version 330 core\n";
#endif

GLuint CompileShader(GLenum stage, const char* source, const std::string& what, const char* defines) {
    GLuint s = glCreateShader(stage);
    const char* parts[3] = {GLSL_HEADER, defines, source};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Debug::LogError(what + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                        " shader does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

unsigned int LinkShaderProgram(const char* vertexSource, const char* fragmentSource, const std::string& what,
                               const char* defines) {
    if (!defines) defines = "";
    GLuint v = CompileShader(GL_VERTEX_SHADER, vertexSource, what, defines);
    GLuint f = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, what, defines);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The program keeps what it needs; the shader objects go once it is linked.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Debug::LogError(what + " program does not link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

} // namespace engine
