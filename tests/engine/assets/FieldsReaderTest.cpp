// An object of fields is read by one set of rules wherever it appears: a component's "fields",
// a template instance's overrides, a data asset's "fields" and a reflected struct's object.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentError.h"
#include "engine/scene/Scene.h"
#include "tests/engine/assets/AssetFixture.h"

using namespace engine;
using namespace assets_test;

namespace {

/// The same two fields on a struct, a component, a data asset and a component holding the struct.
struct Knobs {
    // -1 is the value a field keeps when the JSON does not set it; the cases set other numbers, so
    // the two can be told apart.
    float m_level = -1.0f;
    int m_count = -1;
    static void Reflect(TypeBuilder<Knobs>& b) {
        b.Field("m_level", &Knobs::m_level).Field("m_count", &Knobs::m_count);
    }
};

class KnobsComponent : public Component {
public:
    static void Reflect(TypeBuilder<KnobsComponent>& b) {
        b.Field("m_level", &KnobsComponent::m_level).Field("m_count", &KnobsComponent::m_count);
    }
    float m_level = -1.0f;
    int m_count = -1;
};

class KnobsAsset : public ScriptableObject {
public:
    static void Reflect(TypeBuilder<KnobsAsset>& b) {
        b.Field("m_level", &KnobsAsset::m_level).Field("m_count", &KnobsAsset::m_count);
    }
    float m_level = -1.0f;
    int m_count = -1;
};

// Holds the struct by value, which puts the fields object one level deeper, under m_knobs.
class KnobsHolder : public Component {
public:
    static void Reflect(TypeBuilder<KnobsHolder>& b) { b.Field("m_knobs", &KnobsHolder::m_knobs); }
    Knobs m_knobs;
};

/// What one path made of a fields object: the values read, or the error's path below the
/// object and its message.
struct Outcome {
    float level = 0.0f;
    int count = 0;
    std::string errorPath; // below the fields object; "-" for the object itself
    std::string message;
};

// Cuts the path of the fields object off the error's path, so the four ways of reading can be
// compared. With "objects[0].components[0].fields" cut off,
// "objects[0].components[0].fields.m_count" gives "m_count", and a path equal to the fields object
// gives "-".
Outcome Failed(const ContentError& e, const std::string& fieldsPath) {
    Outcome o;
    const std::string& p = e.jsonPath();
    // rfind from position 0 tests for a prefix. An error somewhere else keeps its full path and so
    // matches no expected one.
    if (p.rfind(fieldsPath, 0) != 0) {
        o.errorPath = p;
    } else {
        const std::string below = p.substr(fieldsPath.size());
        // Only a leading dot is dropped; a bracket, as in ["/m_level"], stays.
        o.errorPath = below.empty() ? "-" : below[0] == '.' ? below.substr(1) : below;
    }
    o.message = e.message();
    return o;
}

class FieldsReaderTest : public AssetTest {
protected:
    void SetUp() override {
        // Goes first, because it resets the registry and would drop the types registered below.
        AssetTest::SetUp();
        TypeRegistry::Register<KnobsComponent>("KnobsComponent");
        TypeRegistry::Register<KnobsAsset>("KnobsAsset");
        TypeRegistry::Register<KnobsHolder>("KnobsHolder");
        // The template AsOverrides places; its component sets no fields, so what is read comes
        // from the overrides or the defaults.
        Write("templates/Knobs.json", R"({"root": {"name": "K", "components": [{"type": "KnobsComponent"}]}})");
    }

    /// Loads a scene and reads the values from `read`, or the error below `fieldsPath`.
    Outcome FromScene(const std::string& text, const std::string& fieldsPath,
                      const std::function<Outcome(Scene&)>& read) {
        // Each call writes over the same scene file, which is loaded by its name without folder or
        // extension.
        Write("scenes/Knobs.json", text);
        Outcome o;
        try {
            Scene* scene = SceneManager::LoadScene("Knobs");
            // Runs inside the try, after the load has succeeded.
            o = read(*scene);
        } catch (const ContentError& e) {
            o = Failed(e, fieldsPath);
        }
        // Runs after a failed load as well; by now the values have been copied into the Outcome.
        Runtime::Get().Tick(0.02f);
        return o;
    }

    Outcome AsComponentFields(const std::string& fields) {
        // The text goes in unquoted, so it can be any JSON value, also null or an array. {} gives
        // a component with "fields": {}.
        return FromScene(R"({"objects": [{"components": [{"type": "KnobsComponent", "fields": )" + fields + "}]}]}",
                         "objects[0].components[0].fields", [](Scene& s) {
                             auto* k = s.GetRootGameObjects().at(0)->GetComponent<KnobsComponent>();
                             return Outcome{k->m_level, k->m_count, "", ""};
                         });
    }
    Outcome AsOverrides(const std::string& fields) {
        // The overrides are keyed by the component's type name, and that key is part of the path
        // an error reports.
        return FromScene(R"({"objects": [{"template": "templates/Knobs", "overrides": {"KnobsComponent": )" + fields +
                             "}}]}",
                         "objects[0].overrides.KnobsComponent", [](Scene& s) {
                             auto* k = s.GetRootGameObjects().at(0)->GetComponent<KnobsComponent>();
                             return Outcome{k->m_level, k->m_count, "", ""};
                         });
    }
    Outcome AsStruct(const std::string& fields) {
        return FromScene(R"({"objects": [{"components": [{"type": "KnobsHolder", "fields": {"m_knobs": )" + fields +
                             "}}]}]}",
                         "objects[0].components[0].fields.m_knobs", [](Scene& s) {
                             auto* k = s.GetRootGameObjects().at(0)->GetComponent<KnobsHolder>();
                             return Outcome{k->m_knobs.m_level, k->m_knobs.m_count, "", ""};
                         });
    }
    Outcome AsDataAsset(const std::string& fields) {
        // A path of its own each time: loaded data assets stay cached.
        const std::string path = "data/Knobs" + std::to_string(++m_assets);
        // The file has the extension, the path given to LoadAsset has not.
        Write(path + ".json", R"({"type": "KnobsAsset", "fields": )" + fields + "}");
        try {
            // An asset of another type would give 0 and 0, which no case that reads expects.
            auto* k = dynamic_cast<KnobsAsset*>(AssetDatabase::LoadAsset(path));
            return Outcome{k ? k->m_level : 0.0f, k ? k->m_count : 0, "", ""};
        } catch (const ContentError& e) {
            // A data asset has its fields at the top of the file, so the path is short and no
            // scene is needed.
            return Failed(e, "fields");
        }
    }

    // Counted up before use, so the files are data/Knobs1, data/Knobs2 and so on.
    int m_assets = 0;
};

TEST_F(FieldsReaderTest, ComponentsOverridesDataAssetsAndStructsReadFieldsAlike) {
    struct Case {
        const char* name;
        const char* fields;
        float level;
        // Like the level, compared only when the case reads; the zeros of the failing cases are
        // not looked at.
        int count;
        const char* errorPath; // "" when it reads
        const char* message;   // a part of the message the error of every path has
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"both fields",            R"({"m_level": 2.5, "m_count": 3})",            2.5f, 3,  "", ""},
        {"none: defaults stay",    R"({})",                                        -1.0f, -1, "", ""},
        {"a comment key",          R"({"//": "why", "m_count": 4})",               -1.0f, 4,  "", ""},
        {"a longer comment key",   R"({"// level": {"any": [1]}, "m_level": 1})",  1.0f, -1, "", ""},
        {"one slash is no comment", R"({"/m_level": 1})",                          0, 0, R"(["/m_level"])", "unknown field \"/m_level\""},
        {"an unknown field",       R"({"m_count": 1, "m_levl": 2})",               0, 0, "m_levl", "unknown field \"m_levl\""},
        {"a wrong value",          R"({"m_count": 1.5})",                          0, 0, "m_count", "expected an integer"},
        {"not an object",          R"([1, 2])",                                    0, 0, "-", "expected an object of"},
        {"null",                   R"(null)",                                      0, 0, "-", "expected an object of"},
    };
    // clang-format on
    const std::vector<std::pair<const char*, std::function<Outcome(const std::string&)>>> paths = {
        {"component fields", [this](const std::string& f) { return AsComponentFields(f); }},
        {"template overrides", [this](const std::string& f) { return AsOverrides(f); }},
        {"data asset fields", [this](const std::string& f) { return AsDataAsset(f); }},
        {"struct field", [this](const std::string& f) { return AsStruct(f); }},
    };
    // Nine cases by four ways of reading give 36 reads, and the trace names the one that failed.
    for (const Case& c : cases) {
        for (const auto& [pathName, read] : paths) {
            SCOPED_TRACE(std::string(c.name) + " as " + pathName);
            const Outcome o = read(c.fields);
            // A case that should read expects an empty path, so an error below the fields object
            // fails here.
            EXPECT_EQ(o.errorPath, c.errorPath) << o.message;
            if (*c.errorPath) {
                // A part is enough, since the rest of the message may name the type, which differs
                // between the four ways.
                EXPECT_NE(o.message.find(c.message), std::string::npos) << o.message;
            } else {
                EXPECT_FLOAT_EQ(o.level, c.level);
                EXPECT_EQ(o.count, c.count);
            }
        }
    }
}

} // namespace
