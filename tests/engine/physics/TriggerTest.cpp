/*
 * Moves, creates, disables and destroys colliders around trigger volumes and compares the Enter
 * and Exit strings that TriggerLog gathers on both sides. A typical test builds a Zone, places a
 * Floater, calls Step and reads the events, since entries are sent during a step and not at
 * creation. Where cleanup matters, the trigger pair count of the current PhysicsWorld must fall
 * back to zero.
 */
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using haul::test::PhysicsTest;
using haul::test::TriggerLog;

namespace {

class TriggerTest : public PhysicsTest {
protected:
    /// A static trigger box at the origin, 4 units on each side, with a log.
    TriggerLog* Zone(const glm::vec3& pos = {0, 0, 0}, const glm::vec3& size = {4, 4, 4}) {
        // The object name matters: the other side logs it, as in "Enter:zone". No Rigidbody is
        // added, so the other collider has to bring one for a pair to form.
        GameObject* z = GameObject::Create("zone");
        z->transform()->SetPosition(pos);
        auto* box = z->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        return z->AddComponent<TriggerLog>();
    }
    /// A floating dynamic unit box with a log.
    GameObject* Floater(const std::string& name, const glm::vec3& pos) {
        GameObject* go = Box(name, pos, {1, 1, 1}, 1.0f);
        // Without gravity the box stays where it is put or keeps the velocity it is given, so
        // events come only from what the test does.
        go->GetComponent<Rigidbody>()->SetUseGravity(false);
        go->AddComponent<TriggerLog>();
        return go;
    }
};

TEST_F(TriggerTest, BodyPassingThroughEntersOnceAndExitsOnce) {
    TriggerLog* zone = Zone();
    GameObject* box = Floater("box", {-6, 0, 0});
    box->GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
    std::vector<float> enterX;
    // At 10 units per second and 0.02 s per step the box moves 0.2 a step, so 60 steps take it
    // from -6 to about 6, past the far side where overlap ends at 2.5.
    for (int i = 0; i < 60; ++i) {
        size_t before = zone->events.size();
        Step();
        if (zone->events.size() > before && zone->events.back() == "Enter:box")
            enterX.push_back(box->transform()->position().x);
    }
    EXPECT_EQ(zone->events, (std::vector<std::string>{"Enter:box", "Exit:box"}));
    EXPECT_EQ(box->GetComponent<TriggerLog>()->events, (std::vector<std::string>{"Enter:zone", "Exit:zone"}))
        << "the other side hears of it too";
    ASSERT_EQ(enterX.size(), 1u);
    // The faces meet when the box centre is at -2.5: the zone's face at -2 less half the box. The
    // window is wider than one 0.2 step because the entry is seen at a step's end, not at the
    // moment of contact.
    EXPECT_GT(enterX[0], -2.5f - 0.25f) << "entered near the face, within a step of motion";
    EXPECT_LT(enterX[0], -2.5f + 0.45f);
}

TEST_F(TriggerTest, OverlapIsExactNotBoundingBoxes) {
    // A sphere trigger of radius 2; a small box at its bounding box's corner lies outside it.
    GameObject* z = GameObject::Create("zone");
    auto* sphere = z->AddComponent<SphereCollider>();
    sphere->SetRadius(2.0f);
    sphere->SetIsTrigger(true);
    auto* log = z->AddComponent<TriggerLog>();
    // Scaled to 0.4, the box reaches in to 1.5 on each axis. That corner is about 2.6 from the
    // centre, outside the radius of 2, though the box lies within the sphere's bounds of 2 on each
    // axis.
    Floater("corner", {1.7f, 1.7f, 1.7f})->transform()->SetLocalScale({0.4f, 0.4f, 0.4f});
    Floater("inside", {0.5f, 0.5f, 0.5f});
    Step(3);
    EXPECT_EQ(log->events, (std::vector<std::string>{"Enter:inside"}));
}

TEST_F(TriggerTest, CreatedInsideEnters) {
    TriggerLog* zone = Zone();
    Step();
    Floater("box", {0, 0, 0});
    EXPECT_TRUE(zone->events.empty());
    Step();
    EXPECT_EQ(zone->events, (std::vector<std::string>{"Enter:box"}));
    Step(5);
    EXPECT_EQ(zone->events.size(), 1u) << "staying inside sends nothing more";
}

TEST_F(TriggerTest, SleepingBodyInsideStaysInAndNewTriggerSeesIt) {
    Ground(0.0f);
    GameObject* box = Box("box", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    // Long enough for the box to settle and fall asleep. The assertion below guards the premise,
    // as an awake body would not test the sleeping case.
    Simulate(4.0f);
    ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
    TriggerLog* zone = Zone({0, 1, 0});
    Step();
    EXPECT_EQ(zone->Count("Enter:box"), 1) << "a trigger made around a sleeping body";
    Step(10);
    // The zone reaches from y -1 to 3 and so overlaps the ground as well; a total of one shows
    // that the ground sends nothing.
    EXPECT_EQ(zone->events.size(), 1u);
}

TEST_F(TriggerTest, DestroyedOrDeactivatedInsideExits) {
    struct Case {
        const char* how;
        void (*remove)(GameObject*);
        bool comesBack;
    };
    const Case cases[] = {
        {"destroyed", [](GameObject* go) { Destroy(go); }, false},
        {"deactivated", [](GameObject* go) { go->SetActive(false); }, true},
        {"collider disabled", [](GameObject* go) { go->GetComponent<BoxCollider>()->SetEnabled(false); }, true},
        {"collider destroyed", [](GameObject* go) { Destroy(go->GetComponent<BoxCollider>()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TriggerLog* zone = Zone();
        GameObject* box = Floater("box", {0, 0, 0});
        Step(2);
        ASSERT_EQ(zone->events, (std::vector<std::string>{"Enter:box"}));
        c.remove(box);
        Step();
        EXPECT_EQ(zone->events, (std::vector<std::string>{"Enter:box", "Exit:box"}));
        if (c.comesBack) {
            // Both switches are turned back on whichever one the case used; the other is already
            // on.
            box->SetActive(true);
            box->GetComponent<BoxCollider>()->SetEnabled(true);
            Step();
            EXPECT_EQ(zone->Count("Enter:box"), 2);
            // Only a box that came back is destroyed here, before the zone, so that it cannot
            // enter the next case's zone.
            Destroy(box);
        }
        Destroy(zone->gameObject());
        Step();
        EXPECT_EQ(PhysicsWorld::Current()->TriggerPairCount(), 0u);
    }
}

TEST_F(TriggerTest, TriggerDeactivatedWithBodiesInsideExitsThemAll) {
    TriggerLog* zone = Zone();
    GameObject* a = Floater("a", {1, 0, 0});
    GameObject* b = Floater("b", {-1, 0, 0});
    Step();
    ASSERT_EQ(zone->events.size(), 2u);
    zone->gameObject()->SetActive(false);
    // No Step comes between the deactivation and these checks: the exits must be sent from within
    // SetActive, on both sides.
    EXPECT_EQ(zone->Count("Exit:a"), 1) << "at once";
    EXPECT_EQ(zone->Count("Exit:b"), 1);
    EXPECT_EQ(a->GetComponent<TriggerLog>()->events.back(), "Exit:zone");
    EXPECT_EQ(b->GetComponent<TriggerLog>()->events.back(), "Exit:zone");
}

TEST_F(TriggerTest, EveryColliderOfACompoundBodyCountsAndItsBodyHearsToo) {
    TriggerLog* zone = Zone({0, 0, 0}, {6, 2, 2});
    GameObject* root = GameObject::Create("cargo");
    root->transform()->SetPosition({-10, 0, 0});
    // The root has a body but no collider of its own; the colliders of its children belong to this
    // body.
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    auto* rootLog = root->AddComponent<TriggerLog>();
    GameObject* left = GameObject::Create("left", root->transform());
    left->transform()->SetLocalPosition({-1, 0, 0});
    left->AddComponent<BoxCollider>();
    auto* leftLog = left->AddComponent<TriggerLog>();
    GameObject* right = GameObject::Create("right", root->transform());
    right->transform()->SetLocalPosition({1, 0, 0});
    right->AddComponent<BoxCollider>();
    Step();
    // The zone spans x -3 to 3, so moving the root from -10 to 0 brings in both children, at -1
    // and 1, in one step.
    rb->SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(zone->Count("Enter:left"), 1);
    EXPECT_EQ(zone->Count("Enter:right"), 1);
    EXPECT_EQ(leftLog->events, (std::vector<std::string>{"Enter:zone"}));
    EXPECT_EQ(rootLog->Count("Enter:zone"), 2) << "the rigid body's object hears of each of its colliders";

    // One child leaves: the body is still half inside.
    right->transform()->SetLocalPosition({20, 0, 0});
    Step();
    EXPECT_EQ(zone->Count("Exit:right"), 1);
    EXPECT_EQ(zone->Count("Exit:left"), 0);
}

TEST_F(TriggerTest, TriggerOnAKinematicContainerCountsDynamicCargo) {
    // The container moves; its trigger rides along and keeps what travels with it.
    GameObject* truck = GameObject::Create("truck");
    truck->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* counter = truck->AddComponent<BoxCollider>();
    counter->SetSize({4, 4, 4});
    counter->SetIsTrigger(true);
    auto* log = truck->AddComponent<TriggerLog>();
    GameObject* cargo = Floater("cargo", {0, 0, 0});
    Step();
    ASSERT_EQ(log->events, (std::vector<std::string>{"Enter:cargo"}));
    auto* rb = cargo->GetComponent<Rigidbody>();
    rb->SetVelocity({5, 0, 0});
    for (int i = 1; i <= 20; ++i) {
        // The truck moves 0.1 a step, matching the cargo's 5 units per second times 0.02 s, so the
        // two stay level and no event may appear.
        truck->transform()->SetPosition({0.1f * static_cast<float>(i), 0, 0});
        Step();
    }
    EXPECT_EQ(log->events.size(), 1u);
    // The truck now rests at x 2 while the cargo goes back 0.4 a step. Overlap ends once they are
    // 2.5 apart, in about seven of the ten steps.
    rb->SetVelocity({-20, 0, 0});
    Step(10);
    EXPECT_EQ(log->events, (std::vector<std::string>{"Enter:cargo", "Exit:cargo"}));
}

TEST_F(TriggerTest, TriggerRidingOnADynamicBodyMovesWithIt) {
    // A falling body carries a sensor child; a static box below it is sensed on the way down.
    Box("floor-marker", {0, 0, 0}, {2, 0.2f, 2})->AddComponent<TriggerLog>();
    GameObject* body = Box("faller", {0, 6, 0}, {1, 1, 1}, 1.0f);
    auto* bodyLog = body->AddComponent<TriggerLog>();
    GameObject* sensor = GameObject::Create("sensor", body->transform());
    sensor->transform()->SetLocalPosition({0, -2, 0});
    auto* s = sensor->AddComponent<SphereCollider>();
    s->SetRadius(0.5f);
    s->SetIsTrigger(true);
    auto* sensorLog = sensor->AddComponent<TriggerLog>();
    Step();
    // The sensor child must not add to the mass of the body that carries it.
    EXPECT_EQ(body->GetComponent<Rigidbody>()->mass(), 1.0f);
    EXPECT_TRUE(sensorLog->events.empty());
    Simulate(0.96f); // a 4.5 fall: the sensor (centre at 4 - 4.5) is in the marker (top at 0.1)
    EXPECT_EQ(sensorLog->Count("Enter:floor-marker"), 1);
    // The faller's own box is still above the marker at this point, so this entry can only have
    // come through the sensor.
    EXPECT_EQ(bodyLog->Count("Enter:floor-marker"), 1) << "the rigid body's object hears its trigger child";
}

TEST_F(TriggerTest, PairsNeedARigidBody) {
    TriggerLog* zone = Zone();
    // Box without a mass argument makes a collider with no body, so even a full overlap with the
    // zone forms no pair.
    GameObject* wall = Box("wall", {0, 0, 0}, {1, 1, 1});
    wall->AddComponent<TriggerLog>();
    Step(3);
    EXPECT_TRUE(zone->events.empty()) << "two static colliders never trigger";
}

TEST_F(TriggerTest, TwoTriggersWithABodyReportEachOther) {
    TriggerLog* zone = Zone();
    GameObject* probe = Floater("probe", {0, 0, 0});
    // Both sides are triggers now, yet each must log a single entry and not one per trigger.
    probe->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Step();
    EXPECT_EQ(zone->events, (std::vector<std::string>{"Enter:probe"}));
    EXPECT_EQ(probe->GetComponent<TriggerLog>()->events, (std::vector<std::string>{"Enter:zone"}));
}

TEST_F(TriggerTest, HookThatDeactivatesItsColliderGetsBalancedEvents) {
    // An Exit sent while entries of the same step are still being sent: no Enter after its Exit.
    struct Deactivator : Component {
        // Runs while the step is still sending entries, so deactivating the other object calls for
        // its Exit in the middle of that delivery.
        void OnTriggerEnter(Collider* other) override { other->gameObject()->SetActive(false); }
    };
    TriggerLog* zone = Zone();
    zone->gameObject()->AddComponent<Deactivator>();
    GameObject* a = Floater("a", {1, 0, 0});
    GameObject* b = Floater("b", {-1, 0, 0});
    Step();
    // The difference is tested, not the counts, because an entry may be logged with its exit or
    // not at all; an entry without an exit, or the reverse, fails.
    EXPECT_EQ(zone->Count("Enter:a") - zone->Count("Exit:a"), 0);
    EXPECT_EQ(zone->Count("Enter:b") - zone->Count("Exit:b"), 0);
    for (GameObject* go : {a, b}) {
        const auto& ev = go->GetComponent<TriggerLog>()->events;
        // A floater may be switched off before its own Enter is sent, so an empty log is accepted;
        // otherwise the last word must be an Exit.
        EXPECT_TRUE(ev.empty() || ev.back() == "Exit:zone") << go->name();
    }
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(PhysicsWorld::Current()->TriggerPairCount(), 0u);
}

} // namespace
