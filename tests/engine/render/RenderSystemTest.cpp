/*
 * Checks what the render system submits for a scene, in which order and grouping, without a
 * graphics device. A recording back end stands in for the real one and stores each call; a test
 * builds cameras, lights and renderers, steps the world once or more, and inspects the record of
 * the last frame. The fixture registers a render system with the runtime as a subsystem, which is
 * how a step leads to drawing. Tests that need a graphical or shadow-capable back end swap in
 * their own render system and put the fixture's back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

/// Records what the render system submits.
class RecordingBackend : public RenderBackend {
public:
    // One record type serves all draw calls, and kind tells which fields carry data. The count
    // means instances for meshes and casters, parts for split meshes, particles for particles and
    // vertices for triangles.
    struct Draw {
        std::string kind;
        std::shared_ptr<Mesh> mesh;
        // Copied, because the back end receives a bare pointer and the tests read the data after
        // the frame has ended.
        std::vector<MeshInstance> instances;
        bool blended = false;
        size_t count = 0;
        bool doubleSided = false;
        std::vector<MeshPart> parts{};
        // Set from the draw mode for whole and split meshes alone. Casters, particles and
        // triangles keep the default of true, so a check of this flag has to leave those kinds
        // aside.
        bool shadowed = true;
    };
    // Both abilities are fixed at construction. They steer what the render system does: overlay
    // passes need a graphical back end, and the shadow tests also turn on shadow support.
    explicit RecordingBackend(bool graphical, bool shadows = false) : m_graphical(graphical), m_shadows(shadows) {}
    bool IsGraphical() const override { return m_graphical; }
    bool SupportsShadows() const override { return m_shadows; }
    void BeginShadowMap(const glm::mat4&) override { order.push_back("shadow map"); }
    // The instances are not stored, just how many there are and whether both faces cast.
    void DrawShadowCasters(const std::shared_ptr<Mesh>& m, const MeshInstance*, size_t n, MeshDrawMode mode) override {
        draws.push_back({"caster", m, {}, false, n, mode.doubleSided});
        order.push_back("caster");
    }
    void EndShadowMap() override { order.push_back("shadow map end"); }
    // Each frame starts with an empty record, so the tests see just the latest step. This call
    // adds no entry to the order itself, and it must come before the shadow map, or the shadow
    // entries would be wiped.
    void BeginFrame(int w, int h, bool clear) override {
        frameSize = {w, h};
        frameCleared = clear;
        draws.clear();
        passes.clear();
        order.clear();
    }
    void BeginCamera(const CameraPass& p) override {
        passes.push_back(p);
        order.push_back("camera");
    }
    void DrawMeshes(const std::shared_ptr<Mesh>& m, const MeshInstance* inst, size_t n, MeshDrawMode mode) override {
        draws.push_back({"mesh", m, std::vector<MeshInstance>(inst, inst + n), mode.blended, n, mode.doubleSided});
        draws.back().shadowed = mode.shadowed;
        order.push_back(mode.blended ? "blended" : "opaque");
    }
    // A split mesh is drawn for a single instance, and its count is the number of parts handed
    // over in this call.
    void DrawMeshParts(const std::shared_ptr<Mesh>& m, const MeshInstance& inst, const MeshPart* parts, size_t n,
                       MeshDrawMode mode) override {
        draws.push_back({"parts", m, {inst}, mode.blended, n, mode.doubleSided});
        draws.back().parts.assign(parts, parts + n);
        draws.back().shadowed = mode.shadowed;
        order.push_back("parts");
    }
    void DrawParticles(const ParticleInstance* p, size_t n) override {
        draws.push_back({"particles", nullptr, {}, true, n});
        particles.assign(p, p + n);
        order.push_back("particles");
    }
    void DrawTriangles(const ColorVertex*, size_t n) override {
        draws.push_back({"triangles", nullptr, {}, true, n});
        order.push_back("triangles");
    }
    void BeginOverlay(int, int) override { order.push_back("overlay"); }
    void EndFrame() override { order.push_back("end"); }

    bool m_graphical;
    bool m_shadows;
    std::pair<int, int> frameSize;
    bool frameCleared = false;
    std::vector<CameraPass> passes;
    std::vector<Draw> draws;
    std::vector<ParticleInstance> particles;
    std::vector<std::string> order;
};

// Owns the render system under test and keeps a plain pointer to the back end that the render
// system owns. The pointer is therefore valid as long as the render system exists.
class RenderSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Display::SetSize(540, 960);
        auto b = std::make_unique<RecordingBackend>(false);
        // The pointer is taken before the move, since the unique pointer is empty afterwards.
        m_backend = b.get();
        m_renderer = std::make_unique<RenderSystem>(std::move(b));
        Runtime::Get().AddSubsystem(m_renderer.get());
        GameObject* cam = GameObject::Create("Main Camera");
        // Unrotated, the camera looks along +Z, so the boxes the tests put near the origin are
        // about 20 units ahead of it.
        cam->transform()->SetPosition({0, 5, -20});
        m_camera = cam->AddComponent<Camera>();
    }
    void TearDown() override {
        // The runtime was given a bare pointer, so the render system is unregistered before the
        // fixture destroys it.
        Runtime::Get().RemoveSubsystem(m_renderer.get());
        // Several tests define materials under the same names, such as Glass and Banner, so the
        // shared ones are reset between tests.
        Material::ResetShared();
    }
    // Without a material the renderer keeps whatever it starts with. The mesh is found by
    // primitive name, so boxes of the same kind share one mesh, which the batching tests depend
    // on.
    MeshRenderer* Box(const glm::vec3& pos, const std::shared_ptr<Material>& mat = nullptr,
                      const std::string& mesh = "Cube") {
        GameObject* go = GameObject::Create("Box");
        go->transform()->SetPosition(pos);
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->SetPrimitive(mesh);
        if (mat) mr->SetSharedMaterial(mat);
        return mr;
    }
    // Leaves out shadow casters, split meshes, particles and ribbons, and returns copies that stay
    // valid when a later step clears the record.
    std::vector<RecordingBackend::Draw> MeshDraws() const {
        std::vector<RecordingBackend::Draw> v;
        for (auto& d : m_backend->draws)
            if (d.kind == "mesh") v.push_back(d);
        return v;
    }

    haul::test::HeadlessWorld m_world;
    RecordingBackend* m_backend = nullptr;
    // Declared after the world, so it is destroyed before it.
    std::unique_ptr<RenderSystem> m_renderer;
    Camera* m_camera = nullptr;
};

} // namespace

TEST_F(RenderSystemTest, RenderersSharingAMeshAreOneInstancedDrawEachWithItsOwnTransformAndColour) {
    auto red = Material::Define("Cargo/Red", Color::red());
    auto blue = Material::Define("Cargo/Blue", Color::blue());
    // The boxes form a grid ten wide: the remainder gives x and the integer division gives the
    // row. Even ones are blue, odd ones red.
    for (int i = 0; i < 150; ++i)
        Box({static_cast<float>(i % 10), 0.0f, static_cast<float>(i / 10)}, i % 2 ? red : blue);
    // Uses the red material again but another mesh, which shows that the mesh splits a batch while
    // the colour does not.
    Box({0, 3, 0}, red, "Sphere");
    m_world.Step();

    auto draws = MeshDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].mesh, Primitives::Get("Cube"));
    EXPECT_EQ(draws[0].count, 150u);
    EXPECT_EQ(draws[1].count, 1u);
    // Two draws for 150 cubes and one sphere, 151 instances in all.
    EXPECT_EQ(m_renderer->lastFrameStats().drawCalls, 2);
    EXPECT_EQ(m_renderer->lastFrameStats().meshInstances, 151);
    // Instance 7 is the eighth box: odd, so red, at (7, 0, 0).
    const MeshInstance& seventh = draws[0].instances[7];
    EXPECT_EQ(seventh.color, Color::red().ToVec4());
    // The matrix is stored by columns, and column 3 holds the translation.
    EXPECT_FLOAT_EQ(seventh.model[3].x, 7.0f);
    EXPECT_EQ(draws[0].instances[8].color, Color::blue().ToVec4());
}

TEST_F(RenderSystemTest, DoubleSidedMaterialsDrawInTheirOwnBatchWithBothFaces) {
    auto solid = Material::Define("Crate", Color::red());
    auto sheet = Material::Define("Banner", Color::blue());
    // Changed on the shared material after it was defined; each box using it picks this up.
    sheet->m_doubleSided = true;
    for (int i = 0; i < 3; ++i) Box({static_cast<float>(i), 0, 0}, solid);
    for (int i = 0; i < 2; ++i) Box({static_cast<float>(i), 2, 0}, sheet);
    m_world.Step();

    auto draws = MeshDraws();
    ASSERT_EQ(draws.size(), 2u);
    // Both groups use the same cube, so the double-sided flag alone separates the batches.
    EXPECT_EQ(draws[0].mesh, draws[1].mesh);
    EXPECT_EQ(draws[0].count, 3u);
    EXPECT_FALSE(draws[0].doubleSided);
    EXPECT_EQ(draws[1].count, 2u);
    EXPECT_TRUE(draws[1].doubleSided);
}

TEST_F(RenderSystemTest, OnlyActiveEnabledRenderersInTheCamerasLayersAreDrawn) {
    // Each box has its own x, so the position in the one remaining instance tells which box
    // survived.
    MeshRenderer* shown = Box({0, 0, 0});
    MeshRenderer* inactive = Box({1, 0, 0});
    MeshRenderer* disabled = Box({2, 0, 0});
    MeshRenderer* otherLayer = Box({3, 0, 0});
    MeshRenderer* noMesh = Box({4, 0, 0});
    inactive->gameObject()->SetActive(false);
    disabled->SetEnabled(false);
    otherLayer->gameObject()->SetLayer(8);
    noMesh->SetMesh(nullptr);
    // All bits are set except bit 8, the layer given to one of the boxes.
    m_camera->m_cullingMask = ~(1 << 8);
    m_world.Step();
    auto draws = MeshDraws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].count, 1u);
    EXPECT_FLOAT_EQ(draws[0].instances[0].model[3].x, 0.0f);
    (void)shown;

    Destroy(shown->gameObject());
    m_world.Step(); // destroyed at the end of this frame, after drawing
    // The box is still drawn in the step before, as destruction waits for the end of that frame;
    // this second step is the first one without it.
    m_world.Step();
    EXPECT_TRUE(MeshDraws().empty());
}

TEST_F(RenderSystemTest, CamerasDrawInDepthOrderIntoTheirPixelRectangles) {
    GameObject* go = GameObject::Create("Overlay Camera");
    Camera* second = go->AddComponent<Camera>();
    // This camera is created later but has the lower depth, so the order found below comes from
    // the depth and not from creation.
    second->m_depth = -1.0f;
    second->m_clearFlags = Camera::ClearFlags::DEPTH_ONLY;
    m_camera->m_rect = Rect(0.0f, 0.125f, 1.0f, 0.75f);
    m_camera->m_clearColor = Color(0.1f, 0.2f, 0.3f, 1.0f);
    m_world.Step();

    ASSERT_EQ(m_backend->passes.size(), 2u);
    EXPECT_FALSE(m_backend->passes[0].clearColor); // depth -1 first
    const CameraPass& main = m_backend->passes[1];
    EXPECT_EQ(main.viewport[0], 0);
    // The rectangle starts at 0.125 * 960 = 120 pixels and is 0.75 * 960 = 720 high.
    EXPECT_EQ(main.viewport[1], 120);
    EXPECT_EQ(main.viewport[2], 540);
    EXPECT_EQ(main.viewport[3], 720);
    EXPECT_TRUE(main.clearColor);
    EXPECT_FLOAT_EQ(main.background.z, 0.3f);
    EXPECT_EQ(m_backend->frameSize, std::make_pair(540, 960));
    EXPECT_TRUE(m_backend->frameCleared); // the first camera clears depth only
}

// Clearing the whole frame is needed when the first camera covers just part of the screen or does
// not clear colour itself. A full-screen camera with a solid colour overwrites each pixel anyway,
// so the extra clear is skipped.
TEST_F(RenderSystemTest, TheFrameStartsBlackOnlyWhereTheFirstCameraLeavesPixelsUncleared) {
    struct Case {
        Rect rect;
        Camera::ClearFlags flags;
        bool frameCleared;
    };
    const Case cases[] = {
        {Rect(0.0f, 0.0f, 1.0f, 1.0f), Camera::ClearFlags::SOLID_COLOR, false},
        {Rect(0.0f, 0.125f, 1.0f, 0.75f), Camera::ClearFlags::SOLID_COLOR, true}, // letterbox bars
        {Rect(0.0f, 0.0f, 1.0f, 1.0f), Camera::ClearFlags::DEPTH_ONLY, true},
        {Rect(0.0f, 0.0f, 1.0f, 1.0f), Camera::ClearFlags::NOTHING, true},
    };
    for (const Case& c : cases) {
        m_camera->m_rect = c.rect;
        m_camera->m_clearFlags = c.flags;
        m_world.Step();
        EXPECT_EQ(m_backend->frameCleared, c.frameCleared)
            << "rect height " << c.rect.height << ", clear flags " << static_cast<int>(c.flags);
    }
}

TEST_F(RenderSystemTest, LightAndAmbientComeFromTheBrightestDirectionalLight) {
    GameObject* dim = GameObject::Create("Dim");
    // Left unrotated, this light shines level, so choosing it by mistake would give a direction
    // with y = 0.
    dim->AddComponent<Light>()->m_intensity = 0.2f;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({90, 0, 0}); // shining straight down
    Light* l = sun->AddComponent<Light>();
    l->m_color = Color(1.0f, 0.5f, 0.25f, 1.0f);
    l->m_intensity = 2.0f;
    m_world.Step();
    const CameraPass& p = m_backend->passes.at(0);
    EXPECT_NEAR(p.lightDirection.y, -1.0f, 1e-5f);
    // The colour arrives multiplied by the intensity: 1.0 * 2 = 2 for red and 0.25 * 2 = 0.5 for
    // blue.
    EXPECT_FLOAT_EQ(p.lightColor.x, 2.0f);
    EXPECT_FLOAT_EQ(p.lightColor.z, 0.5f);
}

TEST_F(RenderSystemTest, BlendedMeshesParticlesAndRibbonsFollowTheOpaqueOnes) {
    // The glass box is created before the opaque one, so creation order alone would give the wrong
    // sequence. Its alpha of 0.5 is what makes it blended.
    Box({0, 0, 0}, Material::Define("Glass", Color(1, 1, 1, 0.5f)));
    Box({1, 0, 0});
    GameObject* smoke = GameObject::Create("Smoke");
    auto* ps = smoke->AddComponent<ParticleSystem>();
    ps->m_main.startSpeed = 0.0f;
    // Continuous emission is off, so the step adds nothing to the three particles emitted by hand.
    ps->m_emission.rateOverTime = 0.0f;
    ps->Emit(3);
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {0, 0, 5}, {5, 0, 5}});
    m_world.Step();
    std::vector<std::string> expected = {"camera", "opaque", "blended", "particles", "triangles", "end"};
    EXPECT_EQ(m_backend->order, expected);
    EXPECT_EQ(m_renderer->lastFrameStats().particles, 3);
    // Three points make two segments, and each segment is a quad of two triangles.
    EXPECT_EQ(m_renderer->lastFrameStats().ribbonTriangles, 4);
}

TEST_F(RenderSystemTest, ParticlesAreSortedFarToNear) {
    auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    ps->m_main.startSpeed = 0.0f;
    ps->m_emission.rateOverTime = 0.0f;
    // With the shape off, a particle is born exactly at the object's position, so its depth is
    // known.
    ps->m_shape.enabled = false;
    ps->m_main.simulationSpace = ParticleSystem::SimulationSpace::WORLD;
    // The order 2, 30, 10 is sorted neither way, so leaving the particles as emitted would fail.
    // World space keeps each one where it was born while the object moves on.
    for (float z : {2.0f, 30.0f, 10.0f}) {
        ps->transform()->SetPosition({0, 0, z});
        ps->Emit(1);
    }
    m_world.Step();
    ASSERT_EQ(m_backend->particles.size(), 3u);
    // The camera looks along +Z from z = -20, so a larger z is farther away. Blending needs the
    // far particles drawn first.
    EXPECT_GE(m_backend->particles[0].position.z, m_backend->particles[1].position.z);
    EXPECT_GE(m_backend->particles[1].position.z, m_backend->particles[2].position.z);
}

TEST_F(RenderSystemTest, OverlayPassesRunAfterTheSceneOnlyOnBackEndsThatDraw) {
    std::vector<std::pair<int, int>> calls;
    // Passes are registered statically rather than with one render system, so this registration
    // also serves the second one created below. The callback refers to a local vector and so must
    // be removed before the test ends.
    int id = RenderSystem::AddOverlayPass([&](int w, int h) { calls.emplace_back(w, h); });
    m_world.Step();
    EXPECT_TRUE(calls.empty()); // headless: nothing to draw on

    // The fixture's render system is taken out so that just one handles the following steps.
    Runtime::Get().RemoveSubsystem(m_renderer.get());
    auto b = std::make_unique<RecordingBackend>(true);
    RecordingBackend* drawing = b.get();
    RenderSystem graphical(std::move(b));
    Runtime::Get().AddSubsystem(&graphical);
    // A size unlike the fixture's shows that the pass receives the current display size.
    Display::SetSize(300, 400);
    m_world.Step();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(300, 400));
    EXPECT_EQ(drawing->order.back(), "end");
    // The overlay comes after the scene but still inside the frame, right before it ends.
    EXPECT_EQ(drawing->order[drawing->order.size() - 2], "overlay");

    RenderSystem::RemoveOverlayPass(id);
    m_world.Step();
    EXPECT_EQ(calls.size(), 1u);
    // The second render system is a local object, so the runtime must let go of it before it is
    // destroyed. Adding the fixture's back lets TearDown remove it as usual.
    Runtime::Get().RemoveSubsystem(&graphical);
    Runtime::Get().AddSubsystem(m_renderer.get());
}

TEST_F(RenderSystemTest, BrokenGeneratedMeshIsSkippedWithOneWarning) {
    auto mesh = Mesh::Create("Track");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    // The third index, at position 2, is 7 while the vertices end at number 2. The expected log
    // message carries those numbers.
    mesh->SetIndices({0, 1, 7});
    Box({0, 0, 0})->SetMesh(mesh);
    // Three frames meet the same broken mesh, yet the log must hold the warning once.
    m_world.Step(3);
    EXPECT_TRUE(MeshDraws().empty());
    EXPECT_EQ(m_world.LogCount("Mesh 'Track' on 'Box' is not drawn: index 2 is 7, past the 3 vertices"), 1);

    mesh->SetIndices({0, 2, 1}); // fixed in code: drawn from the next frame
    m_world.Step();
    EXPECT_EQ(MeshDraws().size(), 1u);
}

TEST_F(RenderSystemTest, OpaqueMeshesCastShadowsBeforeTheCameraDrawsWhenTheLightAsks) {
    Runtime::Get().RemoveSubsystem(m_renderer.get());
    // Shadows need a back end that supports them, so the fixture's, which does not, is replaced.
    auto b = std::make_unique<RecordingBackend>(true, true);
    RecordingBackend* rec = b.get();
    RenderSystem shadowed(std::move(b));
    Runtime::Get().AddSubsystem(&shadowed);
    // A light asks for shadows by default; the second half of the test switches that off.
    Light* sun = GameObject::Create("Sun")->AddComponent<Light>();
    Box({0, 0, 0});
    Box({2, 0, 0});
    // Transparent, so it is drawn among the blended meshes and casts no shadow.
    Box({0, 2, 0}, Material::Define("Glass", Color(1, 1, 1, 0.3f)));
    auto sheet = Material::Define("Banner", Color::blue());
    sheet->m_doubleSided = true;
    Box({-2, 0, 0}, sheet);
    m_world.Step();
    // Two caster calls, one for the plain boxes and one for the double-sided sheet, and later two
    // opaque calls for the same split.
    std::vector<std::string> expected = {"shadow map", "caster",  "caster", "shadow map end", "camera", "opaque",
                                         "opaque",     "blended", "end"};
    EXPECT_EQ(rec->order, expected);
    EXPECT_EQ(rec->draws[0].count, 2u); // both opaque boxes, one instanced call
    // The sheet casts from both faces, the closed boxes only from those towards the light.
    EXPECT_FALSE(rec->draws[0].doubleSided);
    EXPECT_EQ(rec->draws[1].count, 1u);
    EXPECT_TRUE(rec->draws[1].doubleSided);
    EXPECT_TRUE(rec->passes[0].shadows);

    sun->m_shadows = false;
    m_world.Step();
    // With the light's shadows off the map is skipped entirely, so the camera pass is the first
    // entry.
    EXPECT_EQ(rec->order.front(), "camera");
    EXPECT_FALSE(rec->passes[0].shadows);
    Runtime::Get().RemoveSubsystem(&shadowed);
    Runtime::Get().AddSubsystem(m_renderer.get());
}

TEST_F(RenderSystemTest, SplitMeshesDrawTheirSeenPartsAndOnlyWhatACasterMayShadowReadsTheMap) {
    Runtime::Get().RemoveSubsystem(m_renderer.get());
    auto b = std::make_unique<RecordingBackend>(true, true);
    RecordingBackend* rec = b.get();
    RenderSystem renderer(std::move(b));
    Runtime::Get().AddSubsystem(&renderer);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({90, 0, 0}); // shining straight down
    sun->AddComponent<Light>();

    // Land in three tiles: two ahead of the camera (the first under a crate), one far aside.
    std::vector<glm::vec3> v;
    std::vector<uint32_t> idx;
    // Each corner is an x and z pair on the ground, and a tile extends 2 units from it in both
    // directions.
    for (glm::vec2 corner : {glm::vec2(-1, 0), glm::vec2(-1, 10), glm::vec2(500, 0)}) {
        // Taken before the four vertices are added, so the indices of this tile are counted from
        // its own first vertex.
        const uint32_t base = static_cast<uint32_t>(v.size());
        v.insert(v.end(), {{corner.x, 0, corner.y},
                           {corner.x, 0, corner.y + 2},
                           {corner.x + 2, 0, corner.y},
                           {corner.x + 2, 0, corner.y + 2}});
        // Two triangles, 0-1-2 and 2-1-3, wound clockwise from above so that the ground faces up.
        for (uint32_t k : {0u, 1u, 2u, 2u, 1u, 3u}) idx.push_back(base + k);
    }
    auto land = Mesh::Create("Land");
    land->SetVertices(v);
    land->SetIndices(idx);
    // One part per tile, six indices each, in the order in which the tiles were built.
    land->SetParts({{0, 6}, {6, 6}, {12, 6}});
    auto* ground = GameObject::Create("Ground")->AddComponent<MeshRenderer>();
    ground->SetMesh(land);
    // The ground and the sphere receive shadows but do not cast them, which leaves the crate as
    // the sole caster.
    ground->m_castShadows = false;
    Box({0, 1, 1});                                               // the crate, over the first tile
    Box({6, 0.5f, 40}, nullptr, "Sphere")->m_castShadows = false; // nothing over it

    m_world.Step();
    std::vector<RecordingBackend::Draw> parts, meshes;
    for (const auto& d : rec->draws) {
        if (d.kind == "parts") parts.push_back(d);
        if (d.kind == "mesh") meshes.push_back(d);
    }
    ASSERT_EQ(parts.size(), 2u) << "one draw for the tile in the crate's shadow, one for the other seen tile";
    // The first index identifies the tile: 0 is the one under the crate, 6 the one beyond it. A
    // part starting at 12 would be the tile at x = 500, outside the view.
    for (const auto& d : parts) {
        ASSERT_EQ(d.parts.size(), 1u);
        EXPECT_EQ(d.parts[0].firstIndex, d.shadowed ? 0u : 6u) << "the far tile is left out";
        EXPECT_EQ(d.parts[0].indexCount, 6u);
    }
    // Together with the check in the loop, this makes one draw read the map and the other not,
    // which is why two visible parts of one mesh are not merged into one call.
    EXPECT_NE(parts[0].shadowed, parts[1].shadowed);
    ASSERT_EQ(meshes.size(), 2u);
    for (const auto& d : meshes)
        EXPECT_EQ(d.shadowed, d.mesh == Primitives::Get("Cube"))
            << "the crate shades itself; the sphere has no caster near";

    // With no map drawn, nothing may be told to read it, not even the crate and the tile below it.
    sun->GetComponent<Light>()->m_shadows = false;
    m_world.Step();
    for (const auto& d : rec->draws) EXPECT_FALSE(d.kind != "caster" && d.shadowed) << d.kind << " without shadows";
    Runtime::Get().RemoveSubsystem(&renderer);
    Runtime::Get().AddSubsystem(m_renderer.get());
}

TEST_F(RenderSystemTest, ShadowMapCoversWhatTheCameraSeesWithinTheShadowDistance) {
    struct Case {
        glm::vec3 cameraEuler;
        glm::vec3 lightEuler;
    };
    // The cases include a camera and a light that both point straight down, where a matrix built
    // from a fixed up direction could degenerate.
    const Case cases[] = {{{25, -75, 0}, {50, -30, 0}}, {{90, 0, 0}, {90, 0, 0}}, {{10, 180, 0}, {30, 200, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "camera yaw " << c.cameraEuler.y << " light pitch " << c.lightEuler.x);
        m_camera->transform()->SetEulerAngles(c.cameraEuler);
        // A light shines along its object's +Z, so the direction is that axis turned by the
        // light's angles.
        glm::vec3 lightDir = Quat::Euler(c.lightEuler) * glm::vec3(0, 0, 1);
        glm::mat4 m = RenderSystem::ShadowMatrix(*m_camera, lightDir, 80.0f);
        // The depths stay within the shadow distance of 80, from close to the camera to just short
        // of the limit, and x and y reach the edges of the view.
        for (float depth : {0.5f, 20.0f, 79.0f})
            for (float x : {0.0f, 0.5f, 1.0f})
                for (float y : {0.0f, 1.0f})
                    EXPECT_TRUE(RenderSystem::InShadowMap(m, m_camera->ViewportToWorldPoint({x, y, depth})))
                        << x << "," << y << " at " << depth;
        // A caster well above the view, towards the light, still lands in the map.
        glm::vec3 inView = m_camera->ViewportToWorldPoint({0.5f, 0.5f, 10.0f});
        // Going against the light direction leads towards the light. A caster 60 units up there
        // may be out of view and still throw its shadow into it, so the map has to reach back that
        // far.
        EXPECT_TRUE(RenderSystem::InShadowMap(m, inView - lightDir * 60.0f));
    }
}

// Covers the default back end: batching and statistics must work as usual although nothing reaches
// a screen, so headless runs can check the counts.
TEST(NullRenderBackendTest, HeadlessRunsDrawNothingButCountAndSimulate) {
    haul::test::HeadlessWorld world;
    // Lives on the stack, so it is removed from the runtime at the end of the test, before it goes
    // out of scope.
    RenderSystem headless; // null back end
    Runtime::Get().AddSubsystem(&headless);
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    for (int i = 0; i < 120; ++i) GameObject::Create("Cargo")->AddComponent<MeshRenderer>()->SetPrimitive("Cube");
    auto* smoke = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
    smoke->m_emission.rateOverTime = 30.0f;
    world.Simulate(2.0f);
    EXPECT_FALSE(headless.backend().IsGraphical());
    // All 120 cubes share one mesh and so form a single draw.
    EXPECT_EQ(headless.lastFrameStats().drawCalls, 2); // the cubes, the particles
    EXPECT_EQ(headless.lastFrameStats().meshInstances, 120);
    // A rate of 30 per second over 2 seconds gives 60, and none of them has expired by then.
    EXPECT_EQ(headless.lastFrameStats().particles, 60);
    Runtime::Get().RemoveSubsystem(&headless);
}
