/*
 * Feeds faulty JSON content to the asset loader and checks that each fault surfaces as a
 * ContentError that names the place and the reason. The tests write files under the fixture's
 * m_root, then read them through SceneManager, AssetDatabase or Resources. LoadScene and
 * CheckScene differ in strictness: LoadScene rejects content it cannot read, while CheckScene also
 * rejects required fields left unset and values that a component's own check refuses. Two tests
 * also look at what an error leaves behind, since no scene or component may remain.
 */
#include <gtest/gtest.h>

#include "engine/assets/ContentError.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/scene/Scene.h"
#include "tests/engine/assets/AssetFixture.h"

using namespace engine;
using namespace assets_test;

namespace {


// Pastes the field text in raw, so it must itself be a JSON object. Object a carries a Probe and b
// has no components, which gives the reference cases a valid target (pa) and one of the wrong type
// (b).
std::string Obj(const std::string& fields) {
    return R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Probe", "id": "pa", "fields": )" + fields +
           R"(}]}, {"id": "b", "name": "B"}]})";
}

// Must match the layout Obj builds, where the Probe is the first component of the first object.
const std::string FIELDS_PATH = "objects[0].components[0].fields.";

} // namespace

// Runs a table of faults through one scene file that is rewritten for each case, while the
// templates and data files stay the same. Some cases expect one of those files in the error,
// because a fault is reported where it is written and not where it was loaded from.
TEST_F(AssetTest, MalformedContentNamesFileAndPlace) {
    Write(
        "templates/Broken.json",
        R"({"root": {"name": "Broken", "children": [{"components": [{"type": "Probe", "fields": {"m_power": true}}]}]}})");
    // The override cases need a base that loads, so that the fault found is the one in the
    // overrides.
    Write("templates/Good.json", R"({"root": {"name": "Good", "components": [{"type": "Probe"}]}})");
    Write("templates/Loop.json", R"({"root": {"name": "Loop", "children": [{"template": "templates/Loop"}]}})");
    Write("data/Bad.json", R"({"type": "UpgradeData", "fields": {"m_price": 1.5}})");
    Write("data/Wrong.json", R"({"type": "Probe"})");
    Write("data/NoRefs.json", R"({"type": "UpgradeData", "fields": {"m_model": {"ref": "a"}}})");
    const std::string s = "scenes/Bad.json";
    // The numeric cases sit at different limits. 3000000000 is above the int maximum of
    // 2147483647, and 1e39 fits a double but not a float, so both are reported at the field's
    // path. 1e400 does not fit a double either, so its place is given as a line and column
    // instead: the number starts at column 12 of the second line. The duplicated m_power has
    // another key between its two uses, so comparing neighbours would not find it.
    const std::vector<std::tuple<std::string, std::string, std::string, std::string, std::string>> cases = {
        // name, scene text, file, path, message part
        {"syntax", "{\n  \"objects\": [\n    {\"name\": \"A\",, }\n  ]\n}", s, "", "line 3, column"},
        {"truncated", "{\"objects\": [", s, "", "invalid JSON"},
        {"not an object", "[1, 2]", s, "", "\"objects\""},
        {"duplicate key",
         R"({"objects": [{"components": [{"type": "Probe", "fields": {"m_power": 1, "m_list": [], "m_power": 2}}]}]})",
         s, "objects[0].components[0].fields.m_power", "appears twice"},
        {"duplicate key in a later element", R"({"objects": [{}, {"children": [[], {"name": "B", "name": "C"}]}]})", s,
         "objects[1].children[1].name", "appears twice"},
        {"no objects", R"({"objs": []})", s, "objs", "unknown key"},
        {"object key", R"({"objects": [{"name": "A", "colour": 1}]})", s, "objects[0].colour", "unknown key"},
        {"unknown type", R"({"objects": [{}, {"components": [{"type": "Trucker"}]}]})", s,
         "objects[1].components[0].type", "unknown component type \"Trucker\""},
        {"asset type as component", R"({"objects": [{"components": [{"type": "UpgradeData"}]}]})", s,
         "objects[0].components[0].type", "data asset type"},
        {"unknown field", Obj(R"({"m_pwr": 1})"), s, FIELDS_PATH + "m_pwr", "unknown field \"m_pwr\" of Probe"},
        {"string for int", Obj(R"({"m_power": "20"})"), s, FIELDS_PATH + "m_power", "expected an integer"},
        {"fraction for int", Obj(R"({"m_power": 2.5})"), s, FIELDS_PATH + "m_power", "expected an integer"},
        {"int out of range", Obj(R"({"m_power": 3000000000})"), s, FIELDS_PATH + "m_power", "out of range"},
        {"float out of range", Obj(R"({"m_speed": 1e39})"), s, FIELDS_PATH + "m_speed", "too large"},
        {"number beyond a double", "{\"objects\": [\n  {\"name\": 1e400}]}", s, "",
         "line 2, column 12: number overflow"},
        {"outside the field's range", Obj(R"({"m_tuning": {"m_gain": -1}})"), s, FIELDS_PATH + "m_tuning.m_gain",
         "value -1 is outside the range 0 to 10"},
        {"number for bool", Obj(R"({"m_flag": 1})"), s, FIELDS_PATH + "m_flag", "true or false"},
        {"short vector", Obj(R"({"m_offset": [1, 2]})"), s, FIELDS_PATH + "m_offset", "3 numbers"},
        {"vector part", Obj(R"({"m_offset": [1, "x", 3]})"), s, FIELDS_PATH + "m_offset[1]", "expected a number"},
        {"bad colour", Obj(R"({"m_color": "#12345"})"), s, FIELDS_PATH + "m_color", "#RRGGBB"},
        {"enum name", Obj(R"({"m_mode": "FLYING"})"), s, FIELDS_PATH + "m_mode",
         "one of WAITING_AT_START, DRIVING, FINISHED"},
        {"layer name", Obj(R"({"m_mask": ["Default", "Nope"]})"), s, FIELDS_PATH + "m_mask[1]", "unknown layer"},
        {"object layer", R"({"objects": [{"layer": "Nope"}]})", s, "objects[0].layer", "unknown layer"},
        {"curve", Obj(R"({"m_curve": {"keys": [{"time": "soon", "value": 1}]}})"), s,
         FIELDS_PATH + "m_curve.keys[0].time", "number"},
        {"struct field", Obj(R"({"m_tuning": {"m_gian": 1}})"), s, FIELDS_PATH + "m_tuning.m_gian", "unknown field"},
        {"list element", Obj(R"({"m_list": [{"ref": "pa"}, 5]})"), s, FIELDS_PATH + "m_list[1]", "expected {\"ref\""},
        {"dangling ref", Obj(R"({"m_target": {"ref": "nobody"}})"), s, FIELDS_PATH + "m_target", "dangling reference"},
        {"ref of wrong type", Obj(R"({"m_peer": {"ref": "b"}})"), s, FIELDS_PATH + "m_peer", "'B' has no Probe"},
        {"duplicate id", R"({"objects": [{"id": "x"}, {"id": "x"}]})", s, "objects[1].id", "defined twice"},
        {"missing template", R"({"objects": [{"template": "templates/Nope"}]})", s, "objects[0].template", "not found"},
        {"template outside root", Obj(R"({"m_spawn": {"asset": "../templates/Good"}})"), s, FIELDS_PATH + "m_spawn",
         "outside the asset root"},
        {"missing data asset", Obj(R"({"m_data": {"asset": "data/Nope"}})"), s, FIELDS_PATH + "m_data", "not found"},
        {"data asset of wrong type", Obj(R"({"m_data": {"asset": "data/Wrong"}})"), "data/Wrong.json", "type",
         "not a data asset type"},
        {"fault in data asset", Obj(R"({"m_data": {"asset": "data/Bad"}})"), "data/Bad.json", "fields.m_price",
         "loaded from"},
        {"ref in data asset", Obj(R"({"m_data": {"asset": "data/NoRefs"}})"), "data/NoRefs.json", "fields.m_model",
         "cannot refer to scene objects"},
        {"fault in template", Obj(R"({"m_spawn": {"asset": "templates/Broken"}})"), "templates/Broken.json",
         "root.children[0].components[0].fields.m_power", "expected an integer"},
        {"template in itself", R"({"objects": [{"template": "templates/Loop"}]})", "templates/Loop.json",
         "root.children[0].template", "itself"},
        {"override of absent component",
         R"({"objects": [{"template": "templates/Good", "overrides": {"Ticker": {}}}]})", s,
         "objects[0].overrides.Ticker", "no component"},
        {"override field", R"({"objects": [{"template": "templates/Good", "overrides": {"Probe": {"m_power": []}}}]})",
         s, "objects[0].overrides.Probe.m_power", "expected an integer"},
    };
    // The checks in the loop are non-fatal, so the remaining cases still run after one fails. An
    // exception of another type than ContentError would leave the loop and end the test.
    for (const auto& [name, text, file, path, message] : cases) {
        SCOPED_TRACE(name);
        Write("scenes/Bad.json", text);
        try {
            SceneManager::LoadScene("Bad");
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), (m_root / file).string()) << e.what();
            // The path is compared whole, while the message is searched for a part, so the wording
            // around that part is free to change.
            EXPECT_EQ(e.jsonPath(), path) << e.what();
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
            // A start position of 0 lets rfind match at index 0 and nowhere else, which makes it a
            // prefix test.
            EXPECT_EQ(std::string(e.what()).rfind(e.file(), 0), 0u) << "what() starts with the file";
        }
        // Whatever was built is gone at the end of the frame, without having woken.
        Runtime::Get().Tick(0.02f);
        EXPECT_EQ(SceneManager::sceneCount(), 0);
        EXPECT_TRUE(FindObjectsOfType<Probe>(true).empty());
    }
}

// Calls SetRoot first with a layer whose name is a number, then with valid settings, so a rejected
// settings file must not keep a later SetRoot from working.
TEST_F(AssetTest, MalformedProjectSettingsAndTemplatesThroughResources) {
    Write("ProjectSettings.json", R"({"layers": {"8": "Cargo", "9": 4}})");
    try {
        AssetDatabase::SetRoot(m_root.string());
        ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.jsonPath(), "layers.9");
    }
    // The empty physics section is accepted beside the layers. The SetRoot that reads it stands
    // outside the try, so an exception from it fails the test.
    Write("ProjectSettings.json", R"({"layers": {"8": "Cargo", "31": "Trigger Zones"}, "physics": {}})");
    AssetDatabase::SetRoot(m_root.string());
    EXPECT_EQ(Layers::NameToLayer("Cargo"), 8);
    EXPECT_EQ(Layers::NameToLayer("Trigger Zones"), 31);

    Write("Resources/Screens/Bad.json", R"({"root": {"name": "X", "components": [{"type": "Nope"}]}})");
    // The name is relative to the Resources folder and has no .json ending.
    EXPECT_THROW(Resources::Load("Screens/Bad"), ContentError);
}

TEST_F(AssetTest, HostileNestingIsAnErrorNotACrash) {
    std::string deep = R"({"objects": [)";
    // Each pass opens one object and one array, and nothing is ever closed. A reader that reached
    // the end would complain about truncated text, so the expected message shows that the depth
    // limit is met first.
    for (int i = 0; i < 100000; ++i) deep += R"({"children": [)";
    Write("scenes/Deep.json", deep);
    try {
        SceneManager::LoadScene("Deep");
        ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
        // Compares just the start of the path, so the depth at which the loader stops is not fixed
        // here.
        EXPECT_EQ(e.jsonPath().rfind("objects[0].children[0].children[0]", 0), 0u);
        EXPECT_NE(e.message().find("nested deeper than"), std::string::npos);
    }
}

// Three cases leave m_target unset in different ways and two set it. When an override takes the
// value away, the error is expected at the override in the scene and not in the template that had
// set it.
TEST_F(AssetTest, ARequiredFieldLeftUnsetIsAnErrorAtThatField) {
    // The reference points at the component's own object, so the template is complete by itself.
    // The component id t is the key by which the override case reaches it.
    Write(
        "templates/Leash.json",
        R"({"root": {"id": "dog", "components": [{"type": "Tethered", "id": "t", "fields": {"m_target": {"ref": "dog"}}}]}})");
    struct Case {
        const char* name;
        const char* objects;
        const char* path; // empty: no error
    };
    const Case cases[] = {
        {"not given", R"([{"components": [{"type": "Tethered"}]}])", "objects[0].components[0].fields.m_target"},
        {"null", R"([{"components": [{"type": "Tethered", "fields": {"m_target": null}}]}])",
         "objects[0].components[0].fields.m_target"},
        {"undone by an override", R"([{"template": "templates/Leash", "overrides": {"t": {"m_target": null}}}])",
         "objects[0].overrides.t.m_target"},
        {"set", R"([{"id": "a"}, {"components": [{"type": "Tethered", "fields": {"m_target": {"ref": "a"}}}]}])", ""},
        {"set in the template", R"([{"template": "templates/Leash"}])", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("scenes/Leash.json", std::string(R"({"objects": )") + c.objects + "}");
        AssetDatabase::SetRoot(m_root.string());
        if (!*c.path) {
            EXPECT_TRUE(SceneManager::CheckScene("Leash"));
            continue;
        }
        try {
            SceneManager::CheckScene("Leash");
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.jsonPath(), c.path) << e.what();
            EXPECT_NE(std::string(e.what()).find("it follows its target"), std::string::npos) << e.what();
        }
        // A plain load (a test fixture's partial scene) is not held to it.
        EXPECT_NE(SceneManager::LoadScene("Leash"), nullptr);
    }
}

// Object A comes first so that the faulty Ticker has index 1; a path that merely named the first
// object would not pass.
TEST_F(AssetTest, ChecksOfFieldsTogetherRunWhenTheGameChecksItsScenes) {
    Write(
        "scenes/Ticks.json",
        R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Ticker", "fields": {"m_every": 0}}]}]})");
    try {
        SceneManager::CheckScene("Ticks");
        ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.jsonPath(), "objects[1].components[0].fields.m_every") << e.what();
        EXPECT_NE(std::string(e.what()).find("must be at least 1"), std::string::npos) << e.what();
    }
    // Nothing of the check stays behind, and nothing woke.
    EXPECT_EQ(SceneManager::sceneCount(), 0);
    EXPECT_TRUE(FindObjectsOfType<Ticker>(true).empty());
    // A plain load (a test fixture's partial scene) builds it.
    ASSERT_NE(SceneManager::LoadScene("Ticks"), nullptr);
    // The one Ticker belongs to the plain load; another kept from CheckScene would make it two.
    EXPECT_EQ(FindObjectsOfType<Ticker>(true).size(), 1u);
    // A scene without a file gives false, while faulty content throws, so a caller has two
    // outcomes to handle.
    EXPECT_FALSE(SceneManager::CheckScene("Nope"));
}
