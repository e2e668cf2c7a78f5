// Laying pickups out beside a straight test track, and the boarding check: distances along the
// track, sides, ground contact, facing, rays that find nothing, and the reach of a vehicle.
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/runtime/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/cargo/Pickup.h"
#include "game/cargo/PickupManager.h"
#include "tests/game/cargo/PickupFixture.h"

namespace {

// A 1000-unit track whose StartPos (the station distance) is 100 and FinishPos 900, so the
// pickups' spread is 800 units long.
const std::string TRACK = R"("m_endPosition": 100, "m_stationPosition": 100)";
// JSON members without their braces, so a test can append further fields with a string that starts
// with a comma.
const std::string PARCEL = R"("m_pickupPrefab": {"asset": "templates/pickups/Parcel"})";

// Keeps the manager's own order and skips references whose pickup is gone, so an index here
// matches the layout only while no pickup has been destroyed. The pointers are raw: fetch the list
// again after a frame that may have destroyed one.
std::vector<Pickup*> Listed(const PickupManager& manager) {
    std::vector<Pickup*> out;
    for (const auto& ref : manager.Pickups())
        if (Pickup* p = ref.Get()) out.push_back(p);
    return out;
}

class PickupLayoutTest : public PickupTest {};

TEST_F(PickupLayoutTest, DefaultGroupsSpreadFromStartPosToFinishPosBesideTheTrackFacingIt) {
    // A fixed seed makes the choice of sides repeatable, so the left and right counts at the end
    // come out the same on each run.
    engine::Random::InitState(11);
    LoadTrackScene(1000, TRACK, PARCEL);
    PickupManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    // Laying out needs no container; one is needed only for the jump.
    manager->SpawnPickups(nullptr);

    const std::vector<Pickup*> pickups = Listed(*manager);
    ASSERT_EQ(pickups.size(), 100u) << "20 groups of 5";
    int left = 0, right = 0;
    for (int g = 0; g < 20; ++g) {
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE("group " + std::to_string(g) + ", pickup " + std::to_string(k));
            // The list runs group by group, so group 3, pickup 2 is entry 3 * 5 + 2 = 17.
            const Pickup* p = pickups[static_cast<size_t>(g * 5 + k)];
            // Groups start at 0, 1/20, ..., 19/20 of the way; pickups of a group 0.2 apart.
            const float expected = 100.0f + 800.0f * static_cast<float>(g) / 20.0f + 0.2f * static_cast<float>(k);
            EXPECT_NEAR(p->Distance(), expected, 1e-3f);
            EXPECT_FALSE(p->Boarded());
            const glm::vec3 at = p->transform()->position();
            EXPECT_NEAR(at.z, expected, 1e-3f) << "beside its own distance along the track";
            EXPECT_NEAR(std::fabs(at.x), 8.0f, 1e-4f) << "m_pickupDistanceFromTrack to one side";
            EXPECT_NEAR(at.y, 0.0f, 1e-4f) << "dropped onto the land";
            (at.x > 0.0f ? right : left)++;
            // Each pickup looks straight across at the track.
            const glm::vec3 forward = p->transform()->forward();
            EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
            // The track runs along x = 0, so for a pickup at x = 8 the unit vector towards it is
            // (-1, 0, 0). A dot product above 0.999 allows a turn of about 2.5 degrees.
            EXPECT_GT(glm::dot(forward, glm::normalize(glm::vec3(-at.x, 0.0f, 0.0f))), 0.999f);
        }
    }
    // A layout on one side only would give 0 and 100. Asking for more than 30 of the 100 on each
    // side leaves room for an uneven draw.
    EXPECT_GT(left, 30);
    EXPECT_GT(right, 30);
}

TEST_F(PickupLayoutTest, TrackNormalIsHorizontalAndPointsRightOfTravel) {
    LoadTrackScene(1000, TRACK, PARCEL);
    Manager()->SpawnPickups(nullptr); // takes the track's spline
    const glm::vec3 n = Manager()->TrackNormalAtDistance(300.0f);
    // Travelling along +z, the right-hand side is +x.
    EXPECT_NEAR(n.x, 1.0f, 1e-5f);
    EXPECT_NEAR(n.y, 0.0f, 1e-6f);
    EXPECT_NEAR(n.z, 0.0f, 1e-5f);
}

TEST_F(PickupLayoutTest, PickupsWhoseRayFindsNothingAreLeftOut) {
    // Land under the first 500 units only: groups starting at 100 + 40 g reach it while g < 10.
    LoadTrackScene(1000, TRACK, PARCEL, 500.0f);
    Manager()->SpawnPickups(nullptr);
    const std::vector<Pickup*> pickups = Listed(*Manager());
    // Groups 0 to 9 stay, 10 * 5 = 50. The last of them starts at 460 and ends at 460.8, well
    // inside the land, while group 10 starts at 500, where the land ends.
    ASSERT_EQ(pickups.size(), 50u);
    EXPECT_LT(pickups.back()->Distance(), 500.0f);
    // Counts objects in the world as well as list entries, so a pickup left out of the list may
    // not linger in the scene.
    EXPECT_EQ(LivePickupObjects(), 50);
}

TEST_F(PickupLayoutTest, NoGroupsLayOutNothingAndClearingBeforeALayOutDoesNothing) {
    LoadTrackScene(1000, TRACK, PARCEL + R"(, "m_numberOfGroups": 0)");
    // Runs before the first SpawnPickups, when the manager has laid out nothing yet.
    Manager()->ClearAllPickups();
    Manager()->SpawnPickups(nullptr);
    EXPECT_EQ(Manager()->PickupCount(), 0);
    Step();
    EXPECT_EQ(LivePickupObjects(), 0);
}

TEST_F(PickupLayoutTest, ALayOutAgainReplacesTheFirst) {
    LoadTrackScene(1000, TRACK, PARCEL + R"(, "m_numberOfGroups": 4, "m_numberOfPickupsInAGroup": 2)");
    Manager()->SpawnPickups(nullptr);
    // Called without clearing in between: 4 groups of 2 give 8, and 16 would mean that the first
    // set was kept.
    Manager()->SpawnPickups(nullptr);
    Step();
    EXPECT_EQ(Manager()->PickupCount(), 8);
    EXPECT_EQ(LivePickupObjects(), 8);
}

TEST_F(PickupLayoutTest, APickupBoardsOnlyOnceTheVehicleIsStrictlyWithinReach) {
    // One pickup, at distance 100 exactly (the start of the spread).
    LoadTrackScene(1000, TRACK, PARCEL + R"(, "m_numberOfGroups": 1, "m_numberOfPickupsInAGroup": 1)");
    PickupManager* manager = Manager();
    manager->SpawnPickups(MakeContainer({0, 2, 0}, {0, 1, 0}, {2, 2, 4}));
    Pickup* pickup = Listed(*manager).at(0);
    ASSERT_FLOAT_EQ(pickup->Distance(), 100.0f);
    FakeVehicle* vehicle = MakeVehicle(0.0f);
    struct Case {
        float vehicleAt;
        bool boards;
    };
    // The cases put the reach at 8: from 92 the pickup at 100 is exactly 8 away and waits, from
    // 92.01 it is 7.99 away and boards. They must run in rising order with the boarding case last,
    // because one pickup serves them all and stays boarded.
    for (Case c : {Case{50.0f, false}, Case{91.5f, false}, Case{92.0f, false}, Case{92.01f, true}}) {
        SCOPED_TRACE(c.vehicleAt);
        vehicle->distance = c.vehicleAt;
        manager->CheckForNearbyPickups(vehicle);
        EXPECT_EQ(pickup->Boarded(), c.boards);
        // The timer is negative while the pickup waits and starts from 0 with the jump, so its
        // sign tells the two apart.
        EXPECT_EQ(pickup->JumpTimer() >= 0.0f, c.boards);
    }
}

TEST_F(PickupLayoutTest, APickupReachedAgainKeepsItsOneJump) {
    LoadTrackScene(1000, TRACK, PARCEL + R"(, "m_numberOfGroups": 1, "m_numberOfPickupsInAGroup": 1)");
    PickupManager* manager = Manager();
    engine::BoxCollider* container = MakeContainer({0, 2, 0}, {0, 1, 0}, {2, 2, 4});
    manager->SpawnPickups(container);
    Pickup* pickup = Listed(*manager).at(0);
    // 100 units beyond the pickup: one that the vehicle has already passed counts as reached too.
    FakeVehicle* vehicle = MakeVehicle(200.0f);
    manager->CheckForNearbyPickups(vehicle);
    const glm::vec3 start = pickup->StartJumpPos();
    const glm::vec3 destination = pickup->LocalDestinationPosition();
    manager->CheckForNearbyPickups(vehicle);
    // Goes past the manager's check, so the pickup itself has to ignore a second start. The same
    // pair of calls is repeated after a frame, which covers both a jump just begun and one under
    // way.
    pickup->StartJumpOn(container);
    Step();
    const float timer = pickup->JumpTimer();
    EXPECT_GT(timer, 0.0f);
    manager->CheckForNearbyPickups(vehicle);
    pickup->StartJumpOn(container);
    // Even a pickup marked waiting again is not sent off a second time mid-jump.
    pickup->SetBoarded(false);
    manager->CheckForNearbyPickups(vehicle);
    // Exact equality is right here: no frame runs between the two readings, and a restart would
    // set the timer back to 0.
    EXPECT_EQ(pickup->JumpTimer(), timer) << "the jump was not restarted";
    EXPECT_EQ(pickup->StartJumpPos(), start);
    EXPECT_EQ(pickup->LocalDestinationPosition(), destination) << "no new landing point drawn";
}

TEST_F(PickupLayoutTest, WithoutAContainerPickupsKeepWaiting) {
    LoadTrackScene(1000, TRACK, PARCEL + R"(, "m_numberOfGroups": 2, "m_numberOfPickupsInAGroup": 2)");
    PickupManager* manager = Manager();
    manager->SpawnPickups(nullptr);
    // The groups start at 100 and 500, so a vehicle at 2000 has passed them all and only the lack
    // of a container holds them back.
    manager->CheckForNearbyPickups(MakeVehicle(2000.0f));
    manager->CheckForNearbyPickups(nullptr);
    Step();
    for (Pickup* p : Listed(*manager)) EXPECT_FALSE(p->Boarded());
    EXPECT_EQ(manager->PickupCount(), 4);
}

TEST_F(PickupLayoutTest, TheLandingPointLiesInTheMiddleOfTheBoxBelowItsCentre) {
    LoadTrackScene(1000, TRACK, PARCEL + R"(, "m_numberOfGroups": 10, "m_numberOfPickupsInAGroup": 10)");
    PickupManager* manager = Manager();
    // Off-centre and with three different sides, so a forgotten centre or swapped axes would show
    // in the checks.
    const glm::vec3 center(0.5f, 1.4f, -0.2f), size(1.3f, 2.0f, 3.9f);
    manager->SpawnPickups(MakeContainer({0, 2, 0}, center, size));
    manager->CheckForNearbyPickups(MakeVehicle(2000.0f));
    float minX = 1e9f, maxX = -1e9f;
    for (Pickup* p : Listed(*manager)) {
        const glm::vec3 d = p->LocalDestinationPosition() - center;
        // With these sizes the point lies within 0.52 of the centre in x and 1.56 in z, which
        // leaves a tenth of the box free along each wall. In y it is fixed at 0.6 below the
        // centre.
        EXPECT_LE(std::fabs(d.x), size.x * 0.4f + 1e-5f);
        EXPECT_LE(std::fabs(d.z), size.z * 0.4f + 1e-5f);
        EXPECT_NEAR(d.y, -0.3f * size.y, 1e-5f);
        minX = std::min(minX, d.x);
        maxX = std::max(maxX, d.x);
    }
    // The 100 points can span at most 1.04 in x and must span more than 0.65; one shared landing
    // point would give 0.
    EXPECT_GT(maxX - minX, size.x * 0.5f) << "the points spread across the box";
}

TEST_F(PickupLayoutTest, ClearingDestroysListedPickupsAndSkipsThoseAlreadyGone) {
    LoadTrackScene(1000, TRACK, PARCEL + R"(, "m_numberOfGroups": 3, "m_numberOfPickupsInAGroup": 2)");
    PickupManager* manager = Manager();
    manager->SpawnPickups(MakeContainer({0, 2, 0}, {0, 1, 0}, {2, 2, 4}));
    std::vector<Pickup*> pickups = Listed(*manager);
    engine::Destroy(pickups[0]->gameObject());
    // Completes the destruction, so that clearing meets a pickup that is already gone. The first
    // pointer in the local list must not be used after this.
    Step();
    // One mid-jump: clearing takes it too.
    pickups[1]->StartJumpOn(manager->ContainerVolume());
    manager->ClearAllPickups();
    EXPECT_EQ(manager->PickupCount(), 0);
    Step();
    EXPECT_EQ(LivePickupObjects(), 0);
}

TEST_F(PickupLayoutTest, RemoveTakesOneOutAndDestroysIt) {
    LoadTrackScene(1000, TRACK, PARCEL + R"(, "m_numberOfGroups": 2, "m_numberOfPickupsInAGroup": 2)");
    PickupManager* manager = Manager();
    manager->SpawnPickups(nullptr);
    Pickup* second = Listed(*manager).at(1);
    manager->Remove(second);
    // A null argument is accepted and takes nothing out: the count drops from 4 to 3, not to 2.
    manager->Remove(nullptr);
    Step();
    EXPECT_EQ(manager->PickupCount(), 3);
    EXPECT_EQ(LivePickupObjects(), 3);
}

TEST_F(PickupLayoutTest, TheManagerTakesItsPickupsWithItWhenDestroyed) {
    LoadTrackScene(1000, TRACK, PARCEL + R"(, "m_numberOfGroups": 2, "m_numberOfPickupsInAGroup": 2)");
    Manager()->SpawnPickups(nullptr);
    Step();
    ASSERT_EQ(LivePickupObjects(), 4);
    // From here on the manager may not be asked for anything, so the check counts the objects in
    // the world instead.
    engine::Destroy(Manager()->gameObject());
    Step(2);
    EXPECT_EQ(LivePickupObjects(), 0);
}

} // namespace
