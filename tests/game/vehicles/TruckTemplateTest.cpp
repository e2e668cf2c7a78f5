/*
 * Loads truck templates from the shipped assets and from small JSON documents written in the
 * tests, spawns them on a straight spline and checks what comes out. The fixture's Spawn
 * instantiates a template, hands its controller the spline, tank and power, adds the trailers and
 * runs one frame; Chain then reads the trailers back in order from their links. On top of these,
 * the tests compare trailer counts and positions, exhaust smoke and flames, the fuel ring's
 * lifetime, a follower's stored offset and the parts shown for upgrade levels. Templates set in
 * memory last until TearDown clears the asset database.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/spline/SplineTypes.h"
#include "engine/ui/UITypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/RegisterGameTypes.h"
#include "game/flow/GameplayEvents.h"
#include "game/ui/UnitHUD.h"
#include "game/vehicles/Trailer.h"
#include "game/vehicles/Truck.h"
#include "game/vehicles/TruckSplineController.h"
#include "game/vehicles/TruckUpgradeLook.h"
#include "tests/game/vehicles/VehicleFixture.h"
#include "tests/support/game/VehicleTestAccess.h"

using Access = VehicleTestAccess;

namespace {

// A truck whose trailer count and built-in trailer a test chooses, over the shipped trailer.
std::string TruckDocument(int numTrailers, bool builtInTrailer) {
    // The id "ctl" is what the Truck's m_truckController field refers to, so the two strings must
    // stay the same.
    std::string children = R"({"name": "Body", "components": [{"type": "TruckController", "id": "ctl"}]})";
    // The built-in trailer is a nested template with the id "coupled"; m_trailerIfComplete refers
    // to it, or is null when the child is left out.
    if (builtInTrailer) children += R"(, {"id": "coupled", "template": "templates/Trailer"})";
    return R"({"root": {"name": "TestTruck", "components": [{"type": "Truck", "fields": {
        "m_truckController": {"ref": "ctl"},
        "m_trailerIfComplete": )" +
           std::string(builtInTrailer ? R"({"ref": "coupled"})" : "null") + R"(,
        "m_trailerPrefab": {"asset": "templates/Trailer"},
        "m_numTrailers": )" +
           std::to_string(numTrailers) + R"(}}],
      "children": [)" +
           children + "]}}";
}

} // namespace

class TruckTemplateTest : public VehicleTest {
protected:
    // The base SetUp has to come first because it creates the world that the spline and track are
    // placed in. The shipped types are registered before a test loads its first template.
    void SetUp() override {
        VehicleTest::SetUp();
        UseShippedContent();
        // The line runs along +Z from the origin, so a distance along the spline is also a z
        // coordinate. The position checks below depend on that.
        m_spline = MakeStraightSpline(1000.0f);
        MakeTrack(m_spline, 100.0f, 95.0f);
    }
    // The world is torn down before the templates are dropped. Clearing the database also keeps
    // the in-memory documents of one test out of the next.
    void TearDown() override {
        VehicleTest::TearDown();
        engine::AssetDatabase::Clear();
    }

    // Spawns a truck template the way the game manager does and runs its first physics step.
    Truck* Spawn(const std::string& path) {
        engine::GameObject* go = engine::Instantiate(engine::AssetDatabase::LoadTemplate(path));
        Truck* truck = go ? go->GetComponent<Truck>() : nullptr;
        // Without a Truck or a controller there is nothing to set up, so the result goes back as
        // it is, possibly null, and the caller's ASSERT reports it.
        if (!truck || !truck->TruckController()) return truck;
        TruckController* tc = truck->TruckController();
        // The spline, tank and power are given before Setup, and the trailers are added after it,
        // so they join a truck that is already set up.
        tc->SetSpline(m_spline);
        tc->SetMaxFuel(1000.0f);
        tc->SetPower(20.0f);
        tc->Setup();
        truck->AddTrailers();
        Step();
        return truck;
    }

    // The trailers behind the truck, front first, by following the chain back from each one.
    static std::vector<TrailerController*> Chain(Truck* truck) {
        // This list holds the trailers in hierarchy order, which need not be their order on the
        // road; the loops below sort them by their links.
        std::vector<TrailerController*> all = truck->gameObject()->GetComponentsInChildren<TrailerController>();
        std::vector<TrailerController*> chain;
        VehicleController* inFront = truck->TruckController();
        // Each pass looks for the trailer whose vehicle in front is the last one found, starting
        // from the truck. With trailers A behind the truck and B behind A, pass one adds A and
        // pass two adds B. A broken link leaves the chain shorter than the list, and the pass
        // limit ends the search even if links form a loop.
        for (size_t n = 0; n < all.size(); ++n)
            for (TrailerController* t : all)
                if (t->NextVehicleController() == inFront) {
                    chain.push_back(t);
                    inFront = t;
                    break;
                }
        return chain;
    }

    // Made anew in SetUp for each test and shared by the track and the trucks a test spawns.
    engine::SplineContainer* m_spline = nullptr;
};

TEST_F(TruckTemplateTest, ShippedTemplatesBuildTheirChains) {
    struct Case {
        const char* path;
        // Expected distances along the spline, front trailer first; the size of the list is also
        // the expected trailer count.
        std::vector<float> trailerDistances;
    };
    const Case cases[] = {
        {"templates/Truck", {40.0f, 30.0f}},
        {"templates/TruckWithTrailer", {40.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Truck* truck = Spawn(c.path);
        ASSERT_NE(truck, nullptr);
        TruckController* tc = truck->TruckController();
        ASSERT_NE(tc, nullptr);
        // The controller sits on a child of the template's root.
        EXPECT_EQ(tc->transform()->parent(), truck->transform());
        EXPECT_EQ(truck->TrailerCount(), static_cast<int>(c.trailerDistances.size()));

        std::vector<TrailerController*> chain = Chain(truck);
        // Stops the test here if a link is missing, since the loop uses the same index for both
        // lists.
        ASSERT_EQ(chain.size(), c.trailerDistances.size());
        for (size_t i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(chain[i]->GetTruckController(), tc);
            EXPECT_EQ(chain[i]->Spline(), m_spline);
            EXPECT_FLOAT_EQ(chain[i]->DistanceAlongSpline(), c.trailerDistances[i]);
            // Distance and z agree because of the straight spline: the first trailer at distance
            // 40 must also stand at z = 40.
            EXPECT_NEAR(chain[i]->transform()->position().z, c.trailerDistances[i], 1e-3f);
            // Each trailer's root is its own Trailer, created under the truck's root.
            Trailer* root = chain[i]->transform()->parent()->gameObject()->GetComponent<Trailer>();
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->TrailerController(), chain[i]);
            EXPECT_EQ(root->transform()->parent(), truck->transform());
        }
        EXPECT_NEAR(tc->transform()->position().z, TruckController::START_DISTANCE, 1e-3f);
        // The truck is destroyed and a frame run before the next row spawns its own on the same
        // spline.
        engine::Destroy(truck->gameObject());
        Step();
    }
}

TEST_F(TruckTemplateTest, TrailerCountAndBuiltInTrailer) {
    struct Case {
        const char* name;
        int numTrailers;
        bool builtIn;
        int expected;
    };
    const Case cases[] = {
        {"three trailers", 3, false, 3},
        {"none", 0, false, 0},
        {"a negative count makes none", -2, false, 0},
        {"a built-in trailer ignores the count", 3, true, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new path for each row, so that no row can load a document stored for an earlier one.
        std::string path = "templates/TestTruck" + std::to_string(n++);
        engine::AssetDatabase::SetInMemory(path, TruckDocument(c.numTrailers, c.builtIn));
        Truck* truck = Spawn(path);
        ASSERT_NE(truck, nullptr);
        EXPECT_EQ(truck->TrailerCount(), c.expected);
        std::vector<TrailerController*> chain = Chain(truck);
        // Counts the trailers in the hierarchy as well as in the chain, because a trailer that was
        // created but never linked would not show up in the chain.
        EXPECT_EQ(static_cast<int>(truck->gameObject()->GetComponentsInChildren<TrailerController>().size()),
                  c.expected);
        ASSERT_EQ(static_cast<int>(chain.size()), c.expected);
        // Trailers stand 10 units apart from 40 backwards, so three of them are expected at 40, 30
        // and 20.
        for (int i = 0; i < c.expected; ++i)
            EXPECT_FLOAT_EQ(chain[static_cast<size_t>(i)]->DistanceAlongSpline(),
                            40.0f - 10.0f * static_cast<float>(i));
        engine::Destroy(truck->gameObject());
        Step();
    }
}

TEST_F(TruckTemplateTest, TheShippedTruckTakesTheUpgradeValuesAndSmokesFromItsOwnExhaust) {
    Truck* truck = Spawn("templates/Truck");
    ASSERT_NE(truck, nullptr);
    TruckController* tc = truck->TruckController();
    // The template stores no tank or power of its own, so the upgrade values apply.
    EXPECT_EQ(tc->MaxFuel(), 1000.0f);
    EXPECT_EQ(tc->Power(), 20.0f);

    auto* smoke = truck->gameObject()->GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(smoke, nullptr);
    // No smoke before the game has started, which makes the rate measured below the result of
    // thrusting.
    EXPECT_EQ(smoke->emission().rateOverTime, 0.0f);
    GameplayEvents::SendGameStartedEvent();
    Hold(true);
    Step(3);
    EXPECT_NEAR(smoke->emission().rateOverTime, TruckController::THRUST_SMOKE_RATE, 1.0f) << "thin at walking pace";
    // Reads the stored template after the spawned truck has smoked. If the two shared their
    // emission settings, the rate would have changed here too.
    auto* stored = engine::AssetDatabase::LoadTemplate("templates/Truck")
                       .gameObject()
                       ->GetComponentInChildren<engine::ParticleSystem>(true);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->emission().rateOverTime, 0.0f) << "the template itself is left alone";
}

TEST_F(TruckTemplateTest, TheFuelRingFollowsTheTruckAndGoesWithIt) {
    // Two minimal templates: a ring that is just a UnitHUD, and a truck whose controller names
    // that ring as its gauge. The shipped assets play no part in the result.
    engine::AssetDatabase::SetInMemory("templates/TestRing",
                                       R"({"root": {"name": "Ring", "components": [{"type": "UnitHUD"}]}})");
    engine::AssetDatabase::SetInMemory("templates/TestRingTruck", R"({"root": {"name": "T",
        "components": [{"type": "Truck", "fields": {"m_truckController": {"ref": "ctl"}}}],
        "children": [{"name": "Body", "components": [{"type": "TruckController", "id": "ctl",
            "fields": {"m_fuelGaugePrefab": {"asset": "templates/TestRing"}}}]}]}})");
    Truck* truck = Spawn("templates/TestRingTruck");
    ASSERT_NE(truck, nullptr);
    TruckController* tc = truck->TruckController();
    UnitHUD* ring = tc->FuelRing();
    ASSERT_NE(ring, nullptr);
    // The ring follows the controller's object, which is the child named Body, and not the truck's
    // root.
    EXPECT_EQ(ring->Target(), tc->transform());
    EXPECT_TRUE(ring->enabled());
    // Held as a Ref because the check after the destruction asks whether the object still exists;
    // the raw ring pointer must not be used by then.
    engine::Ref<engine::GameObject> ringObject = ring->gameObject();

    engine::Destroy(truck->gameObject());
    Step(2);
    EXPECT_FALSE(ringObject) << "the ring is destroyed with the truck";
}

TEST_F(TruckTemplateTest, TruckSplineControllerRemembersWhereItsBodySits) {
    // The tracked body is a child placed at (1, 2, 3) from the root. It is kinematic, so gravity
    // and forces do not move it during the step.
    engine::AssetDatabase::SetInMemory("templates/TestFollower", R"({"root": {"name": "Follower",
        "components": [{"type": "TruckSplineController", "fields": {"m_trackingRigidbody": {"ref": "body"}}}],
        "children": [{"id": "body", "name": "Body", "position": [1, 2, 3],
            "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}}]}]}})");
    // The root is put at x = 10, so the body's world position is (11, 2, 3). An expected offset of
    // (1, 2, 3) therefore shows that the offset is relative to the root and not a world position.
    engine::GameObject* go = engine::Instantiate(engine::AssetDatabase::LoadTemplate("templates/TestFollower"),
                                                 glm::vec3(10.0f, 0.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_NE(go, nullptr);
    auto* follower = go->GetComponent<TruckSplineController>();
    ASSERT_NE(follower, nullptr);
    // The follower gets one frame to run before its offset is read.
    Step();
    EXPECT_EQ(follower->TrackingOffset(), glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(TruckTemplateTest, TheShippedTruckShowsItsFuelAndPowerLevels) {
    Truck* truck = Spawn("templates/Truck");
    ASSERT_NE(truck, nullptr);
    auto* look = truck->GetComponent<TruckUpgradeLook>();
    ASSERT_NE(look, nullptr);
    engine::GameObject* root = truck->gameObject();
    // Searches the whole hierarchy by name. Passing true matters, since parts such as the rims
    // must be found while they are switched off.
    auto find = [&](const char* name) {
        for (engine::Transform* t : root->GetComponentsInChildren<engine::Transform>(true))
            if (t->gameObject()->name() == name) return t->gameObject();
        // The cast gives both return statements the same type, which the lambda needs for its
        // return type to be deduced.
        return static_cast<engine::GameObject*>(nullptr);
    };
    engine::GameObject* tank = find("FuelTank");
    engine::GameObject* cab = find("Cab");
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(cab, nullptr);
    struct Case {
        int fuel, power;
        bool secondTank, stack, rims;
    };
    // The second tank appears with fuel 3 and the stack with power 3, each without the other. The
    // rims appear just in the 8/9 row, where both levels are high, so the table does not tell
    // which of them brings the rims. A row with power 1 must come first, because later rows
    // compare their paint with the one stored there.
    const Case cases[] = {{1, 1, false, false, false},
                          {3, 1, true, false, false},
                          {1, 3, false, true, false},
                          {3, 3, true, true, false},
                          {8, 9, true, true, true}};
    std::map<int, float> tankSize; // by fuel level
    engine::Material* paintAtOne = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fuel) + "/" + std::to_string(c.power));
        // The same truck is changed again and again, also downwards: going from 3/1 to 1/3 must
        // hide the second tank and shrink the main one again.
        look->Apply(c.fuel, c.power);
        EXPECT_EQ(find("FuelTankRight")->activeSelf(), c.secondTank);
        EXPECT_EQ(find("ExhaustStack")->activeSelf(), c.stack);
        EXPECT_EQ(find("Rims")->activeSelf(), c.rims);
        const float size = tank->transform()->localScale().x;
        // Fuel levels 1 and 3 each occur with two power levels, so a repeated level shows that
        // power does not affect the tank's size. The count check keeps the first occurrence from
        // being compared with a freshly inserted 0.
        if (tankSize.count(c.fuel)) {
            EXPECT_FLOAT_EQ(size, tankSize[c.fuel]) << "the same for the same level";
        }
        tankSize[c.fuel] = size;
        engine::Material* paint = cab->GetComponent<engine::MeshRenderer>()->sharedMaterial();
        if (c.power == 1) {
            paintAtOne = paint;
        } else {
            EXPECT_NE(paint, paintAtOne) << "another paint for more power";
        }
    }
    EXPECT_GT(tankSize[3], tankSize[1]) << "a bigger tank for more fuel";
    EXPECT_GT(tankSize[8], tankSize[3]);

    // Flames from the exhaust only while thrusting, and only with enough power.
    auto* flames = find("Flames")->GetComponent<engine::ParticleSystem>();
    // Back to the lowest levels, since the last row of the table left the truck at 8/9.
    look->Apply(1, 1);
    GameplayEvents::SendGameStartedEvent();
    Hold(true);
    Step(2);
    EXPECT_EQ(flames->emission().rateOverTime, 0.0f);
    // The power is raised while the thrust is still held, so the new level has to take effect
    // within one frame and without a fresh press.
    look->Apply(1, 3);
    Step();
    EXPECT_GT(flames->emission().rateOverTime, 0.0f);
    Hold(false);
    Step(2);
    EXPECT_EQ(flames->emission().rateOverTime, 0.0f);
}
