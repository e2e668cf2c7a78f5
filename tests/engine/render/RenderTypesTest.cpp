/*
 * Checks that JSON content reaches the fields of render components through the type registry, and
 * that bad content fails with an error saying where it was found. A test puts components on
 * objects in a headless world, passes JSON through the fixture's Read helper, and then looks at
 * the component's state. The last two tests turn to ownership: which renderers share a material or
 * mesh, and when one gets its own. The registry, the asset database and the shared materials
 * outlive a test, so whatever fills them also resets them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/GameObject.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

class RenderTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Reset();
        // Read finds types by name, so they have to be registered before a test body runs.
        RegisterRenderTypes();
    }
    void TearDown() override { TypeRegistry::Reset(); }

    /// Reads `json` into the named field of c through the registry, as the loader does.
    template <class T>
    void Read(T* c, const char* type, const char* field, const char* json) {
        const TypeInfo* info = TypeRegistry::Find(type);
        ASSERT_NE(info, nullptr);
        // A failed ASSERT returns from Read only, not from the test that called it, so the test
        // goes on with the field unchanged.
        const FieldInfo* f = info->FindField(field);
        ASSERT_NE(f, nullptr) << field;
        LoadContext ctx("scenes/Test.json");
        // T must be the class registered under `type`, because self() works on the pointer it is
        // given. The last argument is where the value sits in the file, for example
        // "objects[0].components[0].m_main", and errors quote it.
        f->read(info->self(c), nlohmann::json::parse(json), ctx, std::string("objects[0].components[0].") + field);
    }
    haul::test::HeadlessWorld m_world;
};

} // namespace

TEST_F(RenderTypesTest, ContentSetsCameraMeshAndParticleFieldsByName) {
    GameObject* go = GameObject::Create("Thing");
    auto* cam = go->AddComponent<Camera>();
    Read(cam, "Camera", "m_rect", R"({"x": 0, "y": 0.1, "width": 1, "height": 0.8})");
    Read(cam, "Camera", "m_clearFlags", R"("DEPTH_ONLY")");
    Read(cam, "Camera", "m_cullingMask", R"(["Default", "UI"])");
    EXPECT_EQ(cam->m_rect, Rect(0, 0.1f, 1, 0.8f));
    EXPECT_EQ(cam->m_clearFlags, Camera::ClearFlags::DEPTH_ONLY);

    auto* mr = go->AddComponent<MeshRenderer>();
    Read(mr, "MeshRenderer", "m_mesh", R"("Wedge")");
    // Compares identity: the name has to resolve to the very mesh that Primitives hands out, not
    // to an equal copy.
    EXPECT_EQ(mr->mesh(), Primitives::Get("Wedge"));

    auto* ps = go->AddComponent<ParticleSystem>();
    // A range is written as [min, max] or as one number: [0.5, 1.5] gives min 0.5 and max 1.5,
    // while 3 gives startSpeed a max of 3.
    Read(ps, "ParticleSystem", "m_main",
         R"({"startLifetime": [0.5, 1.5], "startSpeed": 3, "startColor": "#FF8000", "loop": false})");
    Read(ps, "ParticleSystem", "m_emission", R"({"rateOverTime": 0, "bursts": [{"time": 0.1, "count": 25}]})");
    Read(ps, "ParticleSystem", "m_shape", R"({"shapeType": "SPHERE", "radius": 0.25})");
    EXPECT_FLOAT_EQ(ps->m_main.startLifetime.min, 0.5f);
    EXPECT_FLOAT_EQ(ps->m_main.startLifetime.max, 1.5f);
    EXPECT_FLOAT_EQ(ps->m_main.startSpeed.max, 3.0f);
    EXPECT_FALSE(ps->m_main.loop);
    EXPECT_FLOAT_EQ(ps->m_main.duration, 5.0f); // left out: default kept
    // ASSERT, because the next line indexes the first burst.
    ASSERT_EQ(ps->m_emission.bursts.size(), 1u);
    EXPECT_EQ(ps->m_emission.bursts[0].count, 25);
    EXPECT_EQ(ps->m_shape.shapeType, ParticleSystem::ShapeType::SPHERE);
}

TEST_F(RenderTypesTest, BadValuesAreErrorsNamingFileAndPath) {
    GameObject* go = GameObject::Create("Thing");
    auto* mr = go->AddComponent<MeshRenderer>();
    auto* ps = go->AddComponent<ParticleSystem>();
    struct Case {
        Component* target;
        const char* type;
        const char* field;
        const char* json;
        // Only a part of the error text; the file and the path are checked separately for each
        // case.
        const char* message;
    };
    // An unknown name, a wrong JSON type, a range of three numbers and an unknown enum name. The
    // third expects "m_main.startSpeed", so the path must go on into the nested value and not stop
    // at the field.
    const Case cases[] = {
        {mr, "MeshRenderer", "m_mesh", R"("Teapot")", "unknown mesh \"Teapot\""},
        {mr, "MeshRenderer", "m_mesh", "3", "expected a mesh name"},
        {ps, "ParticleSystem", "m_main", R"({"startSpeed": [1, 2, 3]})", "m_main.startSpeed"},
        {ps, "ParticleSystem", "m_shape", R"({"shapeType": "CUBE"})", "unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            // Read needs the concrete type for the registry, so the Component pointer only selects
            // which typed pointer to pass.
            if (c.target == mr)
                Read(mr, c.type, c.field, c.json);
            else
                Read(ps, c.type, c.field, c.json);
            // Reached only when Read returns without throwing. It records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("scenes/Test.json"), std::string::npos) << what;
            EXPECT_NE(what.find("objects[0].components[0]."), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

TEST_F(RenderTypesTest, MaterialAssetsAreSharedByEveryRendererThatNamesThem) {
    // The asset exists only in memory under this name, so the test needs no content file.
    AssetDatabase::SetInMemory("materials/Red",
                               R"({"type": "Material", "fields": {"m_color": [1, 0, 0], "m_unlit": true}})");
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    auto* ra = a->AddComponent<MeshRenderer>();
    auto* rb = b->AddComponent<MeshRenderer>();
    Read(ra, "MeshRenderer", "m_material", R"({"asset": "materials/Red"})");
    Read(rb, "MeshRenderer", "m_material", R"({"asset": "materials/Red"})");
    ASSERT_NE(ra->sharedMaterial(), nullptr);
    // Both references must lead to one object. Two equal materials would pass a colour check but
    // not this one.
    EXPECT_EQ(ra->sharedMaterial(), rb->sharedMaterial());
    EXPECT_EQ(ra->drawMaterial().m_color, Color::red());
    EXPECT_TRUE(ra->drawMaterial().m_unlit);

    // An own copy changes one renderer only.
    ra->material()->m_color = Color::blue();
    EXPECT_EQ(rb->drawMaterial().m_color, Color::red());
    // Calling material() above gave ra a copy of its own, so the two no longer point to the same
    // object.
    EXPECT_NE(ra->sharedMaterial(), rb->sharedMaterial());
    AssetDatabase::Clear();
}

TEST_F(RenderTypesTest, CopiesDrawWithTheOriginalsMeshAndMaterial) {
    GameObject* original = GameObject::Create("Ribbon");
    auto* mr = original->AddComponent<MeshRenderer>();
    // A generated mesh is no named primitive, so the copy can only get it by sharing the
    // original's pointer.
    auto mesh = Mesh::Create("Generated");
    mr->SetMesh(mesh);
    mr->SetSharedMaterial(Material::Define("Road", Color::gray()));
    GameObject* copy = Instantiate(original);
    auto* cr = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(cr, nullptr);
    EXPECT_EQ(cr->mesh(), mesh);
    EXPECT_EQ(cr->sharedMaterial(), mr->sharedMaterial());
    // Define adds to state that is shared beyond this test, so it is reset for the tests that
    // follow.
    Material::ResetShared();
}
