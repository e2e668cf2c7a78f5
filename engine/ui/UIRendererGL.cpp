/*
 * Uploads a UI mesh to streaming buffers each frame and issues one draw call per non-empty
 * command, switching between a solid and a textured program as the commands require. The first
 * Draw builds the programs, buffers and vertex layout through Init. Textures are cached by id and
 * uploaded again when their version differs. Release and Abandon both return Impl to its initial
 * state, so a later Draw would build everything anew.
 */
#include "engine/ui/UIRendererGL.h"

#include <unordered_map>

#include "engine/render/GLApi.h"
#include "engine/render/GLShaderProgram.h"
#include "engine/runtime/Log.h"
#include "engine/ui/UIMesh.h"

namespace engine {

namespace {
// Pixel positions map to clip space without a y flip, as both have their origin at the bottom. On
// a 1920-wide screen x = 0 gives -1, 960 gives 0 and 1920 gives 1.
const char* const VERTEX_SRC = R"(layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Textured runs (text) and solid ones get their own programs: a software rasteriser would run
// a texture read for every solid pixel too, whichever way a branch on it went.
const char* const TEXTURED = "#define TEXTURED\n";
// The red channel is coverage and scales only alpha: coverage 0.5 on vertex alpha 0.8 gives 0.4.
// The colour comes from the vertex alone.
const char* const FRAGMENT_SRC = R"(in vec2 vUV;
in vec4 vColor;
#ifdef TEXTURED
uniform sampler2D uTex;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUV).r);
#else
    fragColor = vColor;
#endif
}
)";

} // namespace

// Holds plain GL names and has no deleting destructor, so overwriting it makes no GL call. Release
// therefore deletes first and Abandon just overwrites.
struct UIRendererGL::Impl {
    bool ready = false;
    // Set when a program fails to link, so Draw gives up at once instead of compiling and logging
    // again every frame.
    bool failed = false;
    /// Solid and textured.
    GLuint program[2] = {0, 0};
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLint uScreen[2] = {-1, -1};
    struct Tex {
        GLuint name = 0;
        uint64_t version = 0;
    };
    // Keyed by texture id rather than address, so a new texture allocated where an old one lived
    // is not mistaken for it.
    std::unordered_map<uint64_t, Tex> textures;

    void Init() {
        program[0] = LinkShaderProgram(VERTEX_SRC, FRAGMENT_SRC, "UI");
        program[1] = LinkShaderProgram(VERTEX_SRC, FRAGMENT_SRC, "UI text", TEXTURED);
        if (!program[0] || !program[1]) {
            Debug::LogError("UI: no shader program; the UI will not be drawn");
            failed = true;
            return;
        }
        for (int k = 0; k < 2; ++k) uScreen[k] = glGetUniformLocation(program[k], "uScreen");
        // glUniform1i acts on the current program, and the value stays with that program, so
        // choosing unit 0 once is enough. Draw activates the same unit.
        glUseProgram(program[1]);
        glUniform1i(glGetUniformLocation(program[1], "uTex"), 0);
        glUseProgram(0);
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // The vertex array records this binding, so it has to be bound first. The attribute
        // pointers below likewise capture the buffer bound to GL_ARRAY_BUFFER.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        const auto stride = static_cast<GLsizei>(sizeof(UIVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, color)));
        glBindVertexArray(0);
        ready = true;
    }

    // Leaves the texture bound on the active unit, whether it was just created or found in the
    // cache.
    GLuint TextureFor(const UITexture& t) {
        Tex& entry = textures[t.id];
        if (!entry.name) {
            glGenTextures(1, &entry.name);
            glBindTexture(GL_TEXTURE_2D, entry.name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            entry.version = 0;
        } else {
            glBindTexture(GL_TEXTURE_2D, entry.name);
        }
        if (entry.version != t.version) {
            // Rows are tightly packed single bytes. With GL's default alignment of 4, a width of 5
            // would be read as 8 bytes per row and skew the image.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t.width, t.height, 0, GL_RED, GL_UNSIGNED_BYTE, t.pixels.data());
            entry.version = t.version;
        }
        return entry.name;
    }
};

UIRendererGL::UIRendererGL() : m_impl(std::make_unique<Impl>()) {}
UIRendererGL::~UIRendererGL() = default;

void UIRendererGL::Draw(const UIMesh& mesh, int width, int height) {
    Impl& im = *m_impl;
    if (im.failed) return;
    if (!im.ready) im.Init();
    if (!im.ready) return;
    // The size can change between frames, and each program keeps its own uniform. A size of zero
    // or less becomes 1 so the shader does not divide by zero.
    for (int k = 0; k < 2; ++k) {
        glUseProgram(im.program[k]);
        glUniform2f(im.uScreen[k], static_cast<float>(width > 0 ? width : 1),
                    static_cast<float>(height > 0 ? height : 1));
    }
    // The loop above ends with program[1] current, so tracking starts at the textured one.
    int bound = 1;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(im.vao);
    glBindBuffer(GL_ARRAY_BUFFER, im.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(UIVertex)),
                 mesh.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, im.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STREAM_DRAW);
    for (const UIDrawCommand& cmd : mesh.commands) {
        if (cmd.indexCount == 0) continue;
        const int textured = cmd.texture ? 1 : 0;
        if (textured != bound) {
            glUseProgram(im.program[textured]);
            bound = textured;
        }
        // Called for the binding it leaves behind; the returned name is not needed.
        if (cmd.texture) im.TextureFor(*cmd.texture);
        // With an element buffer bound, the last argument is a byte offset: firstIndex 6 becomes
        // 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstIndex) * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

void UIRendererGL::Release() {
    Impl& im = *m_impl;
    for (auto& [id, t] : im.textures)
        if (t.name) glDeleteTextures(1, &t.name);
    im.textures.clear();
    if (im.ebo) glDeleteBuffers(1, &im.ebo);
    if (im.vbo) glDeleteBuffers(1, &im.vbo);
    if (im.vao) glDeleteVertexArrays(1, &im.vao);
    for (GLuint p : im.program)
        if (p) glDeleteProgram(p);
    im = Impl{};
}

void UIRendererGL::Abandon() { *m_impl = Impl{}; }

} // namespace engine
