/*
 * Checks how layers decide what collides, what triggers and what a ray can hit. The layer fixture
 * names two layers and makes them ignore each other, and the raycast suite derives from it to use
 * the same setup. Collision tests change an object's layer or the matrix and then step, because
 * contacts and trigger events come out of a step. Most ray tests query without stepping, which
 * also shows that new or moved colliders are visible to queries at once.
 */
#include "tests/engine/physics/PhysicsFixture.h"
#include <cmath>

using namespace engine;
using haul::test::PhysicsTest;
using haul::test::TriggerLog;

namespace {

// These are layer indices, not masks: a mask needs 1 << CARGO, which is 256.
constexpr int CARGO = 8;
constexpr int PICKUP = 9;

class LayerTest : public PhysicsTest {
protected:
    LayerTest() {
        Layers::SetLayerName(CARGO, "Cargo");
        Layers::SetLayerName(PICKUP, "Pickup");
        // The base constructor has already reset the physics settings, so this rule is added to a
        // fresh matrix and undone again when the fixture goes away.
        Physics::IgnoreLayerCollision(CARGO, PICKUP);
    }
};

TEST_F(LayerTest, MatrixIsSymmetricAndQueryable) {
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(CARGO, PICKUP));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(PICKUP, CARGO));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(CARGO, CARGO));
    // The mask has a set bit for each layer that does collide, so an ignored pair shows as a
    // cleared bit.
    EXPECT_EQ(Physics::GetLayerCollisionMask(CARGO) & (1 << PICKUP), 0);
    // Passing false lifts the rule, here with the arguments swapped to show that either order
    // reaches the same pair.
    Physics::IgnoreLayerCollision(PICKUP, CARGO, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(CARGO, PICKUP));
}

TEST_F(LayerTest, IgnoredLayersPassThroughEachOther) {
    struct Case {
        int boxLayer;
        bool restsOnGround;
    };
    // The ground is on PICKUP, so only the CARGO box should fall. In 1.5 s it drops about 11 units
    // from y = 2, well below the limit of -3, and PICKUP against itself still collides.
    const Case cases[] = {{Layers::DEFAULT, true}, {CARGO, false}, {PICKUP, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxLayer);
        GameObject* ground = Ground(0.0f);
        ground->SetLayer(PICKUP);
        GameObject* box = Box("box", {0, 2, 0}, {1, 1, 1}, 1.0f);
        box->SetLayer(c.boxLayer);
        Simulate(1.5f);
        if (c.restsOnGround)
            EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.05f);
        else
            EXPECT_LT(box->transform()->position().y, -3.0f);
        Destroy(ground);
        Destroy(box);
        // Lets the destroyed ground and box go before the next case reuses their places.
        Step();
    }
}

TEST_F(LayerTest, LayerChangedAtRunTimeCountsFromTheNextStep) {
    GameObject* ground = Ground(0.0f);
    ground->SetLayer(PICKUP);
    GameObject* box = Box("box", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    Simulate(0.5f);
    ASSERT_NEAR(box->transform()->position().y, 0.5f, 0.05f);
    box->SetLayer(CARGO);
    // Half a second of free fall is about 1.2 units, taking the box from 0.5 to around -0.7.
    Simulate(0.5f);
    EXPECT_LT(box->transform()->position().y, -0.2f) << "the resting box now falls through";
}

TEST_F(LayerTest, TriggersFollowTheMatrixAndLayerChanges) {
    GameObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    zone->SetLayer(PICKUP);
    auto* log = zone->AddComponent<TriggerLog>();
    GameObject* box = Box("box", {0, 0, 0}, {1, 1, 1}, 1.0f);
    // Without gravity the box stays in the middle of the zone, so every event below comes from a
    // layer or matrix change and not from movement.
    box->GetComponent<Rigidbody>()->SetUseGravity(false);
    box->SetLayer(CARGO);
    Step(2);
    EXPECT_TRUE(log->events.empty());
    box->SetLayer(Layers::DEFAULT);
    Step();
    EXPECT_EQ(log->events, (std::vector<std::string>{"Enter:box"}));
    box->SetLayer(CARGO);
    Step();
    EXPECT_EQ(log->events, (std::vector<std::string>{"Enter:box", "Exit:box"}));
    box->SetLayer(Layers::DEFAULT);
    // This step produces the second Enter, which the matrix change then has to end with a second
    // Exit.
    Step();
    Physics::IgnoreLayerCollision(Layers::DEFAULT, PICKUP);
    Step();
    EXPECT_EQ(log->Count("Exit:box"), 2) << "a matrix change ends overlaps it forbids";
}

TEST_F(LayerTest, ChildOnAnIgnoredLayerDoesNotTrigger) {
    GameObject* zone = Box("zone", {0, 0, 0}, {6, 2, 2});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* log = zone->AddComponent<TriggerLog>();
    zone->SetLayer(PICKUP);
    GameObject* root = GameObject::Create("item");
    root->AddComponent<Rigidbody>()->SetUseGravity(false);
    GameObject* a = GameObject::Create("a", root->transform());
    // Both children lie fully inside the zone, which reaches from x = -3 to 3, so the layer is the
    // only reason for a to be left out. The event names the child collider's object, not the
    // body's root.
    a->transform()->SetLocalPosition({-1, 0, 0});
    a->AddComponent<BoxCollider>();
    a->SetLayer(CARGO);
    GameObject* b = GameObject::Create("b", root->transform());
    b->transform()->SetLocalPosition({1, 0, 0});
    b->AddComponent<BoxCollider>();
    Step();
    EXPECT_EQ(log->events, (std::vector<std::string>{"Enter:b"}));
}

class RaycastTest : public LayerTest {};

TEST_F(RaycastTest, FirstColliderInTheMaskIsHit) {
    // Unit boxes along +z at 5 (Cargo), 10 (Pickup), 15 (Default); the ray starts at the origin.
    Box("cargo", {0, 0, 5}, {1, 1, 1})->SetLayer(CARGO);
    Box("pickup", {0, 0, 10}, {1, 1, 1})->SetLayer(PICKUP);
    Box("plain", {0, 0, 15}, {1, 1, 1});
    // Lies on the ray's line but behind its start, so it must never be reported.
    Box("behind", {0, 0, -5}, {1, 1, 1});
    struct Case {
        int mask;
        const char* expected; // nullptr: no hit
        float distance;
    };
    const Case cases[] = {
        {Physics::DEFAULT_RAYCAST_LAYERS, "cargo", 4.5f},
        {~(1 << CARGO), "pickup", 9.5f},
        {1 << Layers::DEFAULT, "plain", 14.5f},
        {1 << Layers::WATER, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        RaycastHit hit;
        // The direction has length 2 on purpose: distances must still come out in world units, for
        // example 4.5 to the near face of the box centred at 5.
        bool got = Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, Physics::INFINITE_DISTANCE, c.mask);
        ASSERT_EQ(got, c.expected != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(glm::length(hit.point - glm::vec3(0, 0, c.distance)), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::length(hit.normal - glm::vec3(0, 0, -1)), 0.0f, 1e-3f);
        // These boxes have no body, so the hit has no rigidbody and its transform is the
        // collider's own.
        EXPECT_EQ(hit.rigidbody, nullptr);
        EXPECT_EQ(hit.transform, hit.collider->transform());
    }
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f)) << "short of the first box";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0})) << "no direction";
}

TEST_F(RaycastTest, LongRaysDownOntoAThinSlabAllHit) {
    // Ground rays (pickups, snapping) onto a long, thin slab under a track must all land on it
    // (Bullet's own convex cast missed about one in twelve).
    Box("slab", {0, -1, 500}, {100, 2, 1000});
    uint32_t state = 12345;
    // Unsigned arithmetic wraps, and the top 24 bits divided by 2^24 give a value from 0 up to but
    // not including 1, which a float holds exactly. The fixed seed makes a failure repeatable.
    auto next = [&] { return static_cast<float>((state = state * 1664525u + 1013904223u) >> 8) / 16777216.0f; };
    int misses = 0;
    for (int i = 0; i < 300; ++i) {
        // Origins stay 5 units inside the slab's long sides and 1 to 51 above its top at y = 0, so
        // each ray has something to land on.
        glm::vec3 origin(next() * 90.0f - 45.0f, 1.0f + next() * 50.0f, next() * 1000.0f);
        RaycastHit hit;
        // A hit at the wrong height counts as a miss too.
        if (!Physics::Raycast(origin, {0, -1, 0}, hit) || std::fabs(hit.point.y) > 1e-2f) ++misses;
    }
    EXPECT_EQ(misses, 0);
}

TEST_F(RaycastTest, IgnoreRaycastLayerAndTriggers) {
    Box("hidden", {0, 0, 3}, {1, 1, 1})->SetLayer(Layers::IGNORE_RAYCAST);
    GameObject* zone = Box("zone", {0, 0, 6}, {1, 1, 1});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Box("wall", {0, 0, 9}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "zone") << "triggers are hit by default";
    // The argument overrides the trigger setting for this one query, whereas SetQueriesHitTriggers
    // below changes the default for later ones.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::DEFAULT_RAYCAST_LAYERS,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name(), "wall");
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "wall");
    // ALL_LAYERS includes the layer that the default mask leaves out, so the nearest box at z = 3
    // is found now.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::ALL_LAYERS));
    EXPECT_EQ(hit.collider->gameObject()->name(), "hidden");
}

TEST_F(RaycastTest, SeesCollidersMadeThisFrameAndWhereTheyWereMoved) {
    // The ground of a level is created and searched in the same frame (laying out pickups).
    auto ground = std::make_shared<MeshData>();
    ground->vertices = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
    // This winding makes both triangles face up: the cross product of the first one's edges points
    // along +y, matching the normal checked below.
    ground->indices = {0, 2, 1, 0, 3, 2};
    GameObject* g = GameObject::Create("ground");
    g->transform()->SetPosition({0, -3, 0});
    g->AddComponent<MeshCollider>()->SetSharedMesh(ground);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 100, 10}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, -3.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 103.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // No step is run after the move, so the query itself has to pick up the new transform.
    g->transform()->SetPosition({0, 2, 0});
    ASSERT_TRUE(Physics::Raycast({10, 100, 10}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({60, 100, 10}, {0, -1, 0}, hit)) << "past the mesh's edge";
}

TEST_F(RaycastTest, StartingInsideAColliderDoesNotHitIt) {
    Box("around", {0, 0, 0}, {4, 4, 4});
    Box("ahead", {0, 0, 10}, {1, 1, 1});
    RaycastHit hit;
    // The start is inside the 4-unit box, whose far face at z = 2 must not be reported either.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "ahead");
}

TEST_F(RaycastTest, DynamicBodyIsHitWhereItIs) {
    GameObject* box = Box("box", {0, 5, 0}, {1, 1, 1}, 1.0f);
    Step(10);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 100, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, box->GetComponent<Rigidbody>());
    // After ten steps of falling, the ray must meet the top face half a unit above the centre that
    // the transform reports.
    EXPECT_NEAR(hit.point.y, box->transform()->position().y + 0.5f, 1e-3f);
}

} // namespace
