/*
 * Runs the game once per case on a copy of the assets in which a defect was planted, and checks
 * how the process ends and what it prints. A case holds a function that takes the root of the
 * copy; EditScene and ReplaceText build such functions, and special defects use a lambda of their
 * own. Both helpers assert that they changed something, so a renamed field shows up as a test
 * failure and not as a case that breaks nothing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/Process.h"

namespace fs = std::filesystem;
using haul::test::RunHaul;
using haul::test::TempDir;
using nlohmann::json;

namespace {
// A file that cannot be opened reads as an empty string. EditScene then fails in json::parse, and
// ReplaceText fails its comparison because nothing changed.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
// The temporary stream closes at the end of the statement, so the text is flushed before the game
// starts.
void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

/// Edits the first component of `type` found in a scene document (roots and children).
void EditComponent(json& node, const std::string& type, const std::function<void(json& fields)>& edit, bool& done) {
    // An object's own components come before its children, depth first. `done` is shared by the
    // whole recursion, so a second component of the same type stays as it was.
    if (node.contains("components"))
        for (auto& c : node["components"])
            if (!done && c["type"] == type) {
                // The non-const [] adds a missing "fields" as null, and the edit's first
                // assignment turns that into an object.
                edit(c["fields"]);
                done = true;
            }
    if (node.contains("children"))
        for (auto& child : node["children"]) EditComponent(child, type, edit, done);
}
std::function<void(const fs::path&)> EditScene(const std::string& scene, const std::string& type,
                                               std::function<void(json&)> edit) {
    // Captures by value, because the edit runs after the arguments of EditScene are gone.
    return [=](const fs::path& root) {
        // `scene` may hold a subfolder: "train/Train02" gives scenes/train/Train02.json.
        const fs::path file = root / "scenes" / (scene + ".json");
        json doc = json::parse(ReadText(file));
        bool done = false;
        for (auto& object : doc["objects"]) EditComponent(object, type, edit, done);
        ASSERT_TRUE(done) << type << " in " << scene;
        // The file is laid out anew with one space of indent, so line numbers of the shipped file
        // no longer hold; the cases built this way expect JSON paths.
        WriteText(file, doc.dump(1));
    };
}
std::function<void(const fs::path&)> ReplaceText(const std::string& file, const std::string& pattern,
                                                 const std::string& with) {
    return [=](const fs::path& root) {
        const std::string before = ReadText(root / file);
        // Replaces every match, not just the first, and a $ in `with` would be read as a reference
        // to the match. Keep patterns narrow.
        const std::string after = std::regex_replace(before, std::regex(pattern), with);
        ASSERT_NE(before, after) << pattern << " in " << file;
        WriteText(root / file, after);
    };
}
} // namespace

// Each case breaks one thing in a copy of the shipped content. The game checks every level of
// its list at start-up: it must end at once with exit code 2 and say which file and which
// place, never run on with a level that cannot start.
TEST(BrokenContent, EachCaseEndsAtOnceNamingTheFileAndPlace) {
    // `file` is where the game places the fault, which need not be the file that was changed:
    // emptying templates/TruckSolo.json is reported for scenes/Level01.json, which refers to it.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> breakIt;
        std::string file;  // named in the output
        std::string place; // JSON path (or line) named in the output
    };
    const Case cases[] = {
        {"malformed JSON in a later level", ReplaceText("scenes/Level07.json", "\\}\\s*$", ""), "scenes/Level07.json",
         "invalid JSON at line"},
        {"unknown component",
         [](const fs::path& root) {
             // Written out because EditScene hands over only the fields of a component, and this
             // case adds a component. The new one lands at components[1] only while Level is the
             // object's sole component.
             const fs::path file = root / "scenes/Level02.json";
             json doc = json::parse(ReadText(file));
             for (auto& object : doc["objects"])
                 if (object.contains("components") && object["components"][0]["type"] == "Level")
                     object["components"].push_back({{"type", "NoSuchThing"}});
             WriteText(file, doc.dump(1));
         },
         "scenes/Level02.json", "components[1].type: unknown component type \"NoSuchThing\""},
        {"missing template",
         EditScene("Level03", "Level",
                   [](json& f) {
                       f["m_truckType"] = {{"asset", "templates/Nope"}};
                   }),
         "scenes/Level03.json", "fields.m_truckType: template 'templates/Nope' not found"},
        {"template cycle", ReplaceText("templates/TruckSolo.json", "\"templates/Truck\"", "\"templates/TruckSolo\""),
         "templates/TruckSolo.json", "root.template"},
        {"zero-knot spline",
         EditScene("Level01", "SplineContainer", [](json& f) { f["m_curve"]["knots"] = json::array(); }),
         "scenes/Level01.json", "fields.m_curve.knots"},
        {"null truck template", EditScene("Level05", "Level", [](json& f) { f["m_truckType"] = nullptr; }),
         "scenes/Level05.json", "fields.m_truckType"},
        {"fuel tank of -900", ReplaceText("templates/Truck.json", "\"m_maxFuel\": *[0-9.]+", "\"m_maxFuel\": -900"),
         "templates/Truck.json", "m_maxFuel: value -900 is outside the range"},
        {"null canvas", EditScene("Main", "GameManager", [](json& f) { f["m_canvas"] = nullptr; }), "scenes/Main.json",
         "fields.m_canvas"},
        {"cargo quantity of 10^9", EditScene("Level04", "Level", [](json& f) { f["m_cargoQuantity"] = 1000000000; }),
         "scenes/Level04.json", "fields.m_cargoQuantity: value 1e+09 is outside the range"},
        {"cargo quantity of 5000", EditScene("Level04", "Level", [](json& f) { f["m_cargoQuantity"] = 5000; }),
         "scenes/Level04.json", "fields.m_cargoQuantity"},
        {"number beyond a double",
         ReplaceText("scenes/Level01.json", "\"m_cargoQuantity\": *[0-9]+", "\"m_cargoQuantity\": 1e400"),
         "scenes/Level01.json", "number overflow parsing '1e400'"},
        {"negative coin base",
         ReplaceText("data/economy/EconomySettings.json", "\"levelCoinValueBase\": *[0-9.]+",
                     "\"levelCoinValueBase\": -100"),
         "data/economy/EconomySettings.json", "fields.levelCoinValueBase"},
        {"engine power of 3e38",
         ReplaceText("data/economy/PowerUpgrade.json", "\"startingPower\": *[0-9.]+", "\"startingPower\": 3e38"),
         "data/economy/PowerUpgrade.json", "fields.startingPower"},
        {"listed scene missing", [](const fs::path& root) { fs::remove(root / "scenes" / "Level09.json"); },
         "scenes/Main.json", "fields.m_scenarioNames[8]: no scene named 'Level09'"},
        {"train level between truck levels broken",
         EditScene("train/Train02", "TrainLevel", [](json& f) { f["m_maxFuel"] = -5; }), "scenes/train/Train02.json",
         "fields.m_maxFuel: value -5 is outside the range"},
        {"null save-data interface",
         EditScene("Main", "Bootstrap", [](json& f) { f["m_saveDataInterface"] = nullptr; }), "scenes/Main.json",
         "fields.m_saveDataInterface: a required field of Bootstrap is not set"},
        {"null upgrade documents",
         EditScene(
             "Main", "UpgradeManager",
             [](json& f) {
                 // All four are cleared together, while the case looks only for the message about
                 // the first.
                 for (const char* field : {"m_fuelUpgrade", "m_powerUpgrade", "m_offlineUpgrade", "m_economySettings"})
                     f[field] = nullptr;
             }),
         "scenes/Main.json", "fields.m_fuelUpgrade: a required field of UpgradeManager is not set"},
        {"the first scene listed as a level",
         EditScene("Main", "ScenarioManager", [](json& f) { f["m_scenarioNames"] = {"Main"}; }), "scenes/Main.json",
         "objects: a level scene needs an object with a Level"},
        {"a cargo crate as the truck",
         EditScene("Level02", "Level",
                   [](json& f) {
                       f["m_truckType"] = {{"asset", "templates/cargo/CrateLarge"}};
                   }),
         "scenes/Level02.json", "fields.m_truckType: template 'templates/cargo/CrateLarge' has no Truck on its root"},
        {"an empty truck template",
         [](const fs::path& root) { WriteText(root / "templates/TruckSolo.json", R"({"root": {}})"); },
         "scenes/Level01.json", "fields.m_truckType: template 'templates/TruckSolo' has no Truck on its root"},
        {"a truck without its controller",
         ReplaceText("templates/Truck.json", "\"m_truckController\": *\\{[^}]*\\}", "\"m_truckController\": null"),
         "templates/Truck.json", "fields.m_truckController: a required field of Truck is not set"},
        {"fuel tank of 0",
         [](const fs::path& root) {
             // ReplaceText returns a function, so (root) runs it at once. The second call reads
             // the file afresh and so keeps the first change.
             ReplaceText("data/economy/FuelUpgrade.json", "\"startingFuelCapacity\": *[0-9.]+",
                         "\"startingFuelCapacity\": 0")(root);
             ReplaceText("data/economy/FuelUpgrade.json", "\"fuelIncreaseMulti\": *[0-9.]+",
                         "\"fuelIncreaseMulti\": 0")(root);
         },
         "data/economy/FuelUpgrade.json",
         "fields.m_truckType: the fuel tank of the truck of 'templates/TruckSolo' is empty"},
        {"a truck for cargo",
         EditScene("Level04", "Level",
                   [](json& f) {
                       // The third pair of braces makes a list of one reference, hence the [0] in
                       // the expected place.
                       f["m_cargoPrefabs"] = {{{"asset", "templates/TruckSolo"}}};
                   }),
         "scenes/Level04.json",
         "fields.m_cargoPrefabs[0]: template 'templates/TruckSolo' has no CargoItem on its root"},
        {"finish before the start",
         ReplaceText("scenes/Level06.json", "\"m_endPosition\": *[0-9.]+", "\"m_endPosition\": 100000"),
         "scenes/Level06.json", "fields.m_trackSpline: the finish"},
        {"screen template missing",
         [](const fs::path& root) {
             fs::remove(root / "Resources/Prefabs/battle screens/Screens/EmptyTruckScreen.json");
         },
         "Resources/Prefabs/battle screens/Screens/EmptyTruckScreen.json", "template not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh folders for each case: defects do not add up, and no saved state from one run
        // reaches the next.
        TempDir data, assets;
        fs::copy(HAUL_ASSETS_DIR, assets.path(), fs::copy_options::recursive);
        // A fatal assertion in breakIt leaves only that function. The game is still run, on
        // content that was not broken as meant, so read the first failure of a case first.
        c.breakIt(assets.path());
        // Started after the copy, so the limit below covers the game's run and not the file work.
        const auto started = std::chrono::steady_clock::now();
        // One level to play is enough even for defects in Level07 or Level09, since the whole list
        // is checked before play begins. With --autoplay, content that was wrongly accepted would
        // be played.
        auto r =
            RunHaul({"--headless", "--autoplay", "--levels", "1", "--data-dir", data.path(), "--assets", assets.path()},
                    30);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // A crash shows as a signal, a refusal as an exit code. Non-fatal checks let the remaining
        // cases run after a failure.
        EXPECT_EQ(r.signal, 0) << r.output;
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_LT(seconds, 10.0);
        EXPECT_NE(r.output.find(c.file), std::string::npos) << r.output;
        // File and place are looked up separately, so they need not stand on one line of the
        // output.
        EXPECT_NE(r.output.find(c.place), std::string::npos) << r.output;
    }
}
