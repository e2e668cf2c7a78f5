#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderGovernor.h"
#include "engine/render/ShadowCoverage.h"
#include "engine/runtime/Runtime.h"

namespace engine {

class Camera;

/// Counts of the last drawn frame (what was submitted, whether or not the back end draws).
struct RenderStats {
    int cameras = 0;
    /// Back-end draw submissions: one per distinct mesh (instanced), plus particles and ribbons.
    int drawCalls = 0;
    int meshInstances = 0;
    int particles = 0;
    int ribbonTriangles = 0;
};

/// Draws the scene each frame (its OnRender) through a back end: every enabled camera in
/// increasing depth, into its viewport rectangle, then the overlay passes on top.
/// Mesh renderers that share a mesh are drawn as one instanced call; each instance carries its
/// own transform and material colour.
///
/// The 3D scene is drawn at a render level (RenderSettings): below scale 1 into an offscreen
/// target of that share of the drawable, stretched over it before the overlay passes, which
/// always draw at the drawable's own size. Under GraphicsMode::Auto a governor picks the level
/// from the frame times the loop reports (NoteFrameTime). A level's density is the window's to
/// apply (Window::SetDensity) before the frame is drawn: the drawable then has fewer pixels.
class RenderSystem : public Subsystem {
public:
    /// Takes ownership of the back end; null means the null back end.
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend = nullptr);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void OnRender() override;
    /// Draws one frame now (OnRender calls this).
    void RenderFrame();
    /// Called at the start of every RenderFrame, before the back end touches the drawable. A
    /// window loop that presents each frame late (after the next frame's simulation, so the
    /// GL fills it meanwhile) presents the waiting frame here.
    void SetBeforeDrawHook(std::function<void()> hook) { m_beforeDraw = std::move(hook); }

    RenderBackend& backend() { return *m_backend; }
    /// How long the last frame took, start to start, without the time a frame limiter slept.
    void NoteFrameTime(float ms);
    /// The level the next frame is drawn at: the fixed level, else the mode's (Auto: the
    /// governor's).
    RenderLevel currentLevel() const;
    const RenderGovernor& governor() const { return m_governor; }
    const RenderStats& lastFrameStats() const { return m_stats; }

    /// A 2D pass drawn after the 3D scene of every frame, with the drawable size in pixels.
    /// On entry: viewport = whole drawable, no depth test or writes, no culling, no scissor,
    /// blending SRC_ALPHA / ONE_MINUS_SRC_ALPHA, no program or vertex array bound. Passes run
    /// in the order added and only on back ends that draw (not headless). Returns an id.
    using OverlayPass = std::function<void(int width, int height)>;
    static int AddOverlayPass(OverlayPass pass);
    static void RemoveOverlayPass(int id);

    /// World to light clip space of a shadow map covering the camera's view out to `distance`
    /// along the light travelling in `lightDirection`.
    static glm::mat4 ShadowMatrix(const Camera& cam, const glm::vec3& lightDirection, float distance);
    /// Whether a world point lies inside the map of that matrix.
    static bool InShadowMap(const glm::mat4& shadowMatrix, const glm::vec3& world);

private:
    /// A camera's pixel rectangle on a drawable of the given size, rounded as it is drawn.
    struct PixelBox {
        int x0, y0, x1, y1;
        bool operator==(const PixelBox&) const = default;
    };
    static PixelBox PixelBoxOf(const Camera& cam, int width, int height);

    struct Batch {
        std::shared_ptr<Mesh> mesh;
        MeshDrawMode mode;
        /// Drawn by the camera: within its view (plus a guard band).
        std::vector<MeshInstance> instances;
        /// Drawn into the shadow map: opaque, within the map's volume.
        std::vector<MeshInstance> casters;
    };
    /// One renderer of a mesh split into parts: the parts the camera sees, in one mode.
    struct PartBatch {
        std::shared_ptr<Mesh> mesh;
        MeshDrawMode mode;
        MeshInstance instance;
        std::vector<MeshPart> parts;
    };
    /// Something the camera sees, waiting to learn whether a shadow can fall on it.
    struct Seen {
        std::shared_ptr<Mesh> mesh;
        MeshDrawMode mode;
        MeshInstance instance;
        Bounds bounds;
        /// Index into the mesh's parts, or -1 for the whole mesh.
        int part = -1;
        const void* renderer = nullptr;
    };
    void DrawCamera(const Camera& cam, int width, int height, RenderQuality quality);
    /// Rebuilds the governor when the tuning or the drawable's width changed.
    void SyncGovernor();
    /// Sorts the renderers the camera sees into batches; with a shadow matrix, also the
    /// casters inside that map, and marks what no caster can shadow. Renderers (and parts of
    /// split meshes) wholly outside a volume are left out of its pass.
    void CollectMeshes(const Camera& cam, const glm::mat4* shadowMatrix);
    void CollectParticles(const Camera& cam, const CameraPass& pass, float maxDistance);

    std::unique_ptr<RenderBackend> m_backend;
    RenderGovernor m_governor;
    int m_governorVersion = -1, m_governorWidth = 0;
    float m_governorPixelsPerPoint = 0.0f;
    std::vector<RenderLevel> m_levels;
    bool m_sceneTargetUsed = false;
    RenderStats m_stats;
    std::vector<Batch> m_batches;
    std::vector<PartBatch> m_partBatches;
    std::vector<Seen> m_seen;
    ShadowCoverage m_shadowCoverage;
    std::unordered_map<uint64_t, size_t> m_batchIndex;
    std::vector<ParticleInstance> m_particles;
    std::vector<ColorVertex> m_ribbons;
    std::function<void()> m_beforeDraw;
    std::unordered_set<uint64_t> m_warnedMeshes;
};

} // namespace engine
