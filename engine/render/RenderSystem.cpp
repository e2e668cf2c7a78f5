#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/math/Quat.h"

#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
struct OverlayEntry {
    int id;
    RenderSystem::OverlayPass pass;
};
std::vector<OverlayEntry>& Overlays() {
    static std::vector<OverlayEntry> v;
    return v;
}
int s_nextOverlayId = 1;

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

bool InMask(int mask, const GameObject* go) { return (mask & (1 << (go->layer() & 31))) != 0; }
} // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : m_backend(std::move(backend)) {
    if (!m_backend) m_backend = std::make_unique<NullRenderBackend>();
    SyncGovernor();
}

void RenderSystem::SyncGovernor() {
    // The screen's own width, not the drawable's: a level of a lower density narrows the
    // drawable, and that must not start the ladder again.
    if (m_governorVersion == RenderSettings::tuningVersion() && m_governorWidth == Display::fullWidth() &&
        m_governorPixelsPerPoint == Display::pixelsPerPoint())
        return;
    m_governorVersion = RenderSettings::tuningVersion();
    m_governorWidth = Display::fullWidth();
    m_governorPixelsPerPoint = Display::pixelsPerPoint();
    RenderGovernor::Settings settings = RenderSettings::governor();
    settings.levels = m_levels = RenderSettings::LevelsFor(m_governorWidth, m_governorPixelsPerPoint);
    m_governor = RenderGovernor(settings);
}

void RenderSystem::NoteFrameTime(float ms) {
    SyncGovernor();
    if (RenderSettings::mode() != GraphicsMode::Auto || RenderSettings::fixedLevel()) return;
    const float before = m_governor.WindowPercentile();
    if (!m_governor.AddFrame(ms)) return;
    const RenderLevel& l = m_governor.current();
    char text[120];
    std::snprintf(text, sizeof text,
                  "Renderer: the 3D scene at scale %.2f, quality %s, density %.2f (frames' 95th percentile %.1f ms)",
                  l.scale, l.quality == RenderQuality::Low ? "low" : "high", l.density, before);
    Debug::Log(text);
}

RenderLevel RenderSystem::currentLevel() const {
    if (const auto& fixed = RenderSettings::fixedLevel()) return *fixed;
    switch (RenderSettings::mode()) {
    case GraphicsMode::High: return m_levels.front();
    case GraphicsMode::Low: return m_levels.back();
    case GraphicsMode::Auto: break;
    }
    return m_governor.current();
}

RenderSystem::~RenderSystem() = default;

int RenderSystem::AddOverlayPass(OverlayPass pass) {
    int id = s_nextOverlayId++;
    Overlays().push_back({id, std::move(pass)});
    return id;
}

void RenderSystem::RemoveOverlayPass(int id) {
    auto& v = Overlays();
    v.erase(std::remove_if(v.begin(), v.end(), [id](const OverlayEntry& e) { return e.id == id; }), v.end());
}

void RenderSystem::OnRender() { RenderFrame(); }

RenderSystem::PixelBox RenderSystem::PixelBoxOf(const Camera& cam, int width, int height) {
    const Rect r = cam.pixelRect();
    // The rectangle is the display's; a scene target of another size takes its share of it.
    const float sx = static_cast<float>(width) / static_cast<float>(Display::width()),
                sy = static_cast<float>(height) / static_cast<float>(Display::height());
    return {static_cast<int>(std::lround(r.x * sx)), static_cast<int>(std::lround(r.y * sy)),
            std::min(width, static_cast<int>(std::lround((r.x + r.width) * sx))),
            std::min(height, static_cast<int>(std::lround((r.y + r.height) * sy)))};
}

void RenderSystem::RenderFrame() {
    if (m_beforeDraw) m_beforeDraw();
    m_stats = RenderStats{};
    const int width = Display::width(), height = Display::height();
    SyncGovernor();
    const RenderLevel level = currentLevel();
    RenderSettings::NoteDrawnLevel(level);
    int sceneWidth = width, sceneHeight = height;
    if (level.scale < 1.0f && m_backend->SupportsSceneTarget()) {
        sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * level.scale)));
        sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * level.scale)));
    }
    const bool scaled = sceneWidth != width || sceneHeight != height;
    std::vector<Camera*> cams = Camera::allCameras();
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->m_depth < b->m_depth; });
    // The black the frame starts from only shows where the first camera does not clear. A
    // software rasteriser pays for every cleared pixel, and a clear before the shadow map is
    // drawn is a pass of its own.
    const bool firstCameraClearsAll =
        !cams.empty() && cams.front()->m_clearFlags == Camera::ClearFlags::SOLID_COLOR &&
        PixelBoxOf(*cams.front(), sceneWidth, sceneHeight) == PixelBox{0, 0, sceneWidth, sceneHeight};
    m_backend->BeginFrame(width, height, !scaled && !firstCameraClearsAll);
    if (scaled) {
        m_backend->BeginSceneTarget(sceneWidth, sceneHeight, !firstCameraClearsAll);
    } else if (m_sceneTargetUsed) {
        m_backend->ReleaseSceneTarget(); // its memory is not held while frames are drawn at full size
    }
    m_sceneTargetUsed = scaled;
    for (Camera* c : cams) DrawCamera(*c, sceneWidth, sceneHeight, level.quality);
    if (scaled) m_backend->EndSceneTarget();

    if (m_backend->IsGraphical() && !Overlays().empty()) {
        m_backend->BeginOverlay(width, height);
        // Copy: a pass may add or remove passes.
        auto passes = Overlays();
        for (auto& e : passes) e.pass(width, height);
    }
    m_backend->EndFrame();
}

void RenderSystem::DrawCamera(const Camera& cam, int width, int height, RenderQuality quality) {
    const bool low = quality == RenderQuality::Low;
    const PixelBox box = PixelBoxOf(cam, width, height);
    const int x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;
    if (x1 <= x0 || y1 <= y0) return;

    CameraPass pass;
    pass.view = cam.worldToCameraMatrix();
    pass.projection = cam.projectionMatrix();
    const Transform* t = cam.transform();
    pass.position = t->position();
    pass.right = t->right();
    pass.up = t->up();
    pass.viewport[0] = x0;
    pass.viewport[1] = y0;
    pass.viewport[2] = x1 - x0;
    pass.viewport[3] = y1 - y0;
    pass.clearColor = cam.m_clearFlags == Camera::ClearFlags::SOLID_COLOR;
    pass.clearDepth = cam.m_clearFlags != Camera::ClearFlags::NOTHING;
    pass.background = cam.m_clearColor.ToVec4();
    Light* light = Light::mainLight();
    if (light) {
        pass.lightDirection = glm::normalize(light->transform()->forward());
        pass.lightColor = Rgb(light->m_color) * std::max(0.0f, light->m_intensity);
        pass.ambientSky = Rgb(light->m_ambientSkyColor);
        pass.ambientGround = Rgb(light->m_ambientGroundColor);
        pass.shadows = light->m_shadows && light->m_shadowStrength > 0.0f && light->m_shadowDistance > 0.0f &&
                       m_backend->SupportsShadows();
        pass.shadowStrength = std::clamp(light->m_shadowStrength, 0.0f, 1.0f);
    } else {
        // No light in the scene: flat ambient so things are still readable.
        pass.lightColor = glm::vec3(0.0f);
        pass.ambientSky = pass.ambientGround = glm::vec3(0.85f);
    }
    // Low quality with no shadow distance left draws no shadow map at all.
    if (low && RenderSettings::lowQuality().shadowDistanceScale <= 0.0f) pass.shadows = false;
    if (pass.shadows)
        pass.shadowMatrix =
            ShadowMatrix(cam, pass.lightDirection,
                         light->m_shadowDistance * (low ? RenderSettings::lowQuality().shadowDistanceScale : 1.0f));
    CollectMeshes(cam, pass.shadows ? &pass.shadowMatrix : nullptr);
    pass.shadows = pass.shadows &&
                   std::any_of(m_batches.begin(), m_batches.end(), [](const Batch& b) { return !b.casters.empty(); });
    if (pass.shadows) {
        m_backend->BeginShadowMap(pass.shadowMatrix);
        for (const Batch& b : m_batches)
            if (!b.casters.empty()) {
                m_backend->DrawShadowCasters(b.mesh, b.casters.data(), b.casters.size(), b.mode);
                ++m_stats.drawCalls;
            }
        m_backend->EndShadowMap();
    }

    m_backend->BeginCamera(pass);
    ++m_stats.cameras;
    // Opaque meshes that read no shadow map first: a rasteriser that draws on its own threads
    // may still be filling the map, and the first draw that reads it waits for that. Then the
    // opaque ones that read it, then the blended ones. In each, whole meshes before the parts of
    // split ones (land): what stands on the ground hides it before the ground is shaded.
    auto inStep = [](const MeshDrawMode& m, int step) {
        return step == 2 ? m.blended : !m.blended && m.shadowed == (step == 1);
    };
    for (int step = 0; step < 3; ++step) {
        for (const Batch& b : m_batches)
            if (inStep(b.mode, step) && !b.instances.empty()) {
                m_backend->DrawMeshes(b.mesh, b.instances.data(), b.instances.size(), b.mode);
                ++m_stats.drawCalls;
                m_stats.meshInstances += static_cast<int>(b.instances.size());
            }
        for (const PartBatch& b : m_partBatches)
            if (inStep(b.mode, step) && !b.parts.empty()) {
                m_backend->DrawMeshParts(b.mesh, b.instance, b.parts.data(), b.parts.size(), b.mode);
                m_stats.drawCalls += static_cast<int>(b.parts.size());
                ++m_stats.meshInstances;
            }
    }

    CollectParticles(cam, pass, low ? RenderSettings::lowQuality().particleDistance : -1.0f);
    if (!m_particles.empty()) {
        m_backend->DrawParticles(m_particles.data(), m_particles.size());
        ++m_stats.drawCalls;
        m_stats.particles += static_cast<int>(m_particles.size());
    }

    m_ribbons.clear();
    for (const LineRenderer* lr : LineRenderer::enabledRenderers())
        if (InMask(cam.m_cullingMask, lr->gameObject())) lr->AppendGeometry(pass.position, m_ribbons);
    if (!m_ribbons.empty()) {
        m_backend->DrawTriangles(m_ribbons.data(), m_ribbons.size());
        ++m_stats.drawCalls;
        m_stats.ribbonTriangles += static_cast<int>(m_ribbons.size() / 3);
    }
}

glm::mat4 RenderSystem::ShadowMatrix(const Camera& cam, const glm::vec3& lightDirection, float distance) {
    // Bounding sphere of the view out to `distance`: its size does not change as the camera
    // turns, so shadow edges do not swim.
    const float nearZ = cam.m_nearClipPlane, farZ = std::max(nearZ + 0.1f, std::min(cam.m_farClipPlane, distance));
    glm::vec3 corners[8];
    glm::vec3 centre(0.0f);
    for (int i = 0; i < 8; ++i) {
        corners[i] = cam.ViewportToWorldPoint(
            {static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1), i < 4 ? nearZ : farZ});
        centre += corners[i] / 8.0f;
    }
    float radius = 1.0f;
    for (const auto& c : corners) radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius);

    const glm::vec3 dir = glm::normalize(lightDirection);
    const glm::quat rot = Quat::LookRotation(dir, std::fabs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
    // Move the centre in whole texels across the light's view, again against swimming edges.
    const float texel = 2.0f * radius / static_cast<float>(SHADOW_MAP_SIZE);
    glm::vec3 local = glm::inverse(rot) * centre;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    centre = rot * local;
    // Casters between the light and the view (a tall object just outside it) still count.
    const float back = radius + 100.0f;
    const glm::vec3 eye = centre - dir * back;
    const glm::mat4 view = glm::inverse(glm::translate(glm::mat4(1.0f), eye) * glm::mat4_cast(rot));
    return glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, back + radius) * view;
}

bool RenderSystem::InShadowMap(const glm::mat4& m, const glm::vec3& world) {
    glm::vec4 c = m * glm::vec4(world, 1.0f);
    return std::fabs(c.x / c.w) <= 1.0f && std::fabs(c.y / c.w) <= 1.0f && std::fabs(c.z / c.w) <= 1.0f;
}

namespace {

/// The six planes of a clip-space volume, normalised: a point p is inside when
/// dot(plane.xyz, p) + plane.w >= 0 for all of them.
std::array<glm::vec4, 6> VolumePlanes(const glm::mat4& m) {
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
        r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    std::array<glm::vec4, 6> planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (glm::vec4& p : planes) {
        float n = glm::length(glm::vec3(p));
        if (n > 0.0f) p /= n;
    }
    return planes;
}

/// Whether a box lies wholly outside the volume by more than `margin` world units.
bool Outside(const std::array<glm::vec4, 6>& planes, const Bounds& b, float margin) {
    for (const glm::vec4& p : planes) {
        const glm::vec3 n(p);
        if (glm::dot(n, b.center) + p.w + glm::dot(glm::abs(n), b.extents) < -margin) return true;
    }
    return false;
}

/// Renderers this far outside the view are still handed to the camera pass, so bounds that
/// lag a frame behind never make a visible object blink.
constexpr float VIEW_GUARD_BAND = 4.0f;

} // namespace

void RenderSystem::CollectMeshes(const Camera& cam, const glm::mat4* shadowMatrix) {
    m_batches.clear();
    m_batchIndex.clear();
    m_partBatches.clear();
    m_seen.clear();
    const auto view = VolumePlanes(cam.projectionMatrix() * cam.worldToCameraMatrix());
    std::array<glm::vec4, 6> shadow{};
    if (shadowMatrix) shadow = VolumePlanes(*shadowMatrix);
    auto batchFor = [this](const std::shared_ptr<Mesh>& mesh, const MeshDrawMode& mode) -> Batch& {
        const uint64_t key =
            mesh->id() * 8 + (mode.blended ? 4 : 0) + (mode.doubleSided ? 2 : 0) + (mode.shadowed ? 1 : 0);
        auto [it, added] = m_batchIndex.emplace(key, m_batches.size());
        if (added) m_batches.push_back(Batch{mesh, mode, {}, {}});
        return m_batches[it->second];
    };
    for (const MeshRenderer* mr : MeshRenderer::enabledRenderers()) {
        if (!InMask(cam.m_cullingMask, mr->gameObject())) continue;
        const std::shared_ptr<Mesh>& mesh = mr->mesh();
        if (!mesh || mesh->indices().empty()) continue;
        if (!mesh->IsDrawable()) {
            if (m_warnedMeshes.insert(mesh->id()).second)
                Debug::LogWarning("Mesh '" + mesh->name() + "' on '" + mr->name() +
                                  "' is not drawn: " + mesh->Validate());
            continue;
        }
        const Material& mat = mr->drawMaterial();
        const bool blended = mat.IsTransparent();
        const glm::mat4 model = mr->transform()->localToWorldMatrix();
        const Bounds bounds = mesh->bounds().Transformed(model);
        const bool seen = !Outside(view, bounds, VIEW_GUARD_BAND);
        const bool casts = shadowMatrix && !blended && mr->m_castShadows && !Outside(shadow, bounds, 0.0f);
        if (!seen && !casts) continue;
        const MeshDrawMode mode{blended, mat.m_doubleSided};
        MeshInstance inst;
        inst.model = model;
        inst.color = mat.m_color.ToVec4();
        inst.emission = glm::vec4(Rgb(mat.m_emission), mat.m_unlit ? 1.0f : 0.0f);
        if (casts) batchFor(mesh, mode).casters.push_back(inst);
        if (!seen) continue;
        const auto& parts = mesh->parts();
        if (parts.empty()) {
            m_seen.push_back(Seen{mesh, mode, inst, bounds, -1, mr});
            continue;
        }
        for (size_t p = 0; p < parts.size(); ++p) {
            const Bounds partBounds = parts[p].bounds.Transformed(model);
            if (!Outside(view, partBounds, VIEW_GUARD_BAND))
                m_seen.push_back(Seen{mesh, mode, inst, partBounds, static_cast<int>(p), mr});
        }
    }

    // What the casters cover in the map decides which of the seen need its taps at all.
    const bool anyCasters = shadowMatrix && std::any_of(m_batches.begin(), m_batches.end(),
                                                        [](const Batch& b) { return !b.casters.empty(); });
    if (anyCasters) {
        m_shadowCoverage.Begin(*shadowMatrix);
        for (const Batch& b : m_batches)
            if (!b.casters.empty()) m_shadowCoverage.AddCasters(*b.mesh, b.casters.data(), b.casters.size());
    }
    const void* lastRenderer = nullptr;
    size_t lastPartBatch[2] = {0, 0};
    for (Seen& s : m_seen) {
        s.mode.shadowed = anyCasters && m_shadowCoverage.MayShadow(s.bounds);
        if (s.part < 0) {
            batchFor(s.mesh, s.mode).instances.push_back(s.instance);
            continue;
        }
        // The parts of one renderer arrive together and in order: one batch for those in
        // shadow's reach and one for the rest, runs of neighbouring parts joined.
        if (s.renderer != lastRenderer) {
            lastRenderer = s.renderer;
            for (int shadowed = 0; shadowed < 2; ++shadowed) {
                MeshDrawMode mode = s.mode;
                mode.shadowed = shadowed == 1;
                lastPartBatch[shadowed] = m_partBatches.size();
                m_partBatches.push_back(PartBatch{s.mesh, mode, s.instance, {}});
            }
        }
        PartBatch& b = m_partBatches[lastPartBatch[s.mode.shadowed ? 1 : 0]];
        const MeshPart& part = s.mesh->parts()[static_cast<size_t>(s.part)];
        if (!b.parts.empty() && b.parts.back().firstIndex + b.parts.back().indexCount == part.firstIndex) {
            b.parts.back().indexCount += part.indexCount;
            b.parts.back().bounds.Encapsulate(part.bounds);
        } else {
            b.parts.push_back(part);
        }
    }
}

void RenderSystem::CollectParticles(const Camera& cam, const CameraPass& pass, float maxDistance) {
    m_particles.clear();
    const float maxDistance2 = maxDistance * maxDistance;
    for (const ParticleSystem* ps : ParticleSystem::enabledSystems()) {
        if (!InMask(cam.m_cullingMask, ps->gameObject())) continue;
        for (const auto& p : ps->particles()) {
            ParticleInstance inst;
            Color c;
            ps->WorldParticle(p, inst.position, inst.size, c);
            inst.color = c.ToVec4();
            const glm::vec3 away = inst.position - pass.position;
            if (maxDistance >= 0.0f && glm::dot(away, away) > maxDistance2) continue;
            if (inst.size > 0.0f && inst.color.w > 0.0f) m_particles.push_back(inst);
        }
    }
    // Far to near, for blending.
    const glm::vec3 eye = pass.position, fwd = cam.transform()->forward();
    std::sort(m_particles.begin(), m_particles.end(), [&](const ParticleInstance& a, const ParticleInstance& b) {
        return glm::dot(a.position - eye, fwd) > glm::dot(b.position - eye, fwd);
    });
}

} // namespace engine
