#pragma once
#include <string>

namespace engine {

/// Compiles a vertex and a fragment shader and links them into a program, in the current GL
/// context. The sources carry no #version line: this is the one place that puts the GLSL
/// version (and any precision defaults) in front of every shader the engine builds, so each
/// renderer writes its GLSL once. Returns the program name, or 0 with the compiler's or the
/// linker's log written to the error log under `what` (for example "Renderer: mesh").
/// `defines` (lines such as "#define NAME\n") go right after that header, into both stages,
/// for variants of one source.
unsigned int LinkShaderProgram(const char* vertexSource, const char* fragmentSource, const std::string& what,
                               const char* defines = "");

} // namespace engine
