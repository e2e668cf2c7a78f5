/*
 * Checks a container's trigger against stepped physics: what it counts, when an item that left is
 * given up as lost, and how the countdown on an empty container runs. SetUp installs physics,
 * builds the container and keeps its counter. The tests then register items, move them in or out
 * by setting positions, and step the world so that the overlaps are noticed. Three numbers must be
 * kept apart: colliders inside the trigger, colliders inside per item, and items in the registry.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "game/cargo/CargoCounter.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "tests/game/cargo/CargoFixture.h"

namespace {

/// A code-made container standing on a platform 20 units up, with physics.
class CargoCounterTest : public CargoTest {
protected:
    void SetUp() override {
        CargoTest::SetUp();
        InstallPhysics();
        m_container = MakeContainer({0, 20, 0});
        // The trigger is looked up by the child name that MakeContainer gives it, so the two must
        // change together.
        m_counter = m_container->transform()->Find("Counter")->gameObject()->GetComponent<CargoCounter>();
        Step();
    }
    /// An item whose only colliders are on two child objects, side by side.
    CargoItem* TwoPartItem(const glm::vec3& p) {
        // The boxes span x -0.95 to -0.05 and 0.05 to 0.95, so they do not touch and one can leave
        // the trigger without the other. The root carries the body and the CargoItem but no
        // collider, so the item has to be found from a child's collider.
        engine::GameObject* root = engine::GameObject::Create("pair");
        root->transform()->SetPosition(p);
        root->AddComponent<engine::Rigidbody>();
        for (float x : {-0.5f, 0.5f}) {
            engine::GameObject* part = engine::GameObject::Create(x < 0 ? "left" : "right", root->transform());
            part->SetLayer(engine::Layers::NameToLayer("Cargo"));
            part->transform()->SetLocalPosition({x, 0, 0});
            part->AddComponent<engine::BoxCollider>()->SetSize({0.9f, 0.9f, 0.9f});
        }
        return root->AddComponent<CargoItem>();
    }
    // MakeItem and TwoPartItem leave their item unregistered; without this step the registry would
    // neither count it nor drop it after a fall.
    CargoItem* Registered(CargoItem* item) {
        Cargo()->AddCargo(item);
        return item;
    }
    engine::GameObject* m_container = nullptr;
    CargoCounter* m_counter = nullptr;
};

// Two boxes of the pair plus one of the single make 3 for the counter, while the registry sees 2
// items.
TEST_F(CargoCounterTest, CountsCollidersWhileTheRegistryCountsItems) {
    CargoItem* pair = Registered(TwoPartItem({0, 20.6f, -1}));
    CargoItem* single = Registered(MakeItem("single", {0, 20.6f, 1.5f}));
    Step();
    EXPECT_EQ(m_counter->Count(), 3);
    EXPECT_EQ(pair->InTruckCount(), 2) << "both child colliders are inside";
    EXPECT_EQ(single->InTruckCount(), 1);
    EXPECT_EQ(Cargo()->NumberOfItemsInTruck(), 2) << "items, not colliders";

    // Lifts one box about 30 above the trigger, whose top is at 22. The counter drops from 3 to 2,
    // but the pair keeps one box inside and so still counts as an item in the truck.
    pair->transform()->Find("right")->SetLocalPosition({0, 30, 0});
    Step();
    EXPECT_EQ(pair->InTruckCount(), 1);
    EXPECT_TRUE(pair->IsInTruck()) << "one of its colliders is still inside";
    EXPECT_EQ(m_counter->Count(), 2);
    EXPECT_EQ(Cargo()->NumberOfItemsInTruck(), 2);
}

TEST_F(CargoCounterTest, OnlyCargoLayerCollidersCountAndAJumpingItemIsNotCountedOut) {
    // Lies inside the trigger like the crate but is never put on the "Cargo" layer, so the
    // expected count of 1 is the crate alone.
    engine::GameObject* stranger = engine::GameObject::Create("stranger");
    stranger->transform()->SetPosition({1, 20.6f, 0});
    stranger->AddComponent<engine::BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
    stranger->AddComponent<engine::Rigidbody>();
    CargoItem* item = Registered(MakeItem("crate", {-1, 20.6f, 0}));
    Step();
    EXPECT_EQ(m_counter->Count(), 1);
    // The delivery moves the item's object to another layer before it flies out.
    item->DoJump({40, 20, 0});
    Simulate(0.5f);
    EXPECT_EQ(m_counter->Count(), 1);
    EXPECT_EQ(item->InTruckCount(), 1);
    EXPECT_LT(m_counter->EmptyTimer(), 0.0f) << "no countdown: nothing was counted out";
}

TEST_F(CargoCounterTest, ItemsThrownOverTheWallAreLostOnlyAfterAFallOfMoreThanTen) {
    // A ledge 5 below the container's floor to the right; nothing to the left.
    engine::GameObject* ledge = engine::GameObject::Create("ledge");
    // The ledge is 1 thick, so its top is at 15. It spans x 5 to 11, under the right-hand drop at
    // x = 7 and far from the left-hand one at -7.
    ledge->transform()->SetPosition({8, 14.5f, 0});
    ledge->AddComponent<engine::BoxCollider>()->SetSize({6, 1, 10});
    CargoItem* onLedge = Registered(MakeItem("right", {1, 20.5f, 0}));
    CargoItem* overboard = Registered(MakeItem("left", {-1, 20.5f, 0}));
    Simulate(0.5f);
    ASSERT_EQ(onLedge->InTruckCount(), 1);
    ASSERT_EQ(overboard->InTruckCount(), 1);
    // Lifted over the walls (2 high) and dropped outside.
    onLedge->transform()->SetPosition({7, 22.5f, 0});
    overboard->transform()->SetPosition({-7, 22.5f, 0});
    // Two frames last 1/30 s, longer than the 0.02 s physics step, so at least one step runs and
    // sees the exit.
    Step(2);
    EXPECT_EQ(onLedge->InTruckCount(), 0);
    EXPECT_NEAR(onLedge->FellOutYCoord(), 22.5f, 0.1f) << "the height where it left";
    Simulate(3.0f);
    // Half of the 0.8 box above the ledge top gives 15.4. The fall of 22.5 - 15.4 = 7.1 stays
    // under ten, so the item is kept.
    EXPECT_NEAR(onLedge->transform()->position().y, 15.4f, 0.1f) << "resting on the ledge, 7 below";
    EXPECT_EQ(Cargo()->ListedCount(), 1) << "the one that kept falling is unregistered";
    EXPECT_EQ(Items(), std::vector<CargoItem*>{onLedge});
}

TEST_F(CargoCounterTest, TheLastItemOutStartsASecondsCountdownThatAReentryCancels) {
    CargoItem* a = Registered(MakeItem("a", {-1, 20.5f, 0}));
    CargoItem* b = Registered(MakeItem("b", {1, 20.5f, 0}));
    Simulate(0.3f);
    // Clears the velocity as well, so that speed gained in an earlier fall is not carried to the
    // new place.
    auto lift = [](CargoItem* item, glm::vec3 p) {
        item->transform()->SetPosition(p);
        item->Body()->SetVelocity({0, 0, 0});
    };
    lift(a, {0, 40, 20});
    Simulate(0.1f);
    EXPECT_LT(m_counter->EmptyTimer(), 0.0f) << "b is still inside";
    lift(b, {0, 40, -20});
    Step(2);
    EXPECT_GT(m_counter->EmptyTimer(), 0.9f);
    EXPECT_LE(m_counter->EmptyTimer(), CargoCounter::EMPTY_TIMEOUT);
    // Long enough to be well into the countdown, yet b must not have dropped more than ten by
    // then, or it would be destroyed before it is put back.
    Simulate(0.5f);
    lift(b, {0, 20.6f, 0});
    Step(2);
    EXPECT_EQ(m_counter->EmptyTimer(), -1.0f) << "cancelled by the entry";
    // Out again: a full second anew, then idle for good.
    lift(b, {0, 40, -20});
    Step(2);
    EXPECT_GT(m_counter->EmptyTimer(), 0.9f);
    Simulate(1.0f);
    EXPECT_LE(m_counter->EmptyTimer(), 0.0f);
    // The expired timer stops at some value at or below zero, not necessarily -1, so the later
    // check compares with the value read here.
    float idle = m_counter->EmptyTimer();
    Simulate(2.0f);
    EXPECT_EQ(m_counter->EmptyTimer(), idle) << "the countdown does not restart by itself";
    EXPECT_FALSE(world().LogContains("Container is empty")) << "no level that ends on an empty container";
}

} // namespace
