/*
 * Checks rigid bodies against hand-computed motion: forces, torque, sleeping, kinematic control,
 * compound shapes and teleports. Most tests build a box, turn gravity off to isolate one effect,
 * act on the body and compare it before and after a step. Instant changes must be readable
 * straight away, while continuous forces wait for the step. Several tests depend on destruction
 * being delayed to the end of a frame, so they step once after Destroy.
 */
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using haul::test::PhysicsTest;

namespace {
using BodyTest = PhysicsTest;

TEST_F(BodyTest, BoxFallsUnderGravityAndRestsOnStaticBox) {
    Ground(0.0f);
    GameObject* box = Box("box", {0, 10, 0}, {1, 1, 1}, 1.0f);
    auto* rb = box->GetComponent<Rigidbody>();

    Simulate(0.5f); // 25 steps of free fall
    float t = 0.5f;
    // Exact free fall gives a drop of 1.23 units; adding up 25 discrete steps can differ by about
    // 0.05, hence the wide tolerance.
    EXPECT_NEAR(box->transform()->position().y, 10.0f - 0.5f * 9.81f * t * t, 0.15f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * t, 0.05f);

    // The remaining fall takes under a second, which leaves about two seconds to settle.
    Simulate(3.0f);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f) << "resting on the ground's top face";
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.05f);
    EXPECT_NEAR(box->transform()->position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(box->transform()->rotation(), Quat::Identity()), 0.0f, 0.5f);
}

TEST_F(BodyTest, InstantForcesAndMass) {
    struct Case {
        float mass;
        ForceMode mode;
        glm::vec3 value;
        glm::vec3 expectedVelocity;
    };
    // A velocity change ignores mass, while an impulse is divided by it: 3 / 0.5 = 6 and 3 / 4 =
    // 0.75.
    const Case cases[] = {
        {0.5f, ForceMode::VelocityChange, {3, 0, 0}, {3, 0, 0}},
        {4.0f, ForceMode::VelocityChange, {3, 0, 0}, {3, 0, 0}},
        {0.5f, ForceMode::Impulse, {3, 0, 0}, {6, 0, 0}},
        {4.0f, ForceMode::Impulse, {3, 0, 0}, {0.75f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mass " << c.mass << " mode " << static_cast<int>(c.mode));
        GameObject* box = Box("box", {0, 0, 0}, {1, 1, 1}, c.mass);
        auto* rb = box->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->AddForce(c.value, c.mode);
        EXPECT_NEAR(glm::length(rb->velocity() - c.expectedVelocity), 0.0f, 1e-5f) << "at once";
        Step();
        EXPECT_NEAR(glm::length(rb->velocity() - c.expectedVelocity), 0.0f, 1e-4f) << "after a step";
        // The first step already moves the body at its new velocity, so 6 u/s gives x = 0.12.
        EXPECT_NEAR(box->transform()->position().x, c.expectedVelocity.x * 0.02f, 1e-4f);
        Destroy(box);
        // The old box is gone after this step, so the next one at the same place does not touch
        // it.
        Step();
    }
}

TEST_F(BodyTest, ContinuousForcesActOverOneStep) {
    struct Case {
        ForceMode mode;
        float mass;
        float expectedDv; // after one 0.02 s step for a value of 10
    };
    // A force of 10 on mass 2 gives 0.1 u/s after one step; as an acceleration the mass drops out
    // and it gives 0.2.
    const Case cases[] = {{ForceMode::Force, 2.0f, 10.0f / 2.0f * 0.02f},
                          {ForceMode::Acceleration, 2.0f, 10.0f * 0.02f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject* box = Box("box", {0, 0, 0}, {1, 1, 1}, c.mass);
        auto* rb = box->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->AddForce({10, 0, 0}, c.mode);
        EXPECT_EQ(rb->velocity(), glm::vec3(0.0f)) << "not before the step";
        Step();
        EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-5f);
        // The second step proves that accumulated forces are cleared, or the speed would double.
        Step();
        EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-5f) << "applied once only";
        Destroy(box);
        Step();
    }
}

TEST_F(BodyTest, TorqueImpulseUsesInertiaAndVelocityChangeDoesNot) {
    // A unit cube of mass m has inertia m/6 about every axis.
    GameObject* a = Box("a", {0, 0, 0}, {1, 1, 1}, 3.0f);
    GameObject* b = Box("b", {5, 0, 0}, {1, 1, 1}, 3.0f);
    auto* ra = a->GetComponent<Rigidbody>();
    auto* rbb = b->GetComponent<Rigidbody>();
    ra->SetUseGravity(false);
    rbb->SetUseGravity(false);
    ra->AddTorque({0, 0.5f, 0}, ForceMode::Impulse);
    rbb->AddTorque({0, 0.5f, 0}, ForceMode::VelocityChange);
    // Inertia is 3 / 6 = 0.5, so the impulse of 0.5 gives 1 rad/s. No step is run, so both results
    // must be there at once.
    EXPECT_NEAR(ra->angularVelocity().y, 0.5f * 6.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(rbb->angularVelocity().y, 0.5f, 1e-5f);
}

TEST_F(BodyTest, AngularSpeedIsLimited) {
    GameObject* a = Box("a", {0, 0, 0}, {1, 1, 1}, 1.0f);
    auto* rb = a->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // Drag is removed so that the fall from 50 to 7 can only come from the speed limit, here at
    // its default.
    rb->SetAngularDrag(0.0f);
    rb->AddTorque({0, 50, 0}, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 7.0f, 1e-3f);
}

TEST_F(BodyTest, VelocitySetBeforeTheWorldSeesTheBodyIsKept) {
    // A body made in this frame is built at the next step; what was done to it meanwhile holds.
    GameObject* box = Box("box", {0, 0, 0}, {1, 1, 1}, 2.0f);
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->AddForce({10, 0, -0.1f}, ForceMode::VelocityChange);
    Step(5);
    EXPECT_NEAR(rb->velocity().x, 10.0f, 1e-4f);
    // Five steps at 10 u/s make 5 * 0.02 * 10 = 1 unit, so no step was lost while the body was
    // being built.
    EXPECT_NEAR(box->transform()->position().x, 1.0f, 1e-3f);
}

TEST_F(BodyTest, MovingTheTransformTeleportsAndKeepsVelocity) {
    GameObject* box = Box("box", {0, 0, 0}, {1, 1, 1}, 1.0f);
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 0, 0});
    Step();
    box->transform()->SetPosition({50, 3, 0});
    Step();
    // The jump itself adds nothing to the velocity: after it, the body just moves on by 1 * 0.02.
    EXPECT_NEAR(box->transform()->position().x, 50.02f, 1e-4f);
    EXPECT_NEAR(box->transform()->position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
    rb->SetPosition({-5, 0, 0});
    // Setting the body's position needs no step; the body and the transform agree right away.
    EXPECT_EQ(rb->position(), glm::vec3(-5, 0, 0));
    EXPECT_EQ(box->transform()->position(), glm::vec3(-5, 0, 0));
}

TEST_F(BodyTest, KinematicBodyIgnoresForcesAndReleasedBodyKeepsItsVelocity) {
    GameObject* box = Box("car", {0, 0, 0}, {1, 1, 1}, 1.0f);
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    // Has to be dropped, not stored: if it came back on release, x would be 15 instead of 10
    // below.
    rb->AddForce({5, 0, 0}, ForceMode::VelocityChange);
    Step();
    for (int i = 1; i <= 5; ++i) {
        box->transform()->SetPosition({0.2f * static_cast<float>(i), 0, 0}); // 10 u/s
        Step();
    }
    EXPECT_NEAR(rb->velocity().x, 10.0f, 1e-3f) << "a kinematic body reports the speed it moved with";
    // The speed of 10 u/s gained from being moved is handed to the dynamic body, and the new push
    // along z is added to it.
    rb->SetIsKinematic(false);
    rb->AddForce({0, 0, 15}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->velocity().x, 10.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().z, 15.0f, 1e-3f);
    Step();
    // Ends at 1.0 from the last placement plus one free step of 0.2.
    EXPECT_NEAR(box->transform()->position().x, 1.2f, 1e-3f);
}

TEST_F(BodyTest, CompoundBodyFromChildColliders) {
    Ground(0.0f);
    // Root with no collider of its own; two unit boxes as children, one at x = 0, one at x = 2.
    GameObject* root = GameObject::Create("cargo");
    root->transform()->SetPosition({0, 3, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetMass(2.0f);
    GameObject* a = GameObject::Create("a", root->transform());
    a->AddComponent<BoxCollider>();
    GameObject* b = GameObject::Create("b", root->transform());
    b->transform()->SetLocalPosition({2, 0, 0});
    b->AddComponent<BoxCollider>();
    Step();
    EXPECT_EQ(PhysicsWorld::Current()->ObjectCount(), 2) << "the ground and one compound body";
    // The centre lies midway between the equal boxes at x = 0 and 2. Gravity has acted for one
    // step, a drop of about 0.004, which the tolerance of 0.005 just admits.
    EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - glm::vec3(1, 3, 0)), 0.0f, 5e-3f);
    EXPECT_EQ(a->GetComponent<BoxCollider>()->attachedRigidbody(), rb);

    Simulate(3.0f);
    EXPECT_NEAR(root->transform()->position().y, 0.5f, 0.02f) << "both children rest on the ground";
    EXPECT_NEAR(b->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(Quat::Angle(root->transform()->rotation(), Quat::Identity()), 0.0f, 1.0f);

    // A ray names the child it hits, not the body's object.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, b->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, rb);
    // For a collider with a body, the hit's transform is that of the body, while hit.collider
    // stays the child's.
    EXPECT_EQ(hit.transform, root->transform());
    EXPECT_NEAR(hit.point.y, 1.0f, 0.03f);
}

TEST_F(BodyTest, ChildWithItsOwnBodyIsSeparate) {
    GameObject* root = Box("root", {0, 0, 0}, {1, 1, 1}, 1.0f);
    GameObject* child = GameObject::Create("child", root->transform());
    child->transform()->SetLocalPosition({5, 0, 0});
    child->AddComponent<BoxCollider>();
    // Its own body takes the child's collider out of the root's compound, so two objects are
    // counted. The child falls although its parent stays still.
    auto* childBody = child->AddComponent<Rigidbody>();
    root->GetComponent<Rigidbody>()->SetUseGravity(false);
    Step();
    EXPECT_EQ(PhysicsWorld::Current()->ObjectCount(), 2);
    EXPECT_EQ(child->GetComponent<BoxCollider>()->attachedRigidbody(), childBody);
    EXPECT_LT(child->transform()->position().y, 0.0f) << "the child falls on its own";
    EXPECT_EQ(root->transform()->position().y, 0.0f);
}

TEST_F(BodyTest, RemovingTheBodyMakesItsCollidersStatic) {
    GameObject* box = Box("box", {0, 5, 0}, {1, 1, 1}, 1.0f);
    Step();
    Destroy(box->GetComponent<Rigidbody>());
    Step(); // destruction comes at the end of the frame, after its physics step
    // Read after the step above, because the body still fell during it; an earlier reading would
    // not match the later height.
    float y = box->transform()->position().y;
    Step(5);
    EXPECT_EQ(box->transform()->position().y, y);
    EXPECT_EQ(box->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, box->GetComponent<BoxCollider>());
}

TEST_F(BodyTest, SleepingBodyWakesWhenItsSupportGoes) {
    GameObject* ground = Ground(0.0f);
    GameObject* box = Box("box", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    Simulate(4.0f);
    // Without this check the test could pass with a box that never slept and so had no need to
    // wake.
    ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
    Destroy(ground);
    Simulate(0.5f);
    // Half a second allows a fall of about 1.2 units from 0.5, even though the ground is still
    // there for the first step.
    EXPECT_LT(box->transform()->position().y, -0.5f);
}

TEST_F(BodyTest, BodyThatDetectsNoCollisionsFallsThrough) {
    Ground(0.0f);
    GameObject* box = Box("box", {0, 1, 0}, {1, 1, 1}, 1.0f);
    box->GetComponent<Rigidbody>()->SetDetectCollisions(false);
    Simulate(1.0f);
    // A free fall of one second is about 4.9 units, so the box ends near -3.9.
    EXPECT_LT(box->transform()->position().y, -2.0f);
    box->GetComponent<Rigidbody>()->SetDetectCollisions(true);
    box->transform()->SetPosition({0, 1, 0});
    // Moving the transform keeps the velocity, so the roughly 9.8 u/s gained in the fall has to be
    // cleared by hand.
    box->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    Simulate(1.0f);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(BodyTest, ForceAtAPointOffTheCentreTurnsTheBody) {
    GameObject* box = Box("box", {0, 0, 0}, {1, 1, 1}, 2.0f);
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->AddForceAtPosition({0, 0, 1}, {0.5f, 0, 0}, ForceMode::Impulse);
    // The linear part is the same as for a push through the centre: impulse 1 / mass 2.
    EXPECT_NEAR(rb->velocity().z, 0.5f, 1e-5f);
    // Torque r x J = (0.5, 0, 0) x (0, 0, 1) = (0, -0.5, 0); inertia m/6 = 1/3.
    EXPECT_NEAR(rb->angularVelocity().y, -1.5f, 1e-4f);
    // A point's velocity is the body's plus w x r: (0, -1.5, 0) x (0.5, 0, 0) = (0, 0, 0.75),
    // added to 0.5.
    EXPECT_NEAR(glm::length(rb->GetPointVelocity({0.5f, 0, 0}) - glm::vec3(0, 0, 0.5f + 0.75f)), 0.0f, 1e-4f);
}

TEST_F(BodyTest, WorldInstalledLaterAdoptsEnabledComponents) {
    // Takes away the world the fixture installed. The box and its velocity must then live in the
    // components alone until Install builds a body from them.
    Physics::Uninstall();
    GameObject* box = Box("box", {0, 5, 0}, {1, 1, 1}, 1.0f);
    auto* rb = box->GetComponent<Rigidbody>();
    rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    EXPECT_EQ(rb->velocity(), glm::vec3(1, 0, 0));
    // Also restores the state that the fixture's destructor expects to tear down.
    Physics::Install();
    Step();
    EXPECT_LT(box->transform()->position().y, 5.0f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

TEST_F(BodyTest, ColliderBoundsFollowTheTransform) {
    GameObject* go = GameObject::Create("b");
    go->transform()->SetPosition({1, 2, 3});
    go->transform()->SetLocalScale({2, 1, 1});
    auto* box = go->AddComponent<BoxCollider>();
    box->SetCenter({0.5f, 0, 0});
    box->SetSize({1, 2, 4});
    Bounds b = box->bounds();
    // The scale applies to the collider's centre as well: 1 + 2 * 0.5 = 2 on x. The size of 1
    // doubles to 2 on that axis. No step is run anywhere here, so bounds come straight from the
    // transform.
    EXPECT_NEAR(glm::length(b.center - glm::vec3(2, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(b.size() - glm::vec3(2, 2, 4)), 0.0f, 1e-5f);
    go->transform()->SetRotation(Quat::Euler(0, 90, 0));
    b = box->bounds();
    // A quarter turn about y swaps the x and z extents of the world-aligned bounds.
    EXPECT_NEAR(glm::length(b.size() - glm::vec3(4, 2, 2)), 0.0f, 1e-4f);
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->SetRadius(1.0f);
    // A sphere can't be stretched, so radius 1 is scaled by the largest axis, 2, giving a diameter
    // of 4 on each side.
    EXPECT_NEAR(glm::length(sphere->bounds().size() - glm::vec3(4, 4, 4)), 0.0f, 1e-4f) << "largest scale axis";
    box->SetEnabled(false);
    // A disabled collider reports empty bounds rather than its last ones.
    EXPECT_EQ(box->bounds().size(), glm::vec3(0.0f));
}

} // namespace
