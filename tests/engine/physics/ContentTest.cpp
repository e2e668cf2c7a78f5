/*
 * Checks that component fields written as JSON text survive loading and instantiation and then
 * govern how the body moves. The constructor of the fixture registers the physics types first,
 * since both tests go on to load templates that name them. Templates are put into the asset
 * database from memory, and the destructor clears that shared database so nothing leaks into the
 * next test.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using haul::test::PhysicsTest;

namespace {

class ContentTest : public PhysicsTest {
protected:
    ContentTest() {
        RegisterPhysicsTypes();
        AssetDatabase::SetRoot(testing::TempDir() + "/no-assets");
    }
    ~ContentTest() override { AssetDatabase::Clear(); }
};

TEST_F(ContentTest, TemplateFieldsReachTheSimulation) {
    AssetDatabase::SetInMemory("templates/Crate", R"({"root": {
        "name": "Crate", "position": [0, 4, 0],
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 3, "drag": 0.5, "angularDrag": 0.1, "useGravity": false,
                "isKinematic": false, "detectCollisions": true, "constraints": 112,
                "collisionDetectionMode": "Continuous", "interpolate": "Interpolate", "maxAngularVelocity": 20}},
            {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [2, 1, 1], "isTrigger": false}}
        ],
        "children": [
            {"name": "Knob", "position": [1, 0, 0],
             "components": [{"type": "SphereCollider", "fields": {"center": [0, 0, 0], "radius": 0.25}}]},
            {"name": "Sensor",
             "components": [{"type": "BoxCollider", "fields": {"size": [3, 3, 3], "isTrigger": true}}]}
        ]}})");
    // The number 112 in the JSON must come out as FREEZE_ROTATION below, and the mode names as
    // their enum values.
    Prefab crate = AssetDatabase::LoadTemplate("templates/Crate");
    GameObject* go = Instantiate(crate);
    auto* rb = go->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass(), 3.0f);
    EXPECT_EQ(rb->drag(), 0.5f);
    EXPECT_FALSE(rb->useGravity());
    EXPECT_EQ(rb->constraints(), FREEZE_ROTATION);
    EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode::Continuous);
    EXPECT_EQ(rb->interpolation(), RigidbodyInterpolation::Interpolate);
    EXPECT_EQ(go->GetComponent<BoxCollider>()->size(), glm::vec3(2, 1, 1));
    EXPECT_EQ(rb->maxAngularVelocity(), 20.0f);
    rb->SetVelocity({2, 0, 0});
    Step();
    EXPECT_EQ(PhysicsWorld::Current()->ObjectCount(), 2) << "one compound body and the trigger";
    // With drag, one step gives about 2 * (1 - 0.5 * 0.02) = 1.98 u/s, so x is near 0.0396 rather
    // than 0.04. The two checks together pin it between 0.0395 and 0.04.
    EXPECT_NEAR(go->transform()->position().x, 2.0f * 0.02f, 5e-4f);
    EXPECT_LT(go->transform()->position().x, 2.0f * 0.02f) << "drag 0.5 takes about 1 %";
    EXPECT_NEAR(go->transform()->position().y, 4.0f, 1e-6f) << "no gravity";

    // A copy of the live object starts at rest.
    GameObject* copy = Instantiate(go, {10, 4, 0}, Quat::Identity());
    EXPECT_EQ(copy->GetComponent<Rigidbody>()->velocity(), glm::vec3(0.0f));
    RaycastHit hit;
    // The ray at x = 0.96 passes over both the box and the knob. Triggers must be ignored, because
    // the 3-unit sensor around y = 4 reaches up to 5.5 and would be met first.
    ASSERT_TRUE(
        Physics::Raycast({0.96f, 10, 0}, {0, -1, 0}, hit, 100, Physics::ALL_LAYERS, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), go) << "box top at 5 is above the knob's top at 4.25";
}

TEST_F(ContentTest, WrongFieldValuesAreLoadErrors) {
    AssetDatabase::SetInMemory("templates/Bad", R"({"root": {"components": [
        {"type": "Rigidbody", "fields": {"mass": "heavy"}}]}})");
    // A try block is used because the exception's JSON path is examined too: it has to name the
    // offending field.
    try {
        AssetDatabase::LoadTemplate("templates/Bad");
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
        EXPECT_NE(e.jsonPath().find("mass"), std::string::npos) << e.what();
    }
}

} // namespace
