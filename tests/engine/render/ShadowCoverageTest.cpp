/*
 * Checks the quick test that tells whether a receiver's box could lie in the shadow of something
 * already recorded. The order is fixed: Begin takes the light's matrix, AddCasters records a mesh
 * with its instances, and MayShadow then answers for one box at a time. One test places receivers
 * around a small cube, the other around a long diagonal strip whose box is far larger than the
 * area it covers.
 */
#include <gtest/gtest.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/ShadowCoverage.h"

using namespace engine;

namespace {

/// A light shining straight down on a 100 x 100 square around the origin.
glm::mat4 LightFromAbove() {
    // The light sits at y = 100 with a depth range of 200, so y = 100 maps to depth -1 and the
    // ground at y = 0 to depth 0; smaller is nearer the light. Up is +Z because +Y would be
    // parallel to the view direction. World x and z become map x and y, divided by 50.
    return glm::orthoLH_NO(-50.0f, 50.0f, -50.0f, 50.0f, 0.0f, 200.0f) *
           glm::lookAtLH(glm::vec3(0, 100, 0), glm::vec3(0, 0, 0), glm::vec3(0, 0, 1));
}

MeshInstance At(const glm::vec3& position) {
    MeshInstance i;
    i.model = glm::translate(glm::mat4(1.0f), position);
    return i;
}

/// A flat strip of quads one unit above the ground from `from` to `to` (x/z), two units wide.
std::shared_ptr<Mesh> Strip(glm::vec2 from, glm::vec2 to, int segments) {
    std::vector<glm::vec3> v;
    std::vector<uint32_t> idx;
    // `side` is a unit vector across the strip, which makes it two units wide. The ends must
    // differ and segments must be at least 1, or the divisions give NaN.
    glm::vec2 dir = glm::normalize(to - from), side(-dir.y, dir.x);
    for (int s = 0; s <= segments; ++s) {
        glm::vec2 p = from + (to - from) * (static_cast<float>(s) / static_cast<float>(segments));
        v.emplace_back(p.x - side.x, 1.0f, p.y - side.y);
        v.emplace_back(p.x + side.x, 1.0f, p.y + side.y);
        if (s > 0) {
            // Index of the previous pair's first vertex. At s = 1 there are four vertices, so b =
            // 0 and the quad becomes triangles 0 1 2 and 2 1 3; at s = 2, b = 2.
            uint32_t b = static_cast<uint32_t>(v.size()) - 4;
            for (uint32_t k : {b, b + 1, b + 2, b + 2, b + 1, b + 3}) idx.push_back(k);
        }
    }
    auto m = Mesh::Create("Strip");
    m->SetVertices(std::move(v));
    m->SetIndices(std::move(idx));
    return m;
}

} // namespace

TEST(ShadowCoverageTest, OnlyWhatLiesUnderACasterWithinTheFiltersReachMayBeShadowed) {
    ShadowCoverage cover;
    cover.Begin(LightFromAbove());
    const Bounds ground({10, 0, 10}, {2, 0.2f, 2});
    EXPECT_FALSE(cover.MayShadow(ground)) << "nothing cast yet";

    const MeshInstance crate = At({10, 5, 10}); // a unit cube over (9.5..10.5, 9.5..10.5)
    cover.AddCasters(*Primitives::Get("Cube"), &crate, 1);
    // World width of one shadow map texel: the light covers 100 units.
    const float texel = 100.0f / static_cast<float>(SHADOW_MAP_SIZE);
    struct Case {
        const char* what;
        Bounds receiver;
        bool mayShadow;
    };
    // The crate ends at x = 10.5. The box beside it is 1 wide around 11 + texel, so it starts one
    // texel past that edge. The box at y = 20 is over the crate in the map too, and only its depth
    // rules it out.
    const Case cases[] = {
        {"the ground under it", ground, true},
        {"ground just beside it, within the filter's reach", Bounds({11.0f + texel, 0, 10}, {1, 0.2f, 1}), true},
        {"ground far off", Bounds({-30, 0, -30}, {4, 0.2f, 4}), false},
        {"something above it, nearer the light", Bounds({10, 20, 10}, {2, 1, 2}), false},
        {"something outside the map", Bounds({200, 0, 10}, {2, 0.2f, 2}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(cover.MayShadow(c.receiver), c.mayShadow) << c.what;
}

TEST(ShadowCoverageTest, ALongCasterMarksTheCellsUnderItsTrianglesNotItsWholeBox) {
    // A road across the map on the diagonal: its box covers most of the map, its triangles only
    // a band along the diagonal.
    ShadowCoverage cover;
    cover.Begin(LightFromAbove());
    auto road = Strip({-40, -40}, {40, 40}, 40);
    const MeshInstance at = At({0, 0, 0});
    cover.AddCasters(*road, &at, 1);
    EXPECT_TRUE(cover.MayShadow(Bounds({20, 0, 20}, {2, 0.2f, 2}))) << "under the road";
    EXPECT_TRUE(cover.MayShadow(Bounds({-35, 0, -35}, {2, 0.2f, 2}))) << "under the road";
    // The distance from the diagonal is |x - z| / sqrt(2): about 42 units here and 32 for the next
    // box, against a road reaching 1 unit to each side.
    EXPECT_FALSE(cover.MayShadow(Bounds({30, 0, -30}, {4, 0.2f, 4}))) << "inside its box, far from the road";
    EXPECT_FALSE(cover.MayShadow(Bounds({-20, 0, 25}, {4, 0.2f, 4}))) << "inside its box, far from the road";
}
