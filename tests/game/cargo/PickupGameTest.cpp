// Pickups in the shipped game: laid out when a level registers, boarded by the passing truck,
// landed as cargo that the container counts and the bin receives, cleared on a restart and on a
// jump to another level.
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/cargo/CargoVolume.h"
#include "game/cargo/Pickup.h"
#include "game/cargo/PickupManager.h"
#include "game/session/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Level.h"
#include "game/vehicles/Truck.h"
#include "game/vehicles/TruckController.h"
#include "tests/game/cargo/PickupFixture.h"

namespace {

/// Level04: the first level with pickups, three groups of three; a truck with one trailer.
constexpr int PICKUP_LEVEL = 3;
constexpr int PICKUPS = 9;
constexpr int GROUP = 3;
constexpr float GENTLE_SPEED = 40.0f;

class PickupGameTest : public PickupTest {
protected:
    /// Cargo the level's containers fill themselves with (each container the full quantity).
    int ContainerCargo() const {
        Truck* truck = Gm()->GetTruck();
        const int containers = static_cast<int>(truck->gameObject()->GetComponentsInChildren<CargoVolume>().size());
        return Gm()->CurrentLevel()->CargoQuantity() * containers;
    }
    /// One frame, holding below GENTLE_SPEED; checks the launch of every item that landed in it.
    void DriveFrame() {
        TruckController* tc = TruckCtl();
        Hold(tc && tc->Speed() < GENTLE_SPEED);
        const int listedBefore = Cargo()->ListedCount();
        const int pickupsBefore = LevelPickups() ? LevelPickups()->PickupCount() : 0;
        Step();
        const int landed = pickupsBefore - (LevelPickups() ? LevelPickups()->PickupCount() : 0);
        if (landed <= 0) return;
        m_landed += landed;
        ASSERT_EQ(Cargo()->ListedCount() - listedBefore, landed) << "each landing registers one item";
        // Launched at the container's velocity (as of the last physics step) and 0.1 down.
        const glm::vec3 expected = Gm()->TruckContainerVelocity() + glm::vec3(0.0f, -0.1f, 0.0f);
        for (int i = listedBefore; i < Cargo()->ListedCount(); ++i) {
            CargoItem* item = Cargo()->Cargos()[static_cast<size_t>(i)].Get();
            ASSERT_NE(item, nullptr);
            const glm::vec3 v = item->Body()->velocity();
            EXPECT_NEAR(glm::length(v - expected), 0.0f, 1e-3f) << "at " << engine::Time::time() << " s";
            if (expected.z * expected.z + expected.x * expected.x > 100.0f) ++m_landedMoving;
            m_landedItems.emplace_back(item);
        }
    }

    int m_landed = 0;
    int m_landedMoving = 0;
    std::vector<engine::Ref<CargoItem>> m_landedItems;
};

TEST_F(PickupGameTest, PassingTruckBoardsPickupsThatBecomeCountedAndDeliveredCargo) {
    LaunchGame(PICKUP_LEVEL);
    PickupManager* pickups = LevelPickups();
    ASSERT_NE(pickups, nullptr);
    EXPECT_EQ(pickups->PickupCount(), PICKUPS) << "every ground ray found the land";
    EXPECT_EQ(pickups->ContainerVolume(), Gm()->GetTruck()->GetComponentInChildren<CargoVolume>()->Volume());
    EXPECT_EQ(LivePickupObjects(), PICKUPS);

    // The first group lies behind the waiting truck (the spread starts at the station distance,
    // 25): it boards at once, before the start.
    for (int i = 0; i < 60; ++i) DriveFrame();
    EXPECT_EQ(TruckCtl()->State(), TruckController::TruckState::WAITING_AT_START);
    EXPECT_EQ(m_landed, GROUP);
    TapStart();
    for (int i = 0; i < 90 * 60 && !TruckCtl()->HasFinished() && !HasFailure(); ++i) DriveFrame();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(TruckCtl()->HasFinished());
    EXPECT_EQ(m_landed, PICKUPS) << "every pickup boarded before the finish";
    EXPECT_GE(m_landedMoving, PICKUPS - GROUP)
        << "all but the first group landed in a container moving faster than 10 u/s";
    EXPECT_EQ(pickups->PickupCount(), 0);
    EXPECT_EQ(LivePickupObjects(), 0);
    EXPECT_EQ(m_haptics->Count(VTCore::IHapticsManager::LIGHT), PICKUPS) << "one light pulse per landing";

    int inTruck = 0;
    for (const auto& ref : m_landedItems)
        if (CargoItem* item = ref.Get(); item && item->IsInTruck()) ++inTruck;
    EXPECT_GE(inTruck, PICKUPS - 2) << "the landed parcels ride in the container";

    // The parcels still aboard when the delivery starts go into the bin with the rest.
    ASSERT_TRUE(RunUntil([] { return Cargo()->JumpingIntoBin(); }, 5.0f));
    std::vector<engine::Ref<CargoItem>> aboard;
    for (const auto& ref : m_landedItems)
        if (CargoItem* item = ref.Get(); item && item->IsInTruck()) aboard.push_back(ref);
    ASSERT_FALSE(aboard.empty());
    ASSERT_TRUE(RunUntil([] { return Cargo()->ItemDeliveryIsComplete(); }, 20.0f));
    for (const auto& ref : aboard) {
        ASSERT_NE(ref.Get(), nullptr);
        EXPECT_EQ(ref->gameObject()->layer(), engine::Layers::TRANSPARENT_FX) << "jumped into the bin";
    }
    // The delivered share counts the landed pickups among the level's cargo.
    EXPECT_EQ(Cargo()->RegisteredCount(), ContainerCargo() + PICKUPS);
    EXPECT_GE(Cargo()->DeliveredCount(), static_cast<int>(aboard.size()) + ContainerCargo() / 2);
    EXPECT_FLOAT_EQ(Cargo()->PercentageOfItemsThatHaveBeenDelivered(),
                    static_cast<float>(Cargo()->DeliveredCount()) / static_cast<float>(Cargo()->ListedCount()));
}

TEST_F(PickupGameTest, ARestartLaysOutAFreshSetAndLeavesNoneOfTheOldBehind) {
    LaunchGame(PICKUP_LEVEL);
    Step(5); // the first group is in the air
    ASSERT_EQ(LivePickupObjects(), PICKUPS);
    GameplayEvents::SendRestartGameEvent();
    Step();
    PickupManager* fresh = LevelPickups();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->PickupCount(), PICKUPS);
    EXPECT_EQ(LivePickupObjects(), PICKUPS) << "only the new level's pickups exist";
    const int spawnedBefore = Cargo()->RegisteredCount();
    Simulate(1.0f);
    // The fresh first group lands; the old one, cut off mid-jump, never does.
    EXPECT_EQ(Cargo()->RegisteredCount() - spawnedBefore, ContainerCargo() + GROUP);
    EXPECT_EQ(fresh->PickupCount(), PICKUPS - GROUP);
}

TEST_F(PickupGameTest, AJumpToAnotherLevelClearsTheCurrentPickups) {
    LaunchGame(PICKUP_LEVEL);
    ASSERT_EQ(LivePickupObjects(), PICKUPS);
    Gm()->LoadNewLevel("Level01");
    Step(2);
    EXPECT_EQ(LevelPickups(), nullptr) << "Level01 has no pickups";
    EXPECT_EQ(LivePickupObjects(), 0);
}

TEST_F(PickupGameTest, EveryShippedLevelLaysAllItsPickupsOnTheLandBesideTheRoad) {
    LaunchGame(0);
    const int ground = engine::Layers::NameToLayer("Ground");
    int levelsWithPickups = 0;
    for (int i = 1; i <= 20; ++i) {
        const std::string name = (i < 10 ? "Level0" : "Level") + std::to_string(i);
        SCOPED_TRACE(name);
        Gm()->LoadNewLevel(name);
        Step(2);
        PickupManager* pickups = LevelPickups();
        if (!pickups) continue;
        ++levelsWithPickups;
        EXPECT_EQ(pickups->PickupCount(), pickups->PlannedCount()) << "every pickup found Ground";
        EXPECT_GT(pickups->PlannedCount(), 0);
        for (const auto& ref : pickups->Pickups()) {
            Pickup* p = ref.Get();
            ASSERT_NE(p, nullptr);
            if (p->Boarded()) continue; // the first group, already on its way into the truck
            const glm::vec3 at = p->transform()->position();
            engine::RaycastHit hit;
            ASSERT_TRUE(engine::Physics::Raycast(at + glm::vec3(0, 50, 0), {0, -1, 0}, hit, 100.0f, 1 << ground));
            EXPECT_NEAR(hit.point.y, at.y, 0.05f) << "stands on the land at " << p->Distance();
        }
    }
    EXPECT_GE(levelsWithPickups, 10);
}

} // namespace
