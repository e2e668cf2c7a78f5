#include "engine/render/GLRenderBackend.h"

#include <string>
#include <unordered_map>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GLApi.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/Log.h"

namespace engine {

namespace {

// Attribute slots shared by the programs.
constexpr GLuint A_POSITION = 0, A_NORMAL = 1, A_COLOR = 2, A_MODEL = 3 /* 3..6 */, A_INST_COLOR = 7,
                 A_INST_EMISSION = 8;
constexpr uint64_t UNUSED_FRAMES_BEFORE_FREE = 120;

const char* MESH_VS = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
out vec4 vShadowPos;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vNormal = transpose(inverse(mat3(iModel))) * aNormal;
    vColor = aColor * iColor;
    vEmission = iEmission;
    vShadowPos = uShadowMatrix * world;
    gl_Position = uViewProj * world;
}
)";

const char* MESH_FS = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec4 vEmission;
in vec4 vShadowPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;  // 0: no shadows
out vec4 fragColor;
float Lightness(float lambert) {
    if (uShadowStrength <= 0.0 || lambert <= 0.0) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.z >= 1.0 || any(lessThan(p.xy, vec2(0.0))) || any(greaterThan(p.xy, vec2(1.0)))) return 1.0;
    // Four filtered taps (each a hardware-compared 2 x 2) soften the edge.
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float bias = 0.0004 + 0.0016 * (1.0 - lambert);
    float lit = 0.0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) lit += texture(uShadowMap, vec3(p.xy + (vec2(x, y) - 0.5) * texel, p.z - bias));
    return 1.0 - uShadowStrength * (1.0 - lit * 0.25);
}
void main() {
    vec3 n = normalize(vNormal);
    // Double-sided materials: a face seen from behind is lit as its front would be.
    if (!gl_FrontFacing) n = -n;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, clamp(n.y * 0.5 + 0.5, 0.0, 1.0));
    float lambert = max(dot(n, -uLightDir), 0.0);
    vec3 lit = vColor.rgb * (ambient + uLightColor * lambert * Lightness(lambert)) + vEmission.rgb;
    fragColor = vec4(vEmission.a > 0.5 ? vColor.rgb : lit, vColor.a);
}
)";

const char* DEPTH_VS = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * iModel * vec4(aPosition, 1.0); }
)";

const char* DEPTH_FS = R"(#version 330 core
void main() {}
)";

const char* PARTICLE_VS = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 7) in vec4 iPositionSize;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 world = iPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPositionSize.w;
    vCorner = aCorner * 2.0;
    vColor = iColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* PARTICLE_FS = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = length(vCorner);
    if (d > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.55, 1.0, d)));
}
)";

const char* FLAT_VS = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* FLAT_FS = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

GLuint Compile(GLenum type, const char* src, const char* what) {
    GLuint s = glCreateShader(type);
    const std::string source = WithShaderDialect(src);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Debug::LogError(std::string("Renderer: ") + what + " shader does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, const char* what) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, what), f = Compile(GL_FRAGMENT_SHADER, fs, what);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Debug::LogError(std::string("Renderer: ") + what + " program does not link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct Program {
    GLuint id = 0;
    GLint viewProj = -1, lightDir = -1, lightColor = -1, ambientSky = -1, ambientGround = -1, right = -1, up = -1,
          shadowMatrix = -1, shadowMap = -1, shadowStrength = -1;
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

/// Interleaved vertex as uploaded: position, normal, colour.
struct GpuVertex {
    float position[3];
    float normal[3];
    float color[4];
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
    uint64_t lastUsedFrame = 0;
    std::weak_ptr<Mesh> mesh;
};

void SetInstanceAttribs(GLuint instanceBuffer) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const GLsizei stride = sizeof(MeshInstance);
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(A_MODEL + i);
        glVertexAttribPointer(A_MODEL + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshInstance, model) + sizeof(glm::vec4) * i));
        glVertexAttribDivisor(A_MODEL + i, 1);
    }
    glEnableVertexAttribArray(A_INST_COLOR);
    glVertexAttribPointer(A_INST_COLOR, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshInstance, color)));
    glVertexAttribDivisor(A_INST_COLOR, 1);
    glEnableVertexAttribArray(A_INST_EMISSION);
    glVertexAttribPointer(A_INST_EMISSION, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshInstance, emission)));
    glVertexAttribDivisor(A_INST_EMISSION, 1);
}

/// Streams `bytes` into a buffer, growing it (never shrinking) so steady frames reallocate nothing.
void Stream(GLuint buffer, GLsizeiptr& capacity, const void* data, GLsizeiptr bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        capacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for draws still reading it.
        glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
}

} // namespace

struct GLRenderBackend::Impl {
    Program mesh, particle, flat, depth;
    GLuint shadowFbo = 0, shadowTexture = 0;
    int frameWidth = 1, frameHeight = 1;
    GLuint instanceBuffer = 0;
    GLsizeiptr instanceCapacity = 0;
    GLuint particleVao = 0, particleQuad = 0, particleBuffer = 0;
    GLsizeiptr particleCapacity = 0;
    GLuint flatVao = 0, flatBuffer = 0;
    GLsizeiptr flatCapacity = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    uint64_t frame = 0;
    glm::mat4 viewProj{1.0f};
    CameraPass pass;

    bool Init();
    void Release();
    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
    void FreeMesh(GpuMesh& g) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
};

bool GLRenderBackend::Impl::Init() {
    mesh.id = Link(MESH_VS, MESH_FS, "mesh");
    particle.id = Link(PARTICLE_VS, PARTICLE_FS, "particle");
    flat.id = Link(FLAT_VS, FLAT_FS, "ribbon");
    depth.id = Link(DEPTH_VS, DEPTH_FS, "shadow");
    if (!mesh.id || !particle.id || !flat.id || !depth.id) return false;
    mesh.Locate();
    particle.Locate();
    flat.Locate();
    depth.Locate();

    // Shadow map: a depth texture compared in the sampler; outside it everything is lit.
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    const GLenum noColor = GL_NONE;
    glDrawBuffers(1, &noColor);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Debug::LogError("Renderer: the shadow map framebuffer is not complete");
        return false;
    }
    glUseProgram(mesh.id);
    glUniform1i(mesh.shadowMap, 0);
    glUseProgram(0);

    glGenBuffers(1, &instanceBuffer);

    // Particles: one quad of corners (-0.5..0.5), instanced.
    glGenVertexArrays(1, &particleVao);
    glBindVertexArray(particleVao);
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenBuffers(1, &particleQuad);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &particleBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    glEnableVertexAttribArray(A_INST_COLOR);
    glVertexAttribPointer(A_INST_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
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

    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        Debug::LogError("Renderer: GL error " + std::to_string(err) + " while setting up");
        return false;
    }
    return true;
}

void GLRenderBackend::Impl::Release() {
    for (auto& [id, g] : meshes) FreeMesh(g);
    meshes.clear();
    GLuint buffers[] = {instanceBuffer, particleQuad, particleBuffer, flatBuffer};
    glDeleteBuffers(4, buffers);
    GLuint vaos[] = {particleVao, flatVao};
    glDeleteVertexArrays(2, vaos);
    glDeleteProgram(mesh.id);
    glDeleteProgram(particle.id);
    glDeleteProgram(flat.id);
    glDeleteProgram(depth.id);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTexture);
}

GpuMesh* GLRenderBackend::Impl::Upload(const std::shared_ptr<Mesh>& m) {
    GpuMesh& g = meshes[m->id()];
    g.lastUsedFrame = frame;
    if (g.vao && g.version == m->version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glEnableVertexAttribArray(A_POSITION);
        glVertexAttribPointer(A_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), nullptr);
        glEnableVertexAttribArray(A_NORMAL);
        glVertexAttribPointer(A_NORMAL, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glEnableVertexAttribArray(A_COLOR);
        glVertexAttribPointer(A_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, color)));
        SetInstanceAttribs(instanceBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        g.mesh = m;
    }
    const auto& pos = m->vertices();
    std::vector<glm::vec3> computedNormals;
    const std::vector<glm::vec3>* normals = &m->normals();
    if (normals->size() != pos.size()) {
        // Meshes built without normals still light sensibly: smooth normals from the faces.
        computedNormals.assign(pos.size(), glm::vec3(0.0f));
        const auto& idx = m->indices();
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            glm::vec3 f = glm::cross(pos[idx[i + 1]] - pos[idx[i]], pos[idx[i + 2]] - pos[idx[i]]);
            for (int k = 0; k < 3; ++k) computedNormals[idx[i + k]] += f;
        }
        for (auto& n : computedNormals) n = glm::length(n) > 1e-20f ? glm::normalize(n) : glm::vec3(0, 1, 0);
        normals = &computedNormals;
    }
    const auto& colors = m->colors();
    std::vector<GpuVertex> verts(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        const glm::vec3& n = (*normals)[i];
        glm::vec4 c = colors.size() == pos.size() ? colors[i] : glm::vec4(1.0f);
        verts[i] = GpuVertex{{pos[i].x, pos[i].y, pos[i].z}, {n.x, n.y, n.z}, {c.x, c.y, c.z, c.w}};
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)), verts.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->indices().size() * sizeof(uint32_t)),
                 m->indices().data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(m->indices().size());
    g.version = m->version();
    return &g;
}

GLRenderBackend::GLRenderBackend() : m_impl(std::make_unique<Impl>()) {}

std::unique_ptr<GLRenderBackend> GLRenderBackend::Create() {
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

GLRenderBackend::~GLRenderBackend() { m_impl->Release(); }

size_t GLRenderBackend::UploadedMeshCount() const { return m_impl->meshes.size(); }

void GLRenderBackend::BeginFrame(int width, int height) {
    ++m_impl->frame;
    m_impl->frameWidth = width;
    m_impl->frameHeight = height;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Triangles wind clockwise seen from the front (see Mesh).
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
}

void GLRenderBackend::BeginShadowMap(const glm::mat4& lightViewProjection) {
    Impl& s = *m_impl;
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Slope-scaled offset keeps lit faces from shadowing themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(s.depth.id);
    glUniformMatrix4fv(s.depth.viewProj, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
}

void GLRenderBackend::DrawShadowCasters(const std::shared_ptr<Mesh>& mesh, const MeshInstance* instances, size_t count) {
    if (!mesh || count == 0) return;
    Impl& s = *m_impl;
    GpuMesh* g = s.Upload(mesh);
    if (!g || g->indexCount == 0) return;
    Stream(s.instanceBuffer, s.instanceCapacity, instances, static_cast<GLsizeiptr>(count * sizeof(MeshInstance)));
    glUseProgram(s.depth.id);
    glBindVertexArray(g->vao);
    glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    glBindVertexArray(0);
}

void GLRenderBackend::EndShadowMap() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m_impl->frameWidth, m_impl->frameHeight);
}

void GLRenderBackend::BeginCamera(const CameraPass& pass) {
    Impl& s = *m_impl;
    s.pass = pass;
    s.viewProj = pass.projection * pass.view;
    glViewport(pass.viewport[0], pass.viewport[1], pass.viewport[2], pass.viewport[3]);
    glScissor(pass.viewport[0], pass.viewport[1], pass.viewport[2], pass.viewport[3]);
    glEnable(GL_SCISSOR_TEST);
    GLbitfield clear = 0;
    if (pass.clearColor) {
        glClearColor(pass.background.x, pass.background.y, pass.background.z, pass.background.w);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (pass.clearDepth) {
        glDepthMask(GL_TRUE);
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) glClear(clear);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    glUseProgram(s.mesh.id);
    glUniformMatrix4fv(s.mesh.viewProj, 1, GL_FALSE, glm::value_ptr(s.viewProj));
    glm::vec3 l = glm::length(pass.lightDirection) > 0 ? glm::normalize(pass.lightDirection) : glm::vec3(0, -1, 0);
    glUniform3fv(s.mesh.lightDir, 1, glm::value_ptr(l));
    glUniform3fv(s.mesh.lightColor, 1, glm::value_ptr(pass.lightColor));
    glUniform3fv(s.mesh.ambientSky, 1, glm::value_ptr(pass.ambientSky));
    glUniform3fv(s.mesh.ambientGround, 1, glm::value_ptr(pass.ambientGround));
    glUniformMatrix4fv(s.mesh.shadowMatrix, 1, GL_FALSE, glm::value_ptr(pass.shadowMatrix));
    glUniform1f(s.mesh.shadowStrength, pass.shadows ? pass.shadowStrength : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
    glUseProgram(s.particle.id);
    glUniformMatrix4fv(s.particle.viewProj, 1, GL_FALSE, glm::value_ptr(s.viewProj));
    glUniform3fv(s.particle.right, 1, glm::value_ptr(pass.right));
    glUniform3fv(s.particle.up, 1, glm::value_ptr(pass.up));
    glUseProgram(s.flat.id);
    glUniformMatrix4fv(s.flat.viewProj, 1, GL_FALSE, glm::value_ptr(s.viewProj));
}

void GLRenderBackend::DrawMeshes(const std::shared_ptr<Mesh>& mesh, const MeshInstance* instances, size_t count,
                                 MeshDrawMode mode) {
    if (!mesh || count == 0) return;
    Impl& s = *m_impl;
    GpuMesh* g = s.Upload(mesh);
    if (!g || g->indexCount == 0) return;
    Stream(s.instanceBuffer, s.instanceCapacity, instances, static_cast<GLsizeiptr>(count * sizeof(MeshInstance)));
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
    glUseProgram(s.mesh.id);
    glBindVertexArray(g->vao);
    glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
}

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

void GLRenderBackend::DrawTriangles(const ColorVertex* vertices, size_t count) {
    if (count < 3) return;
    Impl& s = *m_impl;
    Stream(s.flatBuffer, s.flatCapacity, vertices, static_cast<GLsizeiptr>(count * sizeof(ColorVertex)));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(s.flat.id);
    glBindVertexArray(s.flatVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count - count % 3));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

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
    for (auto it = s.meshes.begin(); it != s.meshes.end();) {
        GpuMesh& g = it->second;
        if (g.mesh.expired() || s.frame - g.lastUsedFrame > UNUSED_FRAMES_BEFORE_FREE) {
            s.FreeMesh(g);
            it = s.meshes.erase(it);
        } else {
            ++it;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glUseProgram(0);
    glBindVertexArray(0);
    // Hand the frame to the GL at once: a software rasteriser then fills it on its own threads
    // while the caller goes on (the window loop presents it after the next frame's simulation).
    glFlush();
}

} // namespace engine
