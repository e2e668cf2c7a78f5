/*
 * Checks when the cargo registry lets go of an item: after a fall far enough below its reference
 * height, or at a Reset after a restart has destroyed the items. The tests set the in-truck count
 * and the position by hand, in place of a container's counter, and then run frames so the item can
 * judge itself. ListedCount() shows what the registry holds and Items() what is still alive; the
 * two differ after a restart.
 */
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/flow/GameplayEvents.h"
#include "tests/game/cargo/CargoFixture.h"

namespace {

TEST_F(CargoTest, ALostItemIsRemovedOnlyOnceItHasDroppedMoreThanTenBelowWhereItLeftAndHasBeenSeenGo) {
    struct Case {
        float drop;
        float secondsAfterLeaving;
        bool removed;
    };
    const float seen = CargoItem::LOST_LINGER + 0.1f;
    // The limit is strict: having left at 25, an item at 15 stays and one at 14.5 goes. The last
    // two cases fall far enough but have not lingered long enough.
    for (Case c : {Case{5.0f, seen, false}, Case{10.0f, seen, false}, Case{10.5f, seen, true}, Case{10.5f, 0.0f, false},
                   Case{30.0f, CargoItem::LOST_LINGER - 0.2f, false}}) {
        SCOPED_TRACE(std::to_string(c.drop) + " after " + std::to_string(c.secondsAfterLeaving) + " s");
        Cargo()->Reset();
        CargoItem* item = MakeItem("crate", {0, 20, 0});
        Cargo()->AddCargo(item);
        item->SetInTruckCount(1);
        // Moved up from 20 before leaving, so the cases tell the exit height from the spawn
        // height: 14.5 is 10.5 below the one but only 5.5 below the other.
        item->transform()->SetPosition({3, 25, 0});
        item->SetInTruckCount(0); // leaves the last container at height 25
        EXPECT_EQ(item->FellOutYCoord(), 25.0f);
        item->transform()->SetPosition({8, 25 - c.drop, 0});
        if (auto* body = item->Body()) body->SetIsKinematic(true); // stays at the drop it was given
        // The cast drops a part frame; the 2 makes up for it and gives the case of 0 seconds two
        // frames to run.
        Step(static_cast<int>(c.secondsAfterLeaving / DT) + 2);
        EXPECT_EQ(Cargo()->ListedCount(), c.removed ? 0 : 1);
        EXPECT_EQ(Items().size(), c.removed ? 0u : 1u) << "a removed item is destroyed too";
        for (CargoItem* left : Items()) engine::Destroy(left->gameObject());
        Step();
    }
}

TEST_F(CargoTest, TheLossTestMeasuresFromZeroBeforeAnyExitAndSparesNegativeCounts) {
    struct Case {
        const char* name;
        int count;
        float y;
        bool removed;
    };
    // With no exit recorded the reference height is 0, and two frames are enough for the removal:
    // the linger time does not hold it back.
    const Case cases[] = {
        {"never counted, 9 below zero", 0, -9.0f, false},
        {"never counted, 10.5 below zero", 0, -10.5f, true},
        {"more exits than entries", -1, -50.0f, false},
        {"still inside a container", 1, -50.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cargo()->Reset();
        CargoItem* item = MakeItem("crate", {0, c.y, 0});
        Cargo()->AddCargo(item);
        // A count of 0 is not set at all, so that "never counted" holds.
        if (c.count != 0) item->SetInTruckCount(c.count);
        Step(2);
        EXPECT_EQ(Cargo()->ListedCount(), c.removed ? 0 : 1);
        for (CargoItem* left : Items()) engine::Destroy(left->gameObject());
        Step();
    }
}

TEST_F(CargoTest, ARestartDestroysEveryItemWhileTheRegistryKeepsItsHandlesUntilReset) {
    for (int i = 0; i < 3; ++i) {
        CargoItem* item = MakeItem("crate", {static_cast<float>(i), 1, 0});
        Cargo()->AddCargo(item);
        // All three start inside, so the later count of 0 can only come from their destruction.
        item->SetInTruckCount(1);
    }
    EXPECT_EQ(Cargo()->NumberOfItemsInTruck(), 3);
    GameplayEvents::SendRestartGameEvent();
    Step();
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(Cargo()->ListedCount(), 3) << "emptied only by the next container's Reset";
    EXPECT_EQ(Cargo()->NumberOfItemsInTruck(), 0) << "a destroyed item counts as not in the truck";
    Cargo()->Reset();
    EXPECT_EQ(Cargo()->ListedCount(), 0);
    // Destroyed items unsubscribed: another restart reaches no one.
    GameplayEvents::SendRestartGameEvent();
    Step();
}

} // namespace
