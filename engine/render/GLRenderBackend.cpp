/*
 * Draws frames with OpenGL: an optional shadow map, camera passes of lit meshes, particles and
 * coloured triangles, then an overlay, either straight onto the drawable or through an offscreen
 * target that is stretched over it. The calls depend on order: BeginFrame resets the GL state, a
 * shadow map is filled before the BeginCamera that samples it, and draw calls use the uniforms
 * their pass has set. Impl holds the GL objects and the current target's size, which EndShadowMap
 * and BeginCamera use to return to the right surface. Instance and vertex data is streamed anew
 * for each draw, while mesh geometry stays in a cache that EndFrame trims. All of it needs the GL
 * context current.
 */
#include "engine/render/GLRenderBackend.h"

#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GLApi.h"
#include "engine/render/GLMeshCache.h"
#include "engine/render/GLSceneShaders.h"
#include "engine/render/GLShaderProgram.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/Log.h"

namespace engine {

namespace {

using namespace scene_glsl;

// EndFrame passes this to the mesh cache: a mesh last used in frame 100 is kept through frame 220
// and freed in frame 221.
constexpr uint64_t UNUSED_FRAMES_BEFORE_FREE = 120;

// A linked program and its uniform locations. A location of -1 means the program has no such
// uniform, and the GL silently ignores writes to it, so one struct serves programs with different
// uniforms.
struct Program {
    GLuint id = 0;
    GLint viewProj = -1, lightDir = -1, lightColor = -1, ambientSky = -1, ambientGround = -1, right = -1, up = -1,
          shadowMatrix = -1, shadowMap = -1, shadowStrength = -1;
    // Needs `id` to be a successfully linked program. Names the shader lacks, or that its compiler
    // dropped as unused, come back as -1.
    void Locate() {
        shadowMatrix = glGetUniformLocation(id, "uShadowMatrix");
        shadowMap = glGetUniformLocation(id, "uShadowMap");
        shadowStrength = glGetUniformLocation(id, "uShadowStrength");
        viewProj = glGetUniformLocation(id, "uViewProj");
        lightDir = glGetUniformLocation(id, "uLightDir");
        lightColor = glGetUniformLocation(id, "uLightColor");
        ambientSky = glGetUniformLocation(id, "uAmbientSky");
        ambientGround = glGetUniformLocation(id, "uAmbientGround");
        right = glGetUniformLocation(id, "uRight");
        up = glGetUniformLocation(id, "uUp");
    }
};

/// Streams `bytes` into a buffer, growing it (never shrinking) so steady frames reallocate nothing.
void Stream(GLuint buffer, GLsizeiptr& capacity, const void* data, GLsizeiptr bytes) {
    // The buffer keeps its name when its storage is replaced, so vertex arrays that point at it
    // stay valid.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        // Twice the need leaves room to grow: a first stream of 1000 bytes allocates 2000, a later
        // one of 1500 fits, and one of 2500 raises the capacity to 5000.
        capacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for draws still reading it.
        glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
    }
    // Data always starts at offset 0, so each stream replaces the one before; draw before
    // streaming into the same buffer again.
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
}

/// The bound 2D texture is read with linear filtering and clamped at its edges.
void SampleLinearClamped() {
    // The GL's default minifying filter expects mipmaps; with only level 0 uploaded, the texture
    // would be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace

// GL objects and per-frame state behind the public class. Object names start at 0, which the GL's
// delete calls ignore, so Release can follow an Init that stopped halfway.
struct GLRenderBackend::Impl {
    /// Lit meshes by [double-sided][shadowed] (see MeshDrawMode).
    Program mesh[2][2], particle, flat, depth, compose;
    GLuint shadowFbo = 0, shadowTexture = 0;
    /// Where the camera passes draw: the drawable, or the scene target while it is bound.
    int frameWidth = 1, frameHeight = 1;
    // The size given to BeginFrame, kept apart from the frame size so that EndSceneTarget can
    // restore it.
    int drawableWidth = 1, drawableHeight = 1;
    /// The offscreen scene target (colour texture and depth), made at the size asked.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0, composeVao = 0;
    // Both are 0 while there is no scene target.
    int sceneWidth = 0, sceneHeight = 0;
    // True from a successful BeginSceneTarget until EndSceneTarget; tells EndShadowMap which
    // framebuffer to bind again.
    bool inScene = false;
    GLuint instanceBuffer = 0;
    // Bytes last allocated for the buffer. Starting at 0 makes the first Stream allocate; the
    // other capacities work alike.
    GLsizeiptr instanceCapacity = 0;
    GLuint particleVao = 0, particleQuad = 0, particleBuffer = 0;
    GLsizeiptr particleCapacity = 0;
    GLuint flatVao = 0, flatBuffer = 0;
    GLsizeiptr flatCapacity = 0;
    GLMeshCache meshes;
    // Counted up by BeginFrame, so the first frame is 1; the mesh cache measures age with it.
    uint64_t frame = 0;
    glm::mat4 viewProj{1.0f};
    CameraPass pass;

    bool Init();
    void Release();
    bool MakeSceneTarget(int width, int height);
    void ReleaseSceneTarget();
};

// Reuses the target when the size is unchanged, otherwise rebuilds it from nothing. A rebuild ends
// with framebuffer 0 bound, so the caller has to bind the target itself. On failure no target
// remains and the sizes are 0.
bool GLRenderBackend::Impl::MakeSceneTarget(int width, int height) {
    if (sceneFbo && sceneWidth == width && sceneHeight == height) return true;
    ReleaseSceneTarget();
    glGenTextures(1, &sceneColor);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SampleLinearClamped();
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    // The check concerns the framebuffer bound at the time, so it has to come before the
    // unbinding.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Debug::LogError("Renderer: the " + std::to_string(width) + "x" + std::to_string(height) +
                        " scene target is not complete; the scene is drawn at full size");
        ReleaseSceneTarget();
        return false;
    }
    // Recorded only once the target is complete, so the early return above cannot match one that
    // failed.
    sceneWidth = width;
    sceneHeight = height;
    return true;
}

// Zeroing names and sizes makes a repeated call harmless and forces the next MakeSceneTarget to
// build anew.
void GLRenderBackend::Impl::ReleaseSceneTarget() {
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (sceneColor) glDeleteTextures(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = sceneColor = sceneDepth = 0;
    sceneWidth = sceneHeight = 0;
}

// Links the programs, then makes the shadow map, the buffers and the vertex arrays. It returns
// false at the first stage that fails and leaves what was made so far for Release.
bool GLRenderBackend::Impl::Init() {
    bool linked = true;
    // A failed variant does not end the loop: `linked` remembers it, and Init gives up only after
    // trying every program.
    for (int sides = 0; sides < 2; ++sides)
        for (int shadowed = 0; shadowed < 2; ++shadowed) {
            // The unshadowed variants are the ones that get an extra define. With sides = 1 and
            // shadowed = 0 both strings are joined, and the program is named "Renderer:
            // double-sided unshadowed mesh".
            const std::string defines = std::string(sides ? DOUBLE_SIDED : "") + (shadowed ? "" : NO_SHADOW_TAPS);
            const std::string what =
                std::string("Renderer: ") + (sides ? "double-sided " : "") + (shadowed ? "mesh" : "unshadowed mesh");
            Program& p = mesh[sides][shadowed];
            p.id = LinkShaderProgram(MESH_VS, MESH_FS, what, defines.c_str());
            linked = linked && p.id;
            if (p.id) p.Locate();
        }
    particle.id = LinkShaderProgram(PARTICLE_VS, PARTICLE_FS, "Renderer: particle");
    flat.id = LinkShaderProgram(FLAT_VS, FLAT_FS, "Renderer: ribbon");
    depth.id = LinkShaderProgram(DEPTH_VS, DEPTH_FS, "Renderer: shadow");
    compose.id = LinkShaderProgram(COMPOSE_VS, COMPOSE_FS, "Renderer: scene compose");
    if (!linked || !particle.id || !flat.id || !depth.id || !compose.id) return false;
    glUseProgram(compose.id);
    // A sampler's texture unit is stored in the program, so setting it once is enough;
    // EndSceneTarget binds the scene colour to unit 0.
    glUniform1i(glGetUniformLocation(compose.id, "uScene"), 0);
    glUseProgram(0);
    // Holds no attributes, but the core profile refuses to draw without a vertex array bound.
    glGenVertexArrays(1, &composeVao);
    particle.Locate();
    flat.Locate();
    depth.Locate();

    // Shadow map: a depth texture compared in the sampler; outside it everything is lit.
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    // OpenGL ES 3.0 accepts this 24-bit format only with unsigned int data, even when no data is
    // passed.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    SampleLinearClamped();
    // Sampling then yields a comparison, not a depth: with 0.40 stored, a reference of 0.39 passes
    // (1) and one of 0.45 fails (0).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    const GLenum noColor = GL_NONE;
    // There is no colour attachment, and desktop GL can report the framebuffer incomplete while a
    // draw or read buffer still names one.
    glDrawBuffers(1, &noColor);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Debug::LogError("Renderer: the shadow map framebuffer is not complete");
        return false;
    }
    // Only the shadowed variants sample the map. Unit 0 is also the unit of the compose program,
    // so BeginCamera binds the shadow texture again for each pass.
    for (const Program& p : {mesh[0][1], mesh[1][1]}) {
        glUseProgram(p.id);
        glUniform1i(p.shadowMap, 0);
    }
    glUseProgram(0);

    glGenBuffers(1, &instanceBuffer);
    // Has to precede the first mesh upload, because the cache's vertex arrays record this buffer
    // as the source of their instance attributes.
    meshes.SetInstanceBuffer(instanceBuffer);

    // Particles: one quad of corners (-0.5..0.5), instanced.
    glGenVertexArrays(1, &particleVao);
    glBindVertexArray(particleVao);
    // Ordered for a four-vertex triangle strip: lower left, lower right, upper left, upper right.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenBuffers(1, &particleQuad);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &particleBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    glEnableVertexAttribArray(A_INST_COLOR);
    // The slots are shared with the mesh instances, so their names mislead here: A_INST_COLOR
    // carries the four floats at the start of ParticleInstance, and A_INST_EMISSION carries its
    // `color`.
    glVertexAttribPointer(A_INST_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
    // A divisor of 1 advances the attribute once per particle, while the corners above advance per
    // vertex.
    glVertexAttribDivisor(A_INST_COLOR, 1);
    glEnableVertexAttribArray(A_INST_EMISSION);
    glVertexAttribPointer(A_INST_EMISSION, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(A_INST_EMISSION, 1);

    // Ribbons: plain coloured triangles.
    glGenVertexArrays(1, &flatVao);
    glBindVertexArray(flatVao);
    glGenBuffers(1, &flatBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, flatBuffer);
    glEnableVertexAttribArray(A_POSITION);
    glVertexAttribPointer(A_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), nullptr);
    glEnableVertexAttribArray(A_COLOR);
    glVertexAttribPointer(A_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                          reinterpret_cast<void*>(offsetof(ColorVertex, color)));
    glBindVertexArray(0);

    // GL errors stay recorded until read, so one check here covers the whole setup.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        Debug::LogError("Renderer: GL error " + std::to_string(err) + " while setting up");
        return false;
    }
    return true;
}

// Needs the context that made the objects to be current. Names still 0 are skipped by the GL.
void GLRenderBackend::Impl::Release() {
    meshes.Release();
    ReleaseSceneTarget();
    glDeleteVertexArrays(1, &composeVao);
    glDeleteProgram(compose.id);
    GLuint buffers[] = {instanceBuffer, particleQuad, particleBuffer, flatBuffer};
    glDeleteBuffers(4, buffers);
    GLuint vaos[] = {particleVao, flatVao};
    glDeleteVertexArrays(2, vaos);
    for (const auto& sides : mesh)
        for (const Program& p : sides) glDeleteProgram(p.id);
    glDeleteProgram(particle.id);
    glDeleteProgram(flat.id);
    glDeleteProgram(depth.id);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTexture);
}

GLRenderBackend::GLRenderBackend() : m_impl(std::make_unique<Impl>()) {}

// Returns null, with the reason logged, when there is no context or it is too old, and null as
// well when Init fails.
std::unique_ptr<GLRenderBackend> GLRenderBackend::Create() {
    // Without a current context glGetString returns null; this has to be known before the version
    // is queried.
    if (glGetString(GL_VERSION) == nullptr) {
        Debug::LogError("Renderer: no current OpenGL context");
        return nullptr;
    }
    int major = 0, minor = 0;
    if (!GLContextSufficient(major, minor)) {
        Debug::LogError("Renderer: OpenGL 3.3 is needed, the context offers " + std::to_string(major) + "." +
                        std::to_string(minor));
        return nullptr;
    }
    std::unique_ptr<GLRenderBackend> b(new GLRenderBackend());
    if (!b->m_impl->Init()) {
        b->m_impl->Release();
        return nullptr;
    }
    return b;
}

// The backend has to be destroyed while its GL context is still current.
GLRenderBackend::~GLRenderBackend() { m_impl->Release(); }

size_t GLRenderBackend::UploadedMeshCount() const { return m_impl->meshes.size(); }
int GLRenderBackend::SceneTargetWidth() const { return m_impl->sceneWidth; }
int GLRenderBackend::SceneTargetHeight() const { return m_impl->sceneHeight; }

// Brings the GL to a known state, whatever other code drawing in the same context left behind.
// `clear` blackens the drawable and resets its depth.
void GLRenderBackend::BeginFrame(int width, int height, bool clear) {
    ++m_impl->frame;
    m_impl->frameWidth = m_impl->drawableWidth = width;
    m_impl->frameHeight = m_impl->drawableHeight = height;
    if (m_impl->inScene) glBindFramebuffer(GL_FRAMEBUFFER, 0); // a frame left unfinished
    m_impl->inScene = false;
    // glClear obeys the scissor and the write masks, so all of them are opened before clearing.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (clear) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Triangles wind clockwise seen from the front (see Mesh).
    glFrontFace(GL_CW);
    // Only chooses which side would be culled; culling itself stays off until a single-sided mesh
    // is drawn.
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
}

// Redirects the camera passes to an offscreen target of the given size. If that is impossible,
// `inScene` stays false and the matching EndSceneTarget does nothing, so callers need not tell the
// cases apart.
void GLRenderBackend::BeginSceneTarget(int width, int height, bool clear) {
    Impl& s = *m_impl;
    if (width <= 0 || height <= 0 || !s.MakeSceneTarget(width, height)) {
        // Drawn onto the drawable at its own size instead: cleared as the frame would have been.
        if (clear) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, s.sceneFbo);
    s.inScene = true;
    // Camera viewports are now measured against the target, so BeginCamera's whole-surface test
    // and EndShadowMap's viewport follow its size.
    s.frameWidth = width;
    s.frameHeight = height;
    glViewport(0, 0, width, height);
    if (clear) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // Relies on the open masks and disabled scissor that BeginFrame left.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

// Returns to the drawable and stretches the scene colour over it with linear filtering. A 960x540
// scene on a 1920x1080 drawable is enlarged twofold each way.
void GLRenderBackend::EndSceneTarget() {
    Impl& s = *m_impl;
    if (!s.inScene) return;
    s.inScene = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    s.frameWidth = s.drawableWidth;
    s.frameHeight = s.drawableHeight;
    glViewport(0, 0, s.drawableWidth, s.drawableHeight);
    glDisable(GL_SCISSOR_TEST);
    // Depth test, blending or culling left on by the last camera could drop or mix pixels of the
    // copy.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // Every pixel of the drawable is written: nothing to clear first.
    glUseProgram(s.compose.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.sceneColor);
    glBindVertexArray(s.composeVao);
    // The bound vertex array supplies no attributes, so the vertex shader has to place the three
    // corners itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// An open scene is composed first, so its picture reaches the drawable and the frame size returns
// to the drawable's.
void GLRenderBackend::ReleaseSceneTarget() {
    if (m_impl->inScene) EndSceneTarget();
    m_impl->ReleaseSceneTarget();
}

// Starts the depth-only pass from the light. DrawShadowCasters relies on the matrix and state set
// here, and EndShadowMap must follow before anything is drawn for a camera.
void GLRenderBackend::BeginShadowMap(const glm::mat4& lightViewProjection) {
    Impl& s = *m_impl;
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
    // With depth writes masked off, the clear below would leave the old shadows in place.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Slope-scaled offset keeps lit faces from shadowing themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the light by twice the polygon's depth slope plus four of the
    // smallest resolvable depth steps.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(s.depth.id);
    glUniformMatrix4fv(s.depth.viewProj, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
}

// Draws `count` copies into the shadow map. Of `mode` only `doubleSided` matters here.
void GLRenderBackend::DrawShadowCasters(const std::shared_ptr<Mesh>& mesh, const MeshInstance* instances, size_t count,
                                        MeshDrawMode mode) {
    if (!mesh || count == 0) return;
    Impl& s = *m_impl;
    const GLMeshCache::Entry& g = s.meshes.Use(mesh, s.frame);
    if (g.indexCount == 0) return;
    // Every mesh's vertex array reads from this one buffer, so the instances have to be streamed
    // just before their own draw.
    Stream(s.instanceBuffer, s.instanceCapacity, instances, static_cast<GLsizeiptr>(count * sizeof(MeshInstance)));
    glUseProgram(s.depth.id);
    // A closed mesh's nearest faces to the light face it: those behind them would only be
    // rasterised to lose the depth test.
    if (mode.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    glBindVertexArray(g.vao);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    glBindVertexArray(0);
}

// The offset and the culling would otherwise carry over into the camera's draws. Framebuffer and
// viewport go back to the scene target if one is open, else to the drawable.
void GLRenderBackend::EndShadowMap() {
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, m_impl->inScene ? m_impl->sceneFbo : 0);
    glViewport(0, 0, m_impl->frameWidth, m_impl->frameHeight);
}

// Sets the viewport, clears as the pass asks and loads the uniforms of the mesh, particle and
// ribbon programs. Draws until the next BeginCamera use these values. The viewport is in pixels of
// the current target.
void GLRenderBackend::BeginCamera(const CameraPass& pass) {
    Impl& s = *m_impl;
    s.pass = pass;
    // Matrices act on column vectors, so the view applies first and the projection second.
    s.viewProj = pass.projection * pass.view;
    glViewport(pass.viewport[0], pass.viewport[1], pass.viewport[2], pass.viewport[3]);
    glScissor(pass.viewport[0], pass.viewport[1], pass.viewport[2], pass.viewport[3]);
    // A camera over the whole drawable clears it without the scissor: in a browser a scissored
    // clear costs more than a whole one even when the rectangle is all of the drawable.
    const bool whole = pass.viewport[0] == 0 && pass.viewport[1] == 0 && pass.viewport[2] == s.frameWidth &&
                       pass.viewport[3] == s.frameHeight;
    // glClear ignores the viewport; only the scissor confines it to the camera's rectangle.
    if (whole)
        glDisable(GL_SCISSOR_TEST);
    else
        glEnable(GL_SCISSOR_TEST);
    GLbitfield clear = 0;
    if (pass.clearColor) {
        glClearColor(pass.background.x, pass.background.y, pass.background.z, pass.background.w);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (pass.clearDepth) {
        // The depth clear has no effect while depth writes are masked off.
        glDepthMask(GL_TRUE);
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) glClear(clear);
    // On again for the draws, also after an unscissored clear.
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    // Fragments at equal depth pass, so of two coplanar surfaces the one drawn later shows.
    glDepthFunc(GL_LEQUAL);

    // Normalising a zero vector would divide by zero; such a light shines straight down instead.
    const glm::vec3 l =
        glm::length(pass.lightDirection) > 0 ? glm::normalize(pass.lightDirection) : glm::vec3(0, -1, 0);
    // Uniform values belong to each program, so all four variants are loaded here and the mesh
    // draws can switch between them freely.
    for (const Program* p : {&s.mesh[0][0], &s.mesh[0][1], &s.mesh[1][0], &s.mesh[1][1]}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(s.viewProj));
        glUniform3fv(p->lightDir, 1, glm::value_ptr(l));
        glUniform3fv(p->lightColor, 1, glm::value_ptr(pass.lightColor));
        glUniform3fv(p->ambientSky, 1, glm::value_ptr(pass.ambientSky));
        glUniform3fv(p->ambientGround, 1, glm::value_ptr(pass.ambientGround));
        glUniformMatrix4fv(p->shadowMatrix, 1, GL_FALSE, glm::value_ptr(pass.shadowMatrix));
        // Sent as 0 when the pass has no shadows, or the program would keep the strength of an
        // earlier camera.
        glUniform1f(p->shadowStrength, pass.shadows ? pass.shadowStrength : 0.0f);
    }
    glActiveTexture(GL_TEXTURE0);
    // Unit 0 may still hold the scene colour from EndSceneTarget.
    glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
    glUseProgram(s.particle.id);
    glUniformMatrix4fv(s.particle.viewProj, 1, GL_FALSE, glm::value_ptr(s.viewProj));
    glUniform3fv(s.particle.right, 1, glm::value_ptr(pass.right));
    glUniform3fv(s.particle.up, 1, glm::value_ptr(pass.up));
    glUseProgram(s.flat.id);
    glUniformMatrix4fv(s.flat.viewProj, 1, GL_FALSE, glm::value_ptr(s.viewProj));
}

namespace {

// Blended meshes are still tested against depth but do not write it, so they cannot hide what is
// drawn behind them later. At alpha 0.25 the result is a quarter mesh colour and three quarters
// background.
void SetMeshState(MeshDrawMode mode) {
    if (mode.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    if (mode.blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

// Unbinding the vertex array keeps later buffer bindings from changing it, and open depth writes
// let the next depth clear work. Blending is left as it is, because the other draws and passes set
// it themselves.
void ResetMeshState() {
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
}

} // namespace

// Draws `count` copies in one call, using the uniforms from BeginCamera; `mode` picks the program
// variant and the state.
void GLRenderBackend::DrawMeshes(const std::shared_ptr<Mesh>& mesh, const MeshInstance* instances, size_t count,
                                 MeshDrawMode mode) {
    if (!mesh || count == 0) return;
    Impl& s = *m_impl;
    const GLMeshCache::Entry& g = s.meshes.Use(mesh, s.frame);
    if (g.indexCount == 0) return;
    Stream(s.instanceBuffer, s.instanceCapacity, instances, static_cast<GLsizeiptr>(count * sizeof(MeshInstance)));
    SetMeshState(mode);
    glUseProgram(s.mesh[mode.doubleSided ? 1 : 0][mode.shadowed ? 1 : 0].id);
    glBindVertexArray(g.vao);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ResetMeshState();
}

// Draws chosen index ranges of one mesh, all with the same instance, so the instance is streamed
// and the state set once for all parts.
void GLRenderBackend::DrawMeshParts(const std::shared_ptr<Mesh>& mesh, const MeshInstance& instance,
                                    const MeshPart* parts, size_t count, MeshDrawMode mode) {
    if (!mesh || count == 0) return;
    Impl& s = *m_impl;
    const GLMeshCache::Entry& g = s.meshes.Use(mesh, s.frame);
    if (g.indexCount == 0) return;
    Stream(s.instanceBuffer, s.instanceCapacity, &instance, static_cast<GLsizeiptr>(sizeof(MeshInstance)));
    SetMeshState(mode);
    glUseProgram(s.mesh[mode.doubleSided ? 1 : 0][mode.shadowed ? 1 : 0].id);
    glBindVertexArray(g.vao);
    for (size_t i = 0; i < count; ++i) {
        const MeshPart& p = parts[i];
        // Skips empty parts and those that run past the uploaded indices. With 300 indices, a part
        // of 20 from 280 is drawn, and one of 20 from 290 is skipped.
        if (p.indexCount == 0 || static_cast<size_t>(p.firstIndex) + p.indexCount > static_cast<size_t>(g.indexCount))
            continue;
        // The last pointer argument is a byte offset into the index buffer: first index 36 becomes
        // 144, at four bytes each.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(p.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<uintptr_t>(p.firstIndex) * sizeof(uint32_t)), 1);
    }
    ResetMeshState();
}

// Blends the quads in array order without sorting them. They are depth-tested but write no depth,
// so opaque meshes must be drawn first to hide them.
void GLRenderBackend::DrawParticles(const ParticleInstance* particles, size_t count) {
    if (count == 0) return;
    Impl& s = *m_impl;
    Stream(s.particleBuffer, s.particleCapacity, particles, static_cast<GLsizeiptr>(count * sizeof(ParticleInstance)));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(s.particle.id);
    glBindVertexArray(s.particleVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// Takes separate triangles, three vertices each, and blends them like the particles. Culling is
// off at this point, so both sides show.
void GLRenderBackend::DrawTriangles(const ColorVertex* vertices, size_t count) {
    if (count < 3) return;
    Impl& s = *m_impl;
    Stream(s.flatBuffer, s.flatCapacity, vertices, static_cast<GLsizeiptr>(count * sizeof(ColorVertex)));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(s.flat.id);
    glBindVertexArray(s.flatVao);
    // Leftover vertices are dropped: of 8 only 6 are drawn.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count - count % 3));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// Prepares plain alpha-blended drawing on top of everything, without depth. It binds no
// framebuffer, so an open scene target has to be ended first. Program and vertex array are left
// unbound for the overlay's own.
void GLRenderBackend::BeginOverlay(int width, int height) {
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(0);
    glBindVertexArray(0);
}

void GLRenderBackend::EndFrame() {
    Impl& s = *m_impl;
    // Comes after the frame's draws, whose meshes are already marked with this frame number and so
    // stay.
    s.meshes.Evict(s.frame, UNUSED_FRAMES_BEFORE_FREE);
    glDisable(GL_SCISSOR_TEST);
    // BeginOverlay turned depth writes off.
    glDepthMask(GL_TRUE);
    glUseProgram(0);
    glBindVertexArray(0);
    // Hand the frame to the GL at once: a software rasteriser then fills it on its own threads
    // while the caller goes on (the window loop presents it after the next frame's simulation).
    glFlush();
}

} // namespace engine
