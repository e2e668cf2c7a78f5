// Laying pickups out beside a straight test track, and the boarding check: distances along the
// track, sides, ground contact, facing, rays that find nothing, and the reach of a vehicle.
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/cargo/Pickup.h"
#include "game/cargo/PickupManager.h"
#include "tests/game/cargo/PickupFixture.h"

namespace {

// A 1000-unit track whose StartPos (the station distance) is 100 and FinishPos 900, so the
// pickups' spread is 800 units long.
const std::string TRACK = R"("m_endPosition": 100, "m_stationPosition": 100)";
// A bare fragment of the manager's JSON fields, without braces, so a test can append more fields
// to it, each addition starting with a comma.
const std::string PARCEL = R"("m_pickupPrefab": {"asset": "templates/pickups/Parcel"})";

// Resolves the manager's references in list order and drops those whose pickup is gone, so tests
// can index the result by group or placement. The pointers are raw: one is good only until its
// pickup is destroyed.
std::vector<Pickup*> Listed(const PickupManager& manager) {
    std::vector<Pickup*> out;
    for (const auto& ref : manager.Pickups())
        if (Pickup* p = ref.Get()) out.push_back(p);
    return out;
}

// An empty subclass: it adds nothing to the fixture and only gives these tests a suite name of
// their own.
class PickupLayoutTest : public PickupTest {};

TEST_F(PickupLayoutTest, DefaultGroupsSpreadFromStartPosToFinishPosBesideTheTrackFacingIt) {
    // The side of each pickup varies, and a fixed seed makes the left and right counts at the end
    // come out the same on every run.
    engine::Random::InitState(11);
    LoadTrackScene(1000, TRACK, PARCEL);
    PickupManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    manager->SpawnPickups(nullptr);

    const std::vector<Pickup*> pickups = Listed(*manager);
    ASSERT_EQ(pickups.size(), 100u) << "20 groups of 5";
    int left = 0, right = 0;
    for (int g = 0; g < 20; ++g) {
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE("group " + std::to_string(g) + ", pickup " + std::to_string(k));
            // The list runs group by group, so group 3, pickup 2 is entry 17, expected at 100 +
            // 800 * 3 / 20 + 0.2 * 2 = 220.4. The size asserted above keeps the index in range.
            const Pickup* p = pickups[static_cast<size_t>(g * 5 + k)];
            // Groups start at 0, 1/20, ..., 19/20 of the way; pickups of a group 0.2 apart.
            const float expected = 100.0f + 800.0f * static_cast<float>(g) / 20.0f + 0.2f * static_cast<float>(k);
            EXPECT_NEAR(p->Distance(), expected, 1e-3f);
            EXPECT_FALSE(p->Boarded());
            const glm::vec3 at = p->transform()->position();
            // The track runs straight along z, so the z coordinate has to equal the distance along
            // the track.
            EXPECT_NEAR(at.z, expected, 1e-3f) << "beside its own distance along the track";
            EXPECT_NEAR(std::fabs(at.x), 8.0f, 1e-4f) << "m_pickupDistanceFromTrack to one side";
            EXPECT_NEAR(at.y, 0.0f, 1e-4f) << "dropped onto the land";
            (at.x > 0.0f ? right : left)++;
            // Each pickup looks straight across at the track.
            const glm::vec3 forward = p->transform()->forward();
            EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
            // The second vector is the unit direction from the pickup back to x = 0, whichever
            // side it stands on. A dot product above 0.999 allows roughly 2.5 degrees of error.
            EXPECT_GT(glm::dot(forward, glm::normalize(glm::vec3(-at.x, 0.0f, 0.0f))), 0.999f);
        }
    }
    // The two counts add up to 100, so together these checks accept any split from 31/69 to 69/31:
    // both sides must be in real use, but an even split is not demanded.
    EXPECT_GT(left, 30);
    EXPECT_GT(right, 30);
}

TEST_F(PickupLayoutTest, TrackNormalIsHorizontalAndPointsRightOfTravel) {
    LoadTrackScene(1000, TRACK, PARCEL);
    Manager()->SpawnPickups(nullptr); // takes the track's spline
    // On a straight track the normal is the same everywhere, so one distance is enough. A normal
    // pointing the other way would give x = -1 and swap the sides of every placement.
    const glm::vec3 n = Manager()->TrackNormalAtDistance(300.0f);
    // Travelling along +z, the right-hand side is +x.
    EXPECT_NEAR(n.x, 1.0f, 1e-5f);
    EXPECT_NEAR(n.y, 0.0f, 1e-6f);
    EXPECT_NEAR(n.z, 0.0f, 1e-5f);
}

// A pickup without land below is dropped by itself, and the lay-out carries on with the rest.
TEST_F(PickupLayoutTest, PickupsWhoseRayFindsNothingAreLeftOut) {
    // Land under the first 500 units only: groups starting at 100 + 40 g reach it while g < 10.
    LoadTrackScene(1000, TRACK, PARCEL, 500.0f);
    Manager()->SpawnPickups(nullptr);
    const std::vector<Pickup*> pickups = Listed(*Manager());
    // Group 9 runs from 460 to 460.8 and is complete, which makes 10 groups of 5. Group 10 would
    // start at 500, right at the end of the land, and is expected to be missing.
    ASSERT_EQ(pickups.size(), 50u);
    EXPECT_LT(pickups.back()->Distance(), 500.0f);
    // Counting scene objects as well as list entries shows that a miss leaves no stray pickup
    // object behind.
    EXPECT_EQ(LivePickupObjects(), 50);
}

TEST_F(PickupLayoutTest, NoGroupsLayOutNothingAndClearingBeforeALayOutDoesNothing) {
    LoadTrackScene(1000, TRACK, PARCEL + R"(, "m_numberOfGroups": 0)");
    // Called before anything was laid out, so it has to cope with an empty list.
    Manager()->ClearAllPickups();
    Manager()->SpawnPickups(nullptr);
    EXPECT_EQ(Manager()->PickupCount(), 0);
    Step();
    EXPECT_EQ(LivePickupObjects(), 0);
}

TEST_F(PickupLayoutTest, ALayOutAgainReplacesTheFirst) {
    LoadTrackScene(1000, TRACK, PARCEL + R"(, "m_numberOfGroups": 4, "m_numberOfPickupsInAGroup": 2)");
    Manager()->SpawnPickups(nullptr);
    Manager()->SpawnPickups(nullptr);
    // Gives the destruction of the first set a frame to take effect before the objects are
    // counted.
    Step();
    // 4 groups of 2 make 8. If the second lay-out added to the first, the list would hold 16, and
    // if it only forgot the first, the object count below would be 16.
    EXPECT_EQ(Manager()->PickupCount(), 8);
    EXPECT_EQ(LivePickupObjects(), 8);
}

TEST_F(PickupLayoutTest, APickupBoardsOnlyOnceTheVehicleIsStrictlyWithinReach) {
    // One pickup, at distance 100 exactly (the start of the spread).
    LoadTrackScene(1000, TRACK, PARCEL + R"(, "m_numberOfGroups": 1, "m_numberOfPickupsInAGroup": 1)");
    PickupManager* manager = Manager();
    // A container is needed here, because without one no pickup boards however near the vehicle
    // is.
    manager->SpawnPickups(MakeContainer({0, 2, 0}, {0, 1, 0}, {2, 2, 4}));
    Pickup* pickup = Listed(*manager).at(0);
    ASSERT_FLOAT_EQ(pickup->Distance(), 100.0f);
    FakeVehicle* vehicle = MakeVehicle(0.0f);
    struct Case {
        float vehicleAt;
        bool boards;
    };
    // The reach is 8 units: at 92 the gap to the pickup is exactly 8 and it still waits, at 92.01
    // it is 7.99 and it boards. All cases share one pickup, so the boarding case has to come last.
    for (Case c : {Case{50.0f, false}, Case{91.5f, false}, Case{92.0f, false}, Case{92.01f, true}}) {
        SCOPED_TRACE(c.vehicleAt);
        vehicle->distance = c.vehicleAt;
        manager->CheckForNearbyPickups(vehicle);
        EXPECT_EQ(pickup->Boarded(), c.boards);
        // The jump timer is negative while a pickup waits and zero or more once its jump has
        // begun, so it must change together with the boarded flag.
        EXPECT_EQ(pickup->JumpTimer() >= 0.0f, c.boards);
    }
}

// Starts one jump, then tries to start it again both through the manager and directly on the
// pickup, before and after a frame has passed. The timer, start point and landing point must all
// stay those of the first jump.
TEST_F(PickupLayoutTest, APickupReachedAgainKeepsItsOneJump) {
    LoadTrackScene(1000, TRACK, PARCEL + R"(, "m_numberOfGroups": 1, "m_numberOfPickupsInAGroup": 1)");
    PickupManager* manager = Manager();
    engine::BoxCollider* container = MakeContainer({0, 2, 0}, {0, 1, 0}, {2, 2, 4});
    manager->SpawnPickups(container);
    Pickup* pickup = Listed(*manager).at(0);
    // The vehicle is 100 units past the pickup, which still counts as reached: the check looks at
    // how far the vehicle has come, not at the distance either way.
    FakeVehicle* vehicle = MakeVehicle(200.0f);
    manager->CheckForNearbyPickups(vehicle);
    const glm::vec3 start = pickup->StartJumpPos();
    const glm::vec3 destination = pickup->LocalDestinationPosition();
    manager->CheckForNearbyPickups(vehicle);
    pickup->StartJumpOn(container);
    // Moves the timer off its starting value; without this a restarted jump could not be told from
    // one left alone.
    Step();
    const float timer = pickup->JumpTimer();
    EXPECT_GT(timer, 0.0f);
    manager->CheckForNearbyPickups(vehicle);
    pickup->StartJumpOn(container);
    // Even a pickup marked waiting again is not sent off a second time mid-jump.
    pickup->SetBoarded(false);
    manager->CheckForNearbyPickups(vehicle);
    // Exact equality is right here, since no frame has run since the timer was read and only a
    // restart could have changed it.
    EXPECT_EQ(pickup->JumpTimer(), timer) << "the jump was not restarted";
    EXPECT_EQ(pickup->StartJumpPos(), start);
    EXPECT_EQ(pickup->LocalDestinationPosition(), destination) << "no new landing point drawn";
}

TEST_F(PickupLayoutTest, WithoutAContainerPickupsKeepWaiting) {
    LoadTrackScene(1000, TRACK, PARCEL + R"(, "m_numberOfGroups": 2, "m_numberOfPickupsInAGroup": 2)");
    PickupManager* manager = Manager();
    manager->SpawnPickups(nullptr);
    // At 2000 the vehicle is far beyond the last pickup, so reach cannot be the reason they wait;
    // only the absent container can.
    manager->CheckForNearbyPickups(MakeVehicle(2000.0f));
    // A null vehicle must be accepted and change nothing.
    manager->CheckForNearbyPickups(nullptr);
    Step();
    for (Pickup* p : Listed(*manager)) EXPECT_FALSE(p->Boarded());
    EXPECT_EQ(manager->PickupCount(), 4);
}

TEST_F(PickupLayoutTest, TheLandingPointLiesInTheMiddleOfTheBoxBelowItsCentre) {
    LoadTrackScene(1000, TRACK, PARCEL + R"(, "m_numberOfGroups": 10, "m_numberOfPickupsInAGroup": 10)");
    PickupManager* manager = Manager();
    // The centre is off zero on each axis and the three sizes differ, so leaving out the centre or
    // mixing up axes would show in the checks below.
    const glm::vec3 center(0.5f, 1.4f, -0.2f), size(1.3f, 2.0f, 3.9f);
    manager->SpawnPickups(MakeContainer({0, 2, 0}, center, size));
    manager->CheckForNearbyPickups(MakeVehicle(2000.0f));
    // Start values beyond any real offset, so the first pickup replaces both. With no pickups at
    // all the difference would be negative and the final check would fail.
    float minX = 1e9f, maxX = -1e9f;
    for (Pickup* p : Listed(*manager)) {
        // The landing point is in the container's local space, so subtracting the collider's
        // centre gives the offset within the box.
        const glm::vec3 d = p->LocalDestinationPosition() - center;
        // The bound is 0.4 of the full size: 0.52 across, where the wall is at 0.65, and 1.56
        // along, where it is at 1.95. Landing points therefore keep clear of the walls.
        EXPECT_LE(std::fabs(d.x), size.x * 0.4f + 1e-5f);
        EXPECT_LE(std::fabs(d.z), size.z * 0.4f + 1e-5f);
        // The height is fixed, not drawn: 0.3 * 2.0 = 0.6 below the centre, which is 0.8 in local
        // coordinates.
        EXPECT_NEAR(d.y, -0.3f * size.y, 1e-5f);
        minX = std::min(minX, d.x);
        maxX = std::max(maxX, d.x);
    }
    // The widest possible spread is 1.04 and this asks for more than 0.65, which 100 pickups
    // sharing one point could not give.
    EXPECT_GT(maxX - minX, size.x * 0.5f) << "the points spread across the box";
}

TEST_F(PickupLayoutTest, ClearingDestroysListedPickupsAndSkipsThoseAlreadyGone) {
    LoadTrackScene(1000, TRACK, PARCEL + R"(, "m_numberOfGroups": 3, "m_numberOfPickupsInAGroup": 2)");
    PickupManager* manager = Manager();
    manager->SpawnPickups(MakeContainer({0, 2, 0}, {0, 1, 0}, {2, 2, 4}));
    std::vector<Pickup*> pickups = Listed(*manager);
    // Destroyed without telling the manager, so its list still holds a reference to a pickup that
    // is gone when clearing begins. After the next Step pickups[0] must not be used.
    engine::Destroy(pickups[0]->gameObject());
    Step();
    // One mid-jump: clearing takes it too.
    pickups[1]->StartJumpOn(manager->ContainerVolume());
    manager->ClearAllPickups();
    // The list is empty at once, while the objects are only counted after another frame.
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
    // Removing null must leave the list as it is: the count of 3 below is the four laid out less
    // the one real removal.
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
    engine::Destroy(Manager()->gameObject());
    // Two frames leave room for the pickups' destruction to follow that of the manager's object.
    Step(2);
    EXPECT_EQ(LivePickupObjects(), 0);
}

// Each case loads its own scene with other placement fields and compares the whole list, in order,
// with the expected distance, side and template.
TEST_F(PickupLayoutTest, PlacementsLaySinglePickupsAndGroupsWhereTheySayAfterTheEvenGroups) {
    // A second pickup template, to tell the placements' own templates from the manager's.
    engine::AssetDatabase::SetInMemory(
        "templates/test/OtherPickup",
        R"({"root": {"name": "OtherPickup", "components": [{"type": "Pickup"}, {"type": "CargoPickupEffect",
            "fields": {"m_cargoItemPrefab": {"asset": "templates/pickups/ParcelCargo"}}}]}})");
    struct Expected {
        float distance;
        float x; // signed distance from the track (+ right of travel); 0: either side, 8 away
        const char* name;
    };
    // A placement starts at 100 + 800 * m_along + m_distance, so 0.25 with -40 gives 260. Its
    // pickups are m_length / m_count apart: 4 over a length of 2 stand at 900, 900.5, 901 and
    // 901.5, with none at 902.
    struct Case {
        const char* name;
        const char* fields; // the manager's, after the template
        std::vector<Expected> pickups;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"one, half way", R"("m_numberOfGroups": 0, "m_placements": [{"m_along": 0.5}])",
         {{500.0f, 0.0f, "Parcel"}}},
        {"one, further on, to the right, further out",
         R"("m_numberOfGroups": 0, "m_placements": [{"m_along": 0.25, "m_distance": -40, "m_side": "RIGHT",
             "m_distanceFromTrack": 12}])",
         {{260.0f, 12.0f, "Parcel"}}},
        {"a group on the left",
         R"("m_numberOfGroups": 0, "m_placements": [{"m_along": 1, "m_count": 4, "m_length": 2, "m_side": "LEFT"}])",
         {{900.0f, -8.0f, "Parcel"}, {900.5f, -8.0f, "Parcel"}, {901.0f, -8.0f, "Parcel"}, {901.5f, -8.0f, "Parcel"}}},
        {"even groups first, then the placements in their order, each its own template",
         R"("m_numberOfGroups": 2, "m_numberOfPickupsInAGroup": 1, "m_placements": [
             {"m_along": 0.75, "m_side": "LEFT", "m_prefab": {"asset": "templates/test/OtherPickup"}},
             {"m_along": 0.1, "m_side": "RIGHT"}])",
         {{100.0f, 0.0f, "Parcel"}, {500.0f, 0.0f, "Parcel"}, {700.0f, -8.0f, "OtherPickup"},
          {180.0f, 8.0f, "Parcel"}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadTrackScene(1000, TRACK, PARCEL + ", " + c.fields);
        PickupManager* manager = Manager();
        manager->SpawnPickups(nullptr);
        const std::vector<Pickup*> pickups = Listed(*manager);
        // Land lies under every placement here, so the planned number and the number actually laid
        // out agree.
        EXPECT_EQ(manager->PlannedCount(), static_cast<int>(c.pickups.size()));
        ASSERT_EQ(pickups.size(), c.pickups.size());
        for (size_t i = 0; i < pickups.size(); ++i) {
            SCOPED_TRACE(i);
            const Expected& e = c.pickups[i];
            const glm::vec3 at = pickups[i]->transform()->position();
            EXPECT_NEAR(pickups[i]->Distance(), e.distance, 1e-3f);
            EXPECT_NEAR(at.z, e.distance, 1e-3f);
            if (e.x == 0.0f)
                EXPECT_NEAR(std::fabs(at.x), 8.0f, 1e-4f);
            else
                EXPECT_NEAR(at.x, e.x, 1e-4f);
            EXPECT_NEAR(at.y, 0.0f, 1e-4f) << "on the land";
            EXPECT_GT(glm::dot(pickups[i]->transform()->forward(), glm::normalize(glm::vec3(-at.x, 0.0f, 0.0f))),
                      0.999f)
                << "facing the track";
            // The instance takes its template's name, which shows whether a placement used its own
            // m_prefab or fell back to the manager's.
            EXPECT_EQ(pickups[i]->gameObject()->name(), std::string(e.name) + "(Clone)");
        }
        // Clears this case away completely, so that the next LoadTrackScene and Manager() do not
        // meet a manager or scene of the same name left from the last one.
        engine::Destroy(manager->gameObject());
        engine::SceneManager::UnloadSceneAsync("PickupTestTrack");
        Step(2);
    }
}

TEST_F(PickupLayoutTest, PickupsStandOnlyOnTheGroundLayerAndAPlacementWithNoneBelowIsLoggedAndLeftOut) {
    std::vector<std::string> warnings;
    // The sink writes to the local vector above, so it has to be removed before the test returns.
    // No ASSERT stands between here and RemoveSink, as a failing one would leave the function
    // early.
    const int sink = engine::Debug::AddSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Warning) warnings.push_back(line);
    });
    // Land under the first 500 units only, and a slab on another layer over the whole track
    // where the pickups stand: the rays pass through it to the land, and find nothing beyond.
    LoadTrackScene(1000, TRACK, PARCEL + R"(, "m_numberOfGroups": 20, "m_numberOfPickupsInAGroup": 1,
        "m_placements": [{"m_along": 0.25}, {"m_along": 0.45, "m_count": 3, "m_length": 300}])",
                   500.0f);
    engine::GameObject* slab = engine::GameObject::Create("Slab");
    slab->SetLayer(engine::Layers::NameToLayer("Default"));
    slab->transform()->SetPosition({0, 5, 500});
    // The slab spans 20 units to each side and the full track length, with its top at 5.5, so it
    // covers pickups 8 units out on either side.
    slab->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 1000});
    Step();
    Manager()->SpawnPickups(nullptr);
    engine::Debug::RemoveSink(sink);

    const std::vector<Pickup*> pickups = Listed(*Manager());
    // Even groups at 100 + 40 g while below 500, then the placements at 300 and 460 (its later
    // two at 560 and 660 are beyond the land).
    ASSERT_EQ(pickups.size(), 12u);
    // A pickup that had stopped on the slab would be at 5.5 instead of 0.
    for (Pickup* p : pickups) EXPECT_NEAR(p->transform()->position().y, 0.0f, 1e-4f) << p->Distance();
    // Entries 0 to 9 are the even groups that found land, so the placements follow at 10 and 11.
    EXPECT_NEAR(pickups[10]->Distance(), 300.0f, 1e-3f);
    EXPECT_NEAR(pickups[11]->Distance(), 460.0f, 1e-3f);
    // Ten even groups, from 500 on, miss without a word. The two warnings belong to the second
    // placement, whose pickups are 300 / 3 = 100 apart.
    ASSERT_EQ(warnings.size(), 2u) << "the even groups' misses are not reported, the placement's are";
    // The placement is counted from 0 as in the JSON array, but the pickup within it from 1, so
    // the one at 560 is "pickup 2 of 3".
    for (const char* part : {"PickupTestTrack", "m_placements[1]", "pickup 2 of 3", "no Ground below"})
        EXPECT_NE(warnings[0].find(part), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("pickup 3 of 3"), std::string::npos) << warnings[1];
}

} // namespace
