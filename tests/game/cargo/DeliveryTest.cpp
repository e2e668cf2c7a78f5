/*
 * Follows a delivery from the call that starts it to the flag that ends it: the CargoManager sorts
 * its registry by height and sends the items to the bin one after another. LoadManager comes
 * first, then Load fills the registry, and CargosJumpIntoBin starts the release, which goes on
 * over the following frames. A released item is recognised by its changed layer. The delivered
 * share is measured against the listed items, so the tests also cover what being removed,
 * destroyed or outside the truck does to that share.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "tests/game/cargo/CargoFixture.h"

namespace {

/// The delivery with the cargo manager as content sets it up: a rise-and-fall height curve, a
/// straight progress curve, and the given height and speed.
class DeliveryTest : public CargoTest {
protected:
    void LoadManager(float height, float speed) {
        // The slopes 4 and -4 at the ends are those of the parabola 4t(1 - t), which peaks at 1
        // halfway. The progress curve has slope 1 at both ends and so runs straight from 0 to 1.
        const std::string doc =
            R"({"objects": [{"name": "CargoManager", "components": [{"type": "CargoManager", "fields": {
            "m_jumpOnYCurve": {"keys": [{"time": 0, "value": 0, "outTangent": 4}, {"time": 0.5, "value": 1},
                                        {"time": 1, "value": 0, "inTangent": -4}]},
            "m_jumpOnXCurve": {"keys": [{"time": 0, "value": 0, "outTangent": 1}, {"time": 1, "value": 1, "inTangent": 1}]},
            "m_jumpOnHeight": )" +
            std::to_string(height) + R"(, "m_jumpOnSpeed": )" + std::to_string(speed) + "}}]}]}";
        engine::AssetDatabase::SetInMemory("scenes/CargoManagerScene", doc);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_NE(engine::SceneManager::LoadScene("CargoManagerScene", engine::LoadSceneMode::Additive), nullptr);
        Step();
        // Makes sure the tests talk to the manager from this scene, with its curves, and not to
        // one that was there before.
        ASSERT_EQ(Cargo()->gameObject()->name(), "CargoManager");
    }
    /// A registered item at the position, counted in the truck unless told otherwise.
    CargoItem* Load(const glm::vec3& p, bool inTruck = true) {
        CargoItem* item = MakeItem("crate", p);
        Cargo()->AddCargo(item);
        // Stands in for the contact with the truck; an item with a count of 0 keeps its place in
        // the registry but isn't delivered.
        if (inTruck) item->SetInTruckCount(1);
        return item;
    }
    static bool Released(CargoItem* item) { return item->gameObject()->layer() == engine::Layers::TRANSPARENT_FX; }
};

TEST_F(DeliveryTest, TenItemsAtSixtyFramesGoHighestFirstAboutEveryThirdFrameWithinHalfASecond) {
    LoadManager(10, 4);
    // Registered out of height order.
    std::vector<CargoItem*> items;
    std::map<CargoItem*, float> startY;
    for (int k : {3, 7, 0, 9, 1, 5, 8, 2, 6, 4}) {
        items.push_back(Load({0.1f * static_cast<float>(k), 1.0f + static_cast<float>(k), 0}));
        // Noted now, because the items' positions change as soon as they jump.
        startY[items.back()] = 1.0f + static_cast<float>(k);
    }
    Step();
    Cargo()->CargosJumpIntoBin({20, 0, 0}, 2);
    std::map<CargoItem*, int> releasedAt;
    int completeAt = -1;
    for (int frame = 0; frame < 60 && completeAt < 0; ++frame) {
        // Frame 0 is looked at without a step, because the call above releases the first item
        // itself.
        if (frame > 0) Step();
        for (CargoItem* item : items)
            if (Released(item) && !releasedAt.count(item)) releasedAt[item] = frame;
        if (Cargo()->ItemDeliveryIsComplete()) completeAt = frame;
    }
    ASSERT_EQ(releasedAt.size(), 10u);
    // The registry is now in height order, highest first, and released in that order.
    std::vector<CargoItem*> sorted;
    for (const auto& ref : Cargo()->Cargos()) sorted.push_back(ref.Get());
    EXPECT_EQ(releasedAt[sorted.front()], 0) << "the first item jumps in the frame the delivery starts";
    for (size_t i = 1; i < sorted.size(); ++i) {
        EXPECT_GT(startY[sorted[i - 1]], startY[sorted[i]]);
        // Ten items share half a second, so one leaves every 0.05 s or 3 frames. Rounding to whole
        // frames allows 2 to 4.
        int gap = releasedAt[sorted[i]] - releasedAt[sorted[i - 1]];
        EXPECT_GE(gap, 2);
        EXPECT_LE(gap, 4);
    }
    int last = releasedAt[sorted.back()];
    // Nine gaps of 0.05 s put the last jump near frame 27, and 28 / 60 is about 0.47 s.
    EXPECT_LT(static_cast<float>(last + 1) * DT, 0.5f) << "the whole release takes half a second";
    EXPECT_EQ(completeAt, last + 1) << "completion is flagged in the frame after the last jump";
    EXPECT_EQ(Cargo()->DeliveredCount(), 10);
    EXPECT_FLOAT_EQ(Cargo()->PercentageOfItemsThatHaveBeenDelivered(), 1.0f);
    EXPECT_FALSE(Cargo()->JumpingIntoBin());
}

TEST_F(DeliveryTest, HighestItemIsReleasedFirst) {
    LoadManager(10, 4);
    CargoItem* low = Load({0, 1, 0});
    CargoItem* high = Load({0, 3, 0});
    CargoItem* middle = Load({0, 2, 0});
    Step();
    Cargo()->CargosJumpIntoBin({20, 0, 0}, 2);
    // Checked with no step in between: the call sorts and releases one item before it returns.
    EXPECT_TRUE(Released(high));
    EXPECT_FALSE(Released(middle));
    EXPECT_FALSE(Released(low));
}

TEST_F(DeliveryTest, OneVeryLongFrameReleasesEveryRemainingItem) {
    LoadManager(10, 4);
    std::vector<CargoItem*> items;
    for (int k = 0; k < 10; ++k) items.push_back(Load({0, 1.0f + static_cast<float>(k), 0}));
    Step();
    Cargo()->CargosJumpIntoBin({20, 0, 0}, 2);
    EXPECT_EQ(std::count_if(items.begin(), items.end(), Released), 1);
    // One second is twice the whole release, so the nine others fall due within a single frame;
    // releasing one item per frame would leave eight behind.
    engine::Runtime::Get().Tick(1.0f);
    EXPECT_EQ(std::count_if(items.begin(), items.end(), Released), 10);
    // Even then completion waits for the next frame, as in a delivery at normal speed.
    EXPECT_FALSE(Cargo()->ItemDeliveryIsComplete());
    Step();
    EXPECT_TRUE(Cargo()->ItemDeliveryIsComplete());
}

TEST_F(DeliveryTest, AnEmptyRegistryCompletesAtOnce) {
    LoadManager(10, 4);
    Cargo()->CargosJumpIntoBin({20, 0, 0}, 2);
    // Done within the call itself, with no frame run, so waiting for the flag can't hang on an
    // empty truck.
    EXPECT_TRUE(Cargo()->ItemDeliveryIsComplete());
    EXPECT_FALSE(Cargo()->JumpingIntoBin());
    EXPECT_EQ(Cargo()->DeliveredCount(), 0);
    // With nothing listed the share is 0, not 0 / 0.
    EXPECT_EQ(Cargo()->PercentageOfItemsThatHaveBeenDelivered(), 0.0f);
}

TEST_F(DeliveryTest, ItemsOutOfTheTruckOrGoneKeepTheirSlotButAreNotDelivered) {
    LoadManager(10, 4);
    Load({0, 4, 0});
    Load({0, 3, 0});
    CargoItem* beside = Load({6, 2.5f, 0}, /*inTruck=*/false); // lying beside the track, still listed
    CargoItem* goner = Load({0, 2, 0});
    Load({0, 1, 0});
    CargoItem* lost = Load({0, -30, 0}, false);
    // Before the delivery a removal counts, which brings the list from six down to five.
    Cargo()->Remove(lost); // fell away earlier: out of the denominator
    engine::Destroy(lost->gameObject());
    Step();
    Cargo()->CargosJumpIntoBin({20, 0, 0}, 2);
    Cargo()->Remove(goner); // removals are ignored while the delivery runs
    engine::Destroy(goner->gameObject());
    // The limit of 1 s is twice the length of the release, so skipped slots have time to pass.
    ASSERT_TRUE(RunUntil([] { return Cargo()->ItemDeliveryIsComplete(); }, 1.0f));
    EXPECT_FALSE(Released(beside));
    EXPECT_EQ(Cargo()->ListedCount(), 5);
    EXPECT_EQ(Cargo()->DeliveredCount(), 3);
    // 3 / 5. The items at heights 4, 3 and 1 were delivered; the one beside the track and the
    // destroyed one still count in the total.
    EXPECT_FLOAT_EQ(Cargo()->PercentageOfItemsThatHaveBeenDelivered(), 0.6f);
    // A later removal goes through again.
    Cargo()->Remove(beside);
    EXPECT_EQ(Cargo()->ListedCount(), 4);
    // The list shrinks to four while the three deliveries stay counted: 3 / 4.
    EXPECT_FLOAT_EQ(Cargo()->PercentageOfItemsThatHaveBeenDelivered(), 0.75f);
}

TEST_F(DeliveryTest, ResetLeavesTheRunningFlagToTheDeliveryWhichThenStops) {
    LoadManager(10, 4);
    for (int k = 0; k < 3; ++k) Load({0, 1.0f + static_cast<float>(k), 0});
    Step();
    Cargo()->CargosJumpIntoBin({20, 0, 0}, 2);
    // Comes right after the first of three items was released, while two are still waiting.
    Cargo()->Reset();
    EXPECT_TRUE(Cargo()->JumpingIntoBin()) << "Reset does not clear it";
    EXPECT_EQ(Cargo()->DeliveredCount(), 0);
    Step();
    // The running delivery notices the reset in its next frame and ends there, without raising the
    // completion flag.
    EXPECT_FALSE(Cargo()->JumpingIntoBin());
    EXPECT_FALSE(Cargo()->ItemDeliveryIsComplete()) << "the new registry's delivery has not happened";
}

TEST_F(DeliveryTest, TheJumpFollowsTheManagersCurvesIntoTheBinSquareAndStaysKinematic) {
    LoadManager(6, 2); // 2 per second: half a second of flight
    const glm::vec3 bin(10, 1, 5);
    const float radius = 2;
    // Repeated because a single landing inside the square would say little about where the others
    // may end.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        Cargo()->Reset();
        CargoItem* item = Load({0, 2, 0});
        Step();
        Cargo()->CargosJumpIntoBin(bin, radius);
        // The timer is 0 or more while an item is in flight and negative otherwise, which is what
        // the loop below relies on.
        ASSERT_GE(item->JumpTimer(), 0.0f);
        EXPECT_TRUE(item->Body()->isKinematic());
        float peak = -1e9f;
        int frames = 0;
        while (item->JumpTimer() >= 0.0f && frames < 120) {
            Step();
            ++frames;
            peak = std::max(peak, item->transform()->position().y);
        }
        EXPECT_NEAR(frames * DT, 0.5f, 1.5f * DT);
        glm::vec3 end = item->transform()->position();
        // Compared exactly: a last frame that overshoots has to be held at the end of the curves,
        // or the item would land slightly off.
        EXPECT_EQ(end, item->EndJumpPos()) << "progress 1 and height 0 at the end: exactly on the end point";
        EXPECT_EQ(end.y, bin.y);
        // Each axis is limited on its own, which makes a square. Its corner (12, 1, 7) is about
        // 2.8 from the centre and still allowed.
        EXPECT_LE(std::fabs(end.x - bin.x), radius);
        EXPECT_LE(std::fabs(end.z - bin.z), radius);
        // Halfway, the straight line from 2 down to 1 is at 1.5 and the curve adds 6, so the top
        // is near 7.5.
        EXPECT_GT(peak, 6.0f) << "the manager's height scale, not the item's own";
        EXPECT_TRUE(item->Body()->isKinematic());
        EXPECT_EQ(item->InTruckCount(), 1) << "still counted in the truck after landing";
        Step(5);
        // A body that became dynamic again would have started to fall during these five frames.
        EXPECT_EQ(item->transform()->position(), end) << "stays where it landed";
        engine::Destroy(item->gameObject());
    }
}

} // namespace
