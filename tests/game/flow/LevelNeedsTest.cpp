#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentError.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/economy/UpgradeManager.h"
#include "game/economy/UpgradeScriptable.h"
#include "game/session/LevelNeeds.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

/// The Level component of a level scene with the given fields besides its track spline.
std::string LevelWith(const std::string& fields) {
    return R"({"type": "Level", "fields": {"m_trackSpline": {"ref": "spline"}, )" + fields + "}}";
}
/// A level scene on a straight 600-unit track: the level object's components, the fields of
/// its Track (none without a Track) and further objects. A second spline lies beside it.
std::string Scene(const std::string& levelComponents,
                  const std::string& trackFields = R"("m_trackSpline": {"ref": "spline"}, "m_endPosition": 100)",
                  const std::string& moreObjects = "") {
    std::string track;
    if (!trackFields.empty())
        track = R"({"name": "Track", "components": [{"type": "Track", "fields": {)" + trackFields + "}}]},";
    return R"({"objects": [
      {"id": "spline", "components": [{"type": "SplineContainer",
        "fields": {"m_curve": {"knots": [{"position": [0, 0, 0]}, {"position": [0, 0, 600]}]}}}]},
      {"id": "other", "components": [{"type": "SplineContainer",
        "fields": {"m_curve": {"knots": [{"position": [9, 0, 0]}, {"position": [9, 0, 900]}]}}}]},)" +
           track + R"({"name": "Level", "components": [)" + levelComponents + "]}" + moreObjects + "]}";
}
const std::string TRUCK = LevelWith(R"("m_truckType": {"asset": "templates/test/Truck"})");

} // namespace

class LevelNeedsTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The shipped truck without trailers; its own tank and engine are 0, so the upgrades' apply.
        engine::AssetDatabase::SetInMemory("templates/test/Truck", R"({"root": {"template": "templates/Truck",
            "overrides": {"Truck": {"m_numTrailers": 0}}}})");
        engine::AssetDatabase::SetInMemory("templates/test/OwnEngine", R"({"root": {"template": "templates/Truck",
            "overrides": {"Truck": {"m_numTrailers": 0}, "truckController": {"m_maxFuel": 100, "m_power": 20}}}})");
    }
};

// Each case takes one thing a level needs away from a playable one; the content check names
// the field of the Level (or the scene) and the reason.
TEST_F(LevelNeedsTest, ALevelIsCheckedForWhatPlayingItNeeds) {
    struct Case {
        const char* name;
        std::string scene;
        float upgradeFuel, upgradePower; // what the upgrades give at the first level
        const char* path;                // of the error (empty: playable)
        const char* reason;
    };
    const std::string level = "objects[3].components[0]";
    const Case cases[] = {
        {"playable", Scene(TRUCK), 250, 20, "", ""},
        {"the truck's own tank and engine", Scene(LevelWith(R"("m_truckType": {"asset": "templates/test/OwnEngine"})")),
         0, 0, "", ""},
        {"a finish exactly at the start", Scene(TRUCK, R"("m_trackSpline": {"ref": "spline"}, "m_endPosition": 550)"),
         250, 20, "", ""},
        {"no Track", Scene(TRUCK, ""), 250, 20, "objects[2].components[0]", "has no Track"},
        {"the finish measured on another spline",
         Scene(TRUCK, R"("m_trackSpline": {"ref": "other"}, "m_endPosition": 100)"), 250, 20, ".fields.m_trackSpline",
         "another spline"},
        {"the finish behind the start", Scene(TRUCK, R"("m_trackSpline": {"ref": "spline"}, "m_endPosition": 560)"),
         250, 20, ".fields.m_trackSpline", "lies behind where the truck of 'templates/test/Truck' starts"},
        {"an empty tank", Scene(TRUCK), 0, 20, ".fields.m_truckType", "fuel tank"},
        {"an engine of 0", Scene(TRUCK), 250, 0, ".fields.m_truckType", "has no power"},
        {"cargo without templates",
         Scene(LevelWith(R"("m_truckType": {"asset": "templates/test/Truck"}, "m_cargoQuantity": 5)")), 250, 20,
         ".fields.m_cargoPrefabs", "names no cargo template"},
        {"a train level whose train is a crate",
         Scene(LevelWith(R"("m_truckType": null)") + R"(, {"type": "TrainLevel", "fields": {"m_trackSpline":
            {"ref": "spline"}, "m_trainPrefab": {"asset": "templates/cargo/CrateLarge"}}})"),
         250, 20, ".", "has no Train on its root"},
    };
    FuelUpgrade fuel;
    PowerUpgrade power;
    auto* upgrades = engine::GameObject::Create("Managers")->AddComponent<UpgradeManager>();
    upgrades->m_fuelUpgrade = &fuel;
    upgrades->m_powerUpgrade = &power;
    ASSERT_EQ(UpgradeManager::Existing(), upgrades);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fuel.startingFuelCapacity = c.upgradeFuel;
        power.startingPower = c.upgradePower;

        engine::AssetDatabase::SetInMemory("scenes/NeedsLevel", c.scene);
        std::string path, what;
        try {
            engine::SceneManager::CheckScene("NeedsLevel", LevelNeeds::CheckScene);
        } catch (const engine::ContentError& e) {
            path = e.jsonPath();
            what = e.what();
        }
        if (!*c.reason) {
            EXPECT_EQ(what, "");
        } else {
            EXPECT_NE(what.find(c.reason), std::string::npos) << what;
            // A leading '.' is relative to the Level component; "." is the component itself.
            const std::string expected = c.path[0] != '.'             ? c.path
                                         : std::string(c.path) == "." ? level
                                                                      : level + c.path;
            EXPECT_EQ(path, expected) << what;
        }
    }
    upgrades->m_fuelUpgrade = nullptr; // the documents go before the manager
    upgrades->m_powerUpgrade = nullptr;
}

TEST_F(LevelNeedsTest, ASceneListedAsALevelHoldsOneLevel) {
    for (const auto& [scene, reason] : {
             std::pair{std::string(R"({"objects": [{"name": "Nothing"}]})"), "needs an object with a Level"},
             std::pair{Scene(TRUCK, R"("m_trackSpline": {"ref": "spline"})", R"(, {"components": [)" + TRUCK + "]}"),
                       "has 2"},
         }) {
        SCOPED_TRACE(reason);
        engine::AssetDatabase::SetInMemory("scenes/NeedsLevel", scene);
        try {
            engine::SceneManager::CheckScene("NeedsLevel", LevelNeeds::CheckScene);
            ADD_FAILURE() << "no error";
        } catch (const engine::ContentError& e) {
            EXPECT_EQ(e.jsonPath(), "objects");
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
}
