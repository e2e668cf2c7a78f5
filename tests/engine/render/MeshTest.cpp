/*
 * Checks mesh data and the bounds derived from it: the built-in primitives, validation messages,
 * recalculated bounds and normals, parts, and a renderer's world bounds. Most tests fill a mesh
 * through its setters and then read what it derived. Changing the vertices or indices drops data
 * that no longer fits, and a mesh with a validation message is not drawable. Triangles are wound
 * clockwise seen from the front.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/GameObject.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

TEST(PrimitivesTest, EachBuiltInMeshHasItsSizeAndOutwardClockwiseFaces) {
    struct Case {
        const char* name;
        glm::vec3 size;
    };
    const Case cases[] = {
        {"Cube", {1, 1, 1}},    {"Sphere", {1, 1, 1}}, {"Cylinder", {1, 2, 1}}, {"Capsule", {1, 2, 1}},
        {"Plane", {10, 0, 10}}, {"Quad", {1, 1, 0}},   {"Cone", {1, 1, 1}},     {"Wedge", {1, 1, 1}},
    };
    // The count has to match as well, so a primitive added to the library without a row here fails
    // the test.
    EXPECT_EQ(Primitives::Names().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = Primitives::Get(c.name);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh, Primitives::Get(c.name)); // shared
        EXPECT_TRUE(mesh->Validate().empty()) << mesh->Validate();
        glm::vec3 size = mesh->bounds().size();
        EXPECT_NEAR(size.x, c.size.x, 1e-4f);
        EXPECT_NEAR(size.y, c.size.y, 1e-4f);
        EXPECT_NEAR(size.z, c.size.z, 1e-4f);
        EXPECT_NEAR(glm::length(mesh->bounds().center), 0.0f, 1e-4f);
        // Clockwise seen from the front: the winding's face normal agrees with the vertex
        // normals, and (for the closed, convex shapes) points away from an inside point.
        const auto& v = mesh->vertices();
        // The average of the vertices serves as the inside point; for a closed convex shape it
        // lies within the surface.
        glm::vec3 inside(0.0f);
        for (const auto& p : v) inside += p / static_cast<float>(v.size());
        const auto& n = mesh->normals();
        const auto& idx = mesh->indices();
        for (size_t i = 0; i < idx.size(); i += 3) {
            glm::vec3 a = v[idx[i]], b = v[idx[i + 1]], cc = v[idx[i + 2]];
            // The cross product is left unnormalized because just its sign matters. A triangle
            // without area gives zero and fails the strict comparison below.
            glm::vec3 face = glm::cross(b - a, cc - a);
            glm::vec3 avg = n[idx[i]] + n[idx[i + 1]] + n[idx[i + 2]];
            ASSERT_GT(glm::dot(face, avg), 0.0f) << "triangle " << i / 3;
            // Plane and Quad are flat, so their average point lies in the face itself and the dot
            // product would be about zero.
            if (std::string(c.name) != "Plane" && std::string(c.name) != "Quad") {
                ASSERT_GT(glm::dot(face, (a + b + cc) / 3.0f - inside), 0.0f) << "triangle " << i / 3;
            }
        }
    }
    // The quad faces a camera that looks along +Z at it.
    EXPECT_LT(Primitives::Get("Quad")->normals()[0].z, 0.0f);
    EXPECT_EQ(Primitives::Get("Teapot"), nullptr);
}

TEST(MeshTest, ValidateNamesWhatDoesNotFit) {
    auto m = Mesh::Create("Ground");
    m->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}});
    // An empty error marks the row as valid, and the same field then decides whether the mesh must
    // be drawable.
    struct Case {
        std::vector<uint32_t> indices;
        std::vector<glm::vec3> normals;
        std::string error;
    };
    // Each failing row breaks one rule: four indices leave one over after a triangle, the value 4
    // exceeds the last vertex number 3, and a single normal cannot serve four vertices. Empty
    // normals are allowed.
    const Case cases[] = {
        {{0, 2, 1, 1, 2, 3}, {}, ""},
        {{0, 2, 1, 1}, {}, "index count 4 is not a multiple of 3"},
        {{0, 2, 4}, {}, "index 2 is 4, past the 4 vertices"},
        {{0, 2, 1}, {{0, 1, 0}}, "1 normals for 4 vertices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        m->SetIndices(c.indices);
        m->SetNormals(c.normals);
        EXPECT_EQ(m->Validate(), c.error);
        EXPECT_EQ(m->IsDrawable(), c.error.empty());
    }
}

TEST(MeshTest, ChangesBumpTheVersionAndKeepBoundsAndNormalsCurrent) {
    auto m = Mesh::Create();
    uint64_t v0 = m->version();
    m->SetVertices({{0, 0, 0}, {0, 0, 4}, {2, 0, 0}});
    m->SetIndices({0, 1, 2});
    EXPECT_GT(m->version(), v0);
    // The bounds follow from SetVertices alone, with no separate call to recalculate them.
    EXPECT_EQ(m->bounds().size(), glm::vec3(2, 0, 4));
    m->RecalculateNormals();
    // (0,0,0) -> (0,0,4) -> (2,0,0) is clockwise seen from above: the normal is +Y.
    EXPECT_NEAR(m->normals()[1].y, 1.0f, 1e-6f);
    m->SetVertices({{0, 0, 0}, {0, 0, 1}});
    EXPECT_TRUE(m->normals().empty()); // no longer matching the vertices
    // The old indices 0, 1, 2 are still set while two vertices remain, so index 2 now points past
    // the end.
    EXPECT_NE(m->Validate(), "");
}

TEST(MeshRendererTest, WorldBoundsFollowTheTransform) {
    haul::test::HeadlessWorld world;
    GameObject* parent = GameObject::Create("Truck");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* box = GameObject::Create("Cargo", parent->transform());
    box->transform()->SetLocalPosition({0, 1, 0});
    box->transform()->SetLocalScale({1, 0.5f, 3});
    box->transform()->SetLocalEulerAngles({0, 90, 0});
    auto* mr = box->AddComponent<MeshRenderer>();
    mr->SetPrimitive("Cube");
    // The centre is the parent's x of 10 and the local height 1 doubled to 2. The scaled cube of 1
    // by 0.5 by 3 becomes 3 by 0.5 by 1 after the turn, and the parent doubles that to 6 by 1 by
    // 2.
    Bounds b = mr->bounds();
    EXPECT_NEAR(b.center.x, 10.0f, 1e-4f);
    EXPECT_NEAR(b.center.y, 2.0f, 1e-4f);
    // Turned a quarter: the 3-long side now lies along X, scaled by the parent's 2.
    EXPECT_NEAR(b.size().x, 6.0f, 1e-4f);
    EXPECT_NEAR(b.size().y, 1.0f, 1e-4f);
    EXPECT_NEAR(b.size().z, 2.0f, 1e-4f);

    // An unknown name does not leave the cube in place: the mesh becomes null and the bounds
    // shrink to zero size.
    EXPECT_FALSE(mr->SetPrimitive("Teapot"));
    EXPECT_EQ(mr->mesh(), nullptr);
    EXPECT_EQ(mr->bounds().size(), glm::vec3(0.0f));
}

TEST(MeshTest, PartsKeepTheBoxesOfTheirTrianglesUntilTheIndicesChange) {
    auto m = Mesh::Create("Land");
    m->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {10, 2, 10}, {11, 2, 10}, {10, 3, 11}});
    m->SetIndices({0, 2, 1, 3, 5, 4});
    // A part is a first index and an index count, so these are the first and the second triangle.
    // Each box spans just the vertices its own indices refer to.
    m->SetParts({{0, 3}, {3, 3}});
    ASSERT_EQ(m->parts().size(), 2u);
    EXPECT_EQ(m->parts()[0].bounds, Bounds::FromMinMax({0, 0, 0}, {1, 0, 1}));
    EXPECT_EQ(m->parts()[1].bounds, Bounds::FromMinMax({10, 2, 10}, {11, 3, 11}));
    EXPECT_TRUE(m->IsDrawable());

    // The second part would run from index 3 to 9 while there are six.
    m->SetParts({{0, 3}, {3, 6}}); // past the indices
    EXPECT_EQ(m->Validate(), "part at index 3 of 6 indices is not whole triangles within the 6 indices");
    EXPECT_FALSE(m->IsDrawable());

    m->SetIndices({0, 2, 1});
    EXPECT_TRUE(m->parts().empty()) << "parts of the old indices would draw the wrong triangles";
    EXPECT_TRUE(m->IsDrawable());
}
