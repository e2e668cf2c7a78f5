// Fields that live in a part a component owns (a member struct, on the component or on a base of
// it) are the component's own content fields: read, limited, referenced and copied under its names.
#include <gtest/gtest.h>

#include "engine/assets/ContentError.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/Scene.h"
#include "tests/engine/assets/AssetFixture.h"

using namespace engine;
using namespace assets_test;

namespace {

/// The part sits on a base, as a vehicle's drive does.
class GearedBase : public Component {
public:
    Tuning m_gear;
};

// Owns m_teeth itself and takes its other fields from the inherited part, so both kinds go through
// one Reflect.
class Geared : public GearedBase {
public:
    int m_teeth = 0;
    static void Reflect(TypeBuilder<Geared>& b) {
        // Each pair of pointers leads first to the part and then to the field in it.
        // &Geared::m_gear has the type of a GearedBase member, because that is where it is
        // declared, so Field must accept members of a base. Range and Required apply to the field
        // named just before them.
        b.Field("m_gain", &Geared::m_gear, &Tuning::m_gain)
            .Range(0.0, 5.0)
            .Field("m_teeth", &Geared::m_teeth)
            .Field("m_steps", &Geared::m_gear, &Tuning::m_steps)
            .Field("m_focus", &Geared::m_gear, &Tuning::m_focus)
            .Required("it turns towards its focus");
    }
};

class PartFieldsTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        TypeRegistry::Register<Geared>("Geared");
    }
};

// The gain is pasted in as bare JSON text. m_focus names a child that is declared after it, so the
// reference cannot be resolved while reading straight through.
std::string GearTemplate(const std::string& gain) {
    return R"({"root": {"name": "Gearbox", "components": [{"type": "Geared", "fields": {"m_gain": )" + gain +
           R"(, "m_teeth": 12, "m_steps": [1, 2], "m_focus": {"ref": "shaft"}}}],
        "children": [{"id": "shaft", "name": "Shaft"}]}})";
}

} // namespace

TEST_F(PartFieldsTest, APartsFieldsLoadAndCopyAsTheComponentsOwn) {
    Write("templates/Gearbox.json", GearTemplate("2.5"));
    Prefab gearbox = AssetDatabase::LoadTemplate("templates/Gearbox");
    ASSERT_TRUE(gearbox);
    // Two copies are needed to tell a reference inside the copy from one that leads into the other
    // copy.
    GameObject* a = Instantiate(gearbox);
    GameObject* b = Instantiate(gearbox);
    ASSERT_TRUE(a && b);
    for (GameObject* copy : {a, b}) {
        const Geared* g = copy->GetComponent<Geared>();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->m_gear.m_gain, 2.5f);
        EXPECT_EQ(g->m_teeth, 12);
        EXPECT_EQ(g->m_gear.m_steps, (std::vector<int>{1, 2}));
        // A reference in the part points inside each copy, like any other reference.
        EXPECT_EQ(g->m_gear.m_focus.Get(), copy->transform()->Find("Shaft")->gameObject());
    }
}

TEST_F(PartFieldsTest, APartsFieldIsCheckedAtTheComponentsPath) {
    struct Case {
        const char* name;
        const char* fields;
        const char* field;
        const char* message;
    };
    // The first two cases set m_focus, to the object itself, so that the required check cannot be
    // what fails. The value 7 would pass the range of 0 to 10 that m_gain has in Probe's m_tuning;
    // here Geared's own limit of 5 counts.
    const Case cases[] = {
        {"outside its range", R"({"m_gain": 7, "m_focus": {"ref": "a"}})", "m_gain",
         "value 7 is outside the range 0 to 5"},
        {"wrong type", R"({"m_gain": "fast", "m_focus": {"ref": "a"}})", "m_gain", "number"},
        {"required and unset", R"({"m_gain": 1})", "m_focus", "it turns towards its focus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("scenes/Gears.json",
              std::string(R"({"objects": [{"id": "a", "components": [{"type": "Geared", "fields": )") + c.fields +
                  "}]}]}");
        AssetDatabase::SetRoot(m_root.string());
        try {
            SceneManager::CheckScene("Gears");
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.jsonPath(), std::string("objects[0].components[0].fields.") + c.field) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
