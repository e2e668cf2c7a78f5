// The boarding jump and the landing: the path over the jump's curves to a landing point that
// travels with the container, the cargo item that takes the pickup's place, the pulse, and a
// container that goes away mid-jump.
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/cargo/Pickup.h"
#include "game/cargo/PickupEffect.h"
#include "game/cargo/PickupManager.h"
#include "tests/game/cargo/PickupFixture.h"

namespace {

const std::string TRACK = R"("m_endPosition": 100, "m_stationPosition": 100)";
// A pickup whose jump is easy to follow: straight across at an even pace (x curve t), up and
// down in straight lines (y curve 1 - |2t - 1|, height 2), half a second long.
const char* LINEAR_PICKUP = R"({"root": {"name": "LinearPickup", "components": [{"type": "Pickup", "fields": {
    "m_jumpOnXCurve": {"keys": [{"time": 0, "value": 0, "outTangent": 1}, {"time": 1, "value": 1, "inTangent": 1}]},
    "m_jumpOnYCurve": {"keys": [{"time": 0, "value": 0, "outTangent": 2},
                                {"time": 0.5, "value": 1, "inTangent": 2, "outTangent": -2},
                                {"time": 1, "value": 0, "inTangent": -2}]},
    "m_jumpOnHeight": 2, "m_jumpOnSpeed": 2}},
    {"type": "CargoPickupEffect", "fields": {"m_cargoItemPrefab": {"asset": "templates/pickups/ParcelCargo"}}}]}})";

/// An effect of the test's own: records every landing it is told of, in one list for all.
class RecordingEffect : public PickupEffect {
public:
    static void Reflect(engine::TypeBuilder<RecordingEffect>& t) { t.Field("m_label", &RecordingEffect::m_label); }
    void OnLanded(const Landing& landing) override {
        heard.push_back({m_label, landing.point, landing.container, landing.pickup.gameObject()->IsDestroying()});
    }
    struct Heard {
        std::string label;
        glm::vec3 point;
        engine::BoxCollider* container;
        bool pickupGoing;
    };
    static inline std::vector<Heard> heard;
    std::string m_label;
};

class PickupJumpTest : public PickupTest {
protected:
    void SetUp() override {
        PickupTest::SetUp();
        engine::TypeRegistry::Register<RecordingEffect>("RecordingEffect");
        RecordingEffect::heard.clear();
    }

    /// One pickup at distance 100, 8 beside the track, sent off at once into a 2 x 2 x 4 box
    /// centred 1 above an object at (0, 2, 100); `pickupTemplate` is the pickup's template.
    Pickup* SendOne(const char* pickupTemplate = LINEAR_PICKUP) {
        engine::AssetDatabase::SetInMemory("templates/test/LinearPickup", pickupTemplate);
        LoadTrackScene(1000, TRACK, R"("m_pickupPrefab": {"asset": "templates/test/LinearPickup"},
            "m_numberOfGroups": 1, "m_numberOfPickupsInAGroup": 1)");
        m_container = MakeContainer({0, 2, 100}, {0, 1, 0}, {2, 2, 4});
        Manager()->SpawnPickups(m_container);
        Manager()->CheckForNearbyPickups(MakeVehicle(95.0f));
        Pickup* p = Manager()->Pickups().at(0).Get();
        EXPECT_TRUE(p && p->Boarded());
        return p;
    }
    glm::vec3 Destination(const Pickup& p) const {
        return m_container->transform()->TransformPoint(p.LocalDestinationPosition());
    }

    engine::BoxCollider* m_container = nullptr;
};

TEST_F(PickupJumpTest, TheJumpFollowsItsCurvesToALandingPointThatMovesWithTheContainer) {
    Pickup* pickup = SendOne();
    // Read only while it lives: it removes itself the frame it lands.
    const engine::Ref<Pickup> alive(pickup);
    const glm::vec3 start = pickup->StartJumpPos();
    EXPECT_NEAR(std::fabs(start.x), 8.0f, 1e-4f);

    Step(15); // t = 15 / 60 x 2 = 0.5: half way across, at the top
    ASSERT_NEAR(pickup->JumpTimer(), 0.5f, 1e-4f);
    glm::vec3 expected = start + (Destination(*pickup) - start) * 0.5f + glm::vec3(0, 2, 0);
    EXPECT_NEAR(glm::length(pickup->transform()->position() - expected), 0.0f, 1e-3f);

    // The container drives on: the rest of the jump aims at where it is now.
    m_container->transform()->SetPosition({0, 2, 110});
    Step(6); // t = 0.7
    const float t = pickup->JumpTimer();
    ASSERT_NEAR(t, 0.7f, 1e-4f);
    expected = start + (Destination(*pickup) - start) * t + glm::vec3(0, 2.0f * (1.0f - std::fabs(2.0f * t - 1.0f)), 0);
    EXPECT_NEAR(glm::length(pickup->transform()->position() - expected), 0.0f, 1e-3f);
    const glm::vec3 landing = Destination(*pickup);

    EXPECT_EQ(Cargo()->ListedCount(), 0);
    Step(9); // t reaches 1: lands
    ASSERT_EQ(Cargo()->ListedCount(), 1) << "the cargo item is registered";
    CargoItem* item = Cargo()->Cargos()[0].Get();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(alive) << "the pickup is gone the frame it lands";
    EXPECT_NEAR(glm::length(item->transform()->position() - landing), 0.0f, 1e-3f);
    EXPECT_EQ(item->transform()->parent(), nullptr) << "at the top level";
    // Without a truck the container velocity reads zero: only the small push down remains.
    EXPECT_NEAR(glm::length(item->Body()->velocity() - glm::vec3(0, -0.1f, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(m_haptics->Count(VTCore::IHapticsManager::LIGHT), 1);
    EXPECT_EQ(m_haptics->pulses.size(), 1u);
    Step();
    EXPECT_EQ(LivePickupObjects(), 0) << "the pickup is gone once it landed";
    Step(60);
    EXPECT_EQ(Cargo()->ListedCount(), 1) << "it lands once";
    EXPECT_EQ(m_haptics->pulses.size(), 1u);
}

TEST_F(PickupJumpTest, APickupWhoseContainerIsDestroyedMidJumpGoesWithoutBecomingCargo) {
    Pickup* pickup = SendOne();
    Step(5);
    ASSERT_GT(pickup->JumpTimer(), 0.0f);
    engine::Destroy(m_container->gameObject());
    Step(3);
    EXPECT_EQ(LivePickupObjects(), 0);
    EXPECT_EQ(Cargo()->ListedCount(), 0);
    EXPECT_TRUE(m_haptics->pulses.empty());
}

TEST_F(PickupJumpTest, LandingPulseIsLeftOutOnlyOnAndroidPhonesWithLittleMemory) {
    struct Case {
        const char* platform;
        int memoryMB;
        bool pulse;
    };
    for (Case c : {Case{"Android", 2048, false}, Case{"Android", 3072, false}, Case{"Android", 0, false},
                   Case{"Android", 3073, true}, Case{"Android", 8192, true}, Case{"LinuxPlayer", 1024, true},
                   Case{"IPhonePlayer", 2048, true}}) {
        SCOPED_TRACE(std::string(c.platform) + " " + std::to_string(c.memoryMB));
        EXPECT_EQ(Pickup::LandingHapticsAllowed(c.platform, c.memoryMB), c.pulse);
    }
}

TEST_F(PickupJumpTest, LandingRunsEveryEffectOnThePickupInItsOrderAndBecomingCargoIsOneOfThem) {
    // The jump of LINEAR_PICKUP with other effects beside it.
    const std::string jump = R"({"type": "Pickup", "fields": {"m_jumpOnXCurve": {"keys": [
        {"time": 0, "value": 0, "outTangent": 1}, {"time": 1, "value": 1, "inTangent": 1}]}, "m_jumpOnSpeed": 2}})";
    const std::string cargo =
        R"({"type": "CargoPickupEffect", "fields": {"m_cargoItemPrefab": {"asset": "templates/pickups/ParcelCargo"}}})";
    const auto recording = [](const char* label) {
        return std::string(R"({"type": "RecordingEffect", "fields": {"m_label": ")") + label + "\"}}";
    };
    struct Case {
        const char* name;
        std::string effects; // components after the Pickup
        int cargo;           // cargo items registered by the landing
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"becomes cargo only", cargo, 1, {}},
        {"an effect of its own only", recording("a"), 0, {"a"}},
        {"several, in their order", recording("a") + ", " + cargo + ", " + recording("b"), 1, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = R"({"root": {"name": "Custom", "components": [)" + jump + ", " + c.effects + "]}}";
        Pickup* pickup = SendOne(text.c_str());
        ASSERT_NE(pickup, nullptr);
        const int listedBefore = Cargo()->ListedCount();
        const size_t pulsesBefore = m_haptics->pulses.size();
        RecordingEffect::heard.clear();
        Step(30); // half a second: it lands
        EXPECT_EQ(LivePickupObjects(), 0);
        EXPECT_EQ(Cargo()->ListedCount() - listedBefore, c.cargo);
        EXPECT_EQ(m_haptics->pulses.size() - pulsesBefore, 1u) << "every landing gives its pulse";
        ASSERT_EQ(RecordingEffect::heard.size(), c.heard.size());
        for (size_t i = 0; i < c.heard.size(); ++i) {
            const RecordingEffect::Heard& h = RecordingEffect::heard[i];
            EXPECT_EQ(h.label, c.heard[i]);
            EXPECT_EQ(h.container, m_container);
            EXPECT_TRUE(h.pickupGoing) << "the pickup is already on its way out";
            // The landing point lies inside the container's box, three tenths of its height below the centre.
            const glm::vec3 local = m_container->transform()->InverseTransformPoint(h.point);
            EXPECT_NEAR(local.y, 1.0f - 0.6f, 1e-3f);
            EXPECT_LE(std::fabs(local.x), 0.8f + 1e-4f);
        }
        if (c.cargo) {
            CargoItem* item = Cargo()->Cargos().back().Get();
            ASSERT_NE(item, nullptr);
            if (!c.heard.empty()) {
                EXPECT_NEAR(glm::length(item->transform()->position() - RecordingEffect::heard[0].point), 0.0f, 1e-3f)
                    << "every effect is told the same landing point";
            }
        }
        engine::Destroy(Manager()->gameObject());
        engine::Destroy(m_container->gameObject());
        engine::SceneManager::UnloadSceneAsync("PickupTestTrack");
        Step(2);
    }
}

TEST_F(PickupJumpTest, TheContentCheckAsksEveryPickupForAnEffectThatCanDoItsWork) {
    struct Case {
        const char* name;
        const char* pickupComponents; // the template's components
        const char* managerFields;    // after m_pickupPrefab
        const char* path;             // empty: the check passes
        const char* message;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"a parcel", R"({"type": "Pickup"}, {"type": "CargoPickupEffect", "fields": {"m_cargoItemPrefab": {"asset": "templates/pickups/ParcelCargo"}}})",
         "", "", ""},
        {"no effect", R"({"type": "Pickup"})", "", "root.components[0]", "needs a PickupEffect"},
        {"cargo without a template", R"({"type": "Pickup"}, {"type": "CargoPickupEffect"})", "",
         "root.components[1].fields.m_cargoItemPrefab", "the cargo item the pickup becomes"},
        {"cargo that is no cargo", R"({"type": "Pickup"}, {"type": "CargoPickupEffect", "fields": {"m_cargoItemPrefab": {"asset": "templates/pickups/Coin"}}})",
         "", "root.components[1].fields.m_cargoItemPrefab", "no CargoItem on its root"},
        {"no pickup in the manager's template", R"({"type": "RecordingEffect"})", "",
         "objects[0].components[0].fields.m_pickupPrefab", "has no Pickup on its root"},
        {"no pickup in a placement's template", R"({"type": "Pickup"}, {"type": "RecordingEffect"})",
         R"(, "m_numberOfGroups": 0, "m_placements": [{"m_along": 0}, {"m_along": 1, "m_prefab": {"asset": "templates/pickups/ParcelCargo"}}])",
         "objects[0].components[0].fields.m_placements[1].m_prefab", "has no Pickup on its root"},
    };
    // clang-format on
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A template of its own each time: a template is checked when it is first built.
        const std::string pickupPath = "templates/test/Checked" + std::to_string(++n);
        engine::AssetDatabase::SetInMemory(pickupPath, std::string(R"({"root": {"name": "P", "components": [)") +
                                                           c.pickupComponents + "]}}");
        engine::AssetDatabase::SetInMemory("scenes/PickupCheck",
                                           R"({"objects": [{"name": "Level", "components": [{"type": "PickupManager",
            "fields": {"m_pickupPrefab": {"asset": ")" +
                                               pickupPath + "\"}" + c.managerFields + "}}]}]}");
        if (!*c.path) {
            EXPECT_TRUE(engine::SceneManager::CheckScene("PickupCheck"));
            continue;
        }
        try {
            engine::SceneManager::CheckScene("PickupCheck");
            ADD_FAILURE() << "no error";
        } catch (const engine::ContentError& e) {
            EXPECT_EQ(e.jsonPath(), c.path) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
