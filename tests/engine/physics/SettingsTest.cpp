/*
 * Feeds project settings to Physics as parsed JSON, as a file and as a folder, then reads them
 * back through Layers, the Physics getters and a moving body. Faults must arrive as ContentError
 * carrying the file and the JSON path. The settings sit behind static calls, so the checks that
 * nothing changed compare with a default PhysicsSettings and need each test to start from
 * defaults.
 */
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/ContentError.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using haul::test::PhysicsTest;

namespace {
using SettingsTest = PhysicsTest;

TEST_F(SettingsTest, ProjectSettingsApplyLayersMatrixGravityAndSolver) {
    // A collision pair may use names or numbers: "Cargo" and "Pickup" resolve to 8 and 9 through
    // the layers of the same document, while [9, 9] makes a layer ignore itself.
    Physics::LoadSettings(nlohmann::json::parse(R"({
        "layers": {"8": "Cargo", "9": "Pickup", "2": "Ignore Raycast"},
        "ignoreCollisions": [["Cargo", "Pickup"], [9, 9]],
        "gravity": [0, -20, 0],
        "physics": {"substeps": 2, "substepAcceleration": 50, "solverIterations": 6, "queriesHitTriggers": false}
    })"));
    EXPECT_EQ(Layers::NameToLayer("Cargo"), 8);
    EXPECT_EQ(Layers::LayerToName(9), "Pickup");
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 9));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    EXPECT_EQ(Physics::settings().substeps, 2);
    EXPECT_EQ(Physics::settings().substepAcceleration, 50.0f);
    EXPECT_EQ(Physics::settings().solverIterations, 6);
    EXPECT_FALSE(Physics::queriesHitTriggers());

    GameObject* box = Box("box", {0, 0, 0}, {1, 1, 1}, 1.0f);
    Step();
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity().y, -20.0f * 0.02f, 1e-4f) << "the world's gravity";
    // With gravity gone the body keeps the -0.4 it gained in the first step, which shows that the
    // change reaches a world already running.
    Physics::SetGravity({0, 0, 0});
    Step();
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity().y, -20.0f * 0.02f, 1e-4f);
}

TEST_F(SettingsTest, FaultsNameTheFileAndPlaceAndChangeNothing) {
    struct Case {
        const char* doc;
        const char* path;
    };
    // The path points at the narrowest place at fault: a wrong element gives /gravity/1, a wrong
    // length gives /gravity, and a name used twice gives /layers. Unknown keys such as "substep"
    // are faults too.
    const Case cases[] = {
        {R"([1, 2])", ""},
        {R"({"layers": ["Cargo"]})", "/layers"},
        {R"({"layers": {"40": "Cargo"}})", "/layers/40"},
        {R"({"layers": {"x": "Cargo"}})", "/layers/x"},
        {R"({"layers": {"1": "Cargo"}})", "/layers/1"},
        {R"({"layers": {"8": ""}})", "/layers/8"},
        {R"({"layers": {"8": "Cargo", "9": "Cargo"}})", "/layers"},
        {R"({"ignoreCollisions": [["Cargo", "Default"]]})", "/ignoreCollisions/0/0"},
        {R"({"ignoreCollisions": [["Default"]]})", "/ignoreCollisions/0"},
        {R"({"gravity": [0, "down", 0]})", "/gravity/1"},
        {R"({"gravity": [0, -9.81]})", "/gravity"},
        {R"({"physics": {"substeps": 0}})", "/physics/substeps"},
        {R"({"physics": {"substepAcceleration": -1}})", "/physics/substepAcceleration"},
        {R"({"physics": {"solverIterations": 2.5}})", "/physics/solverIterations"},
        {R"({"physics": {"substep": 2}})", "/physics/substep"},
        {R"({"physics": {"defaultBounciness": 2}})", "/physics/defaultBounciness"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        try {
            Physics::LoadSettings(nlohmann::json::parse(c.doc), "assets/ProjectSettings.json");
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "assets/ProjectSettings.json");
            EXPECT_EQ(e.jsonPath(), c.path);
        }
        // The row naming both 8 and 9 "Cargo" has a valid first entry, so this would give 8 if
        // layers were applied before the whole document was checked.
        EXPECT_EQ(Layers::NameToLayer("Cargo"), -1);
        EXPECT_EQ(Physics::settings().substeps, PhysicsSettings{}.substeps);
        EXPECT_EQ(Physics::gravity(), PhysicsSettings{}.gravity);
    }
}

TEST_F(SettingsTest, FilesThatCannotBeReadOrParsedAreNamed) {
    EXPECT_NO_THROW(Physics::LoadProjectSettings("/nonexistent/dir")) << "no settings file: defaults";
    std::string path = testing::TempDir() + "/ProjectSettings.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load.
    std::ofstream(path) << "{\"gravity\": [0, -1, ";
    try {
        Physics::LoadSettingsFile(path);
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), path);
    }
    std::ofstream(path) << "{\"gravity\": [0, -1, 0]}";
    Physics::LoadProjectSettings(testing::TempDir());
    EXPECT_EQ(Physics::gravity(), glm::vec3(0, -1, 0));
}

TEST_F(SettingsTest, ShippedProjectSettingsLoad) {
    Physics::LoadProjectSettings(HAUL_ASSETS_DIR);
    EXPECT_EQ(Layers::LayerToName(Layers::IGNORE_RAYCAST), "Ignore Raycast");
    // An unknown name gives -1, so this asks only that the layer exists, whatever its number.
    EXPECT_GE(Layers::NameToLayer("Cargo"), 0);
}

} // namespace
