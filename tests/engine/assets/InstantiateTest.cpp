/*
 * Checks what a copy made by Instantiate contains and where it lands, for stored templates, live
 * objects and single components. The tests write JSON into the fixture's content root, load it
 * through AssetDatabase or SceneManager and compare pointers between source and copy. References
 * inside the copied tree must lead to the copy's own parts, while references to the outside keep
 * their target. Later tests cover data assets shared between files, templates that outlast their
 * scene, and copying during a scene load.
 */
#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/scene/Scene.h"
#include "tests/engine/assets/AssetFixture.h"

using namespace engine;
using namespace assets_test;

namespace {
// Holds references in several directions: the root's probe points down to the cabin's probe, its
// list also holds the root's probe itself, and the cabin's probe points to its own object. The id
// "cabin" names an object, yet m_anchor receives that object's Transform. The cabin is inactive,
// so its probe stays asleep in the copies.
constexpr const char* TRUCK = R"({"root": {
    "name": "Truck", "position": [0, 1, 0], "rotation": [0, 180, 0],
    "components": [{"type": "Probe", "id": "body", "fields": {"m_power": 20, "m_peer": {"ref": "cab"}, "m_anchor": {"ref": "cabin"},
                                                              "m_list": [{"ref": "cab"}, {"ref": "body"}]}},
                   {"type": "Ticker"}],
    "children": [{"id": "cabin", "name": "Cabin", "active": false,
                  "components": [{"type": "Probe", "id": "cab", "fields": {"m_target": {"ref": "cabin"}}}]}]}})";
} // namespace

TEST_F(AssetTest, TemplateCopiesAreIndependentWithReferencesInsideEach) {
    Write("templates/Truck.json", TRUCK);
    Prefab truck = AssetDatabase::LoadTemplate("templates/Truck");
    ASSERT_TRUE(truck);
    // The stored template is readable but hidden from the running game.
    ASSERT_NE(truck.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(truck.GetComponent<Probe>()->m_power, 20);
    EXPECT_FALSE(truck.GetComponent<Probe>()->m_awoke);
    // Passing true takes in inactive objects as well, so this shows that the template is hidden
    // and not merely switched off.
    EXPECT_TRUE(FindObjectsOfType<Probe>(true).empty());
    EXPECT_EQ(Runtime::Get().Find("Truck"), nullptr);

    GameObject* a = Instantiate(truck);
    GameObject* b = Instantiate(truck, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "Truck(Clone)");
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform()->localPosition(), glm::vec3(0, 1, 0)); // the template's own pose
    EXPECT_EQ(b->transform()->position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(FindObjectsOfType<Probe>().size(), 2u); // the inactive cabins are not found

    Probe* pa = a->GetComponent<Probe>();
    Probe* pb = b->GetComponent<Probe>();
    GameObject* cabinA = a->transform()->Find("Cabin")->gameObject();
    GameObject* cabinB = b->transform()->Find("Cabin")->gameObject();
    EXPECT_FALSE(cabinA->activeSelf());
    EXPECT_EQ(pa->m_peer.Get(), cabinA->GetComponent<Probe>());
    EXPECT_EQ(pb->m_peer.Get(), cabinB->GetComponent<Probe>());
    EXPECT_EQ(pa->m_anchor, cabinA->transform());
    // Entry 1 is the reference to "body", the root's own probe, so the copied probe must find
    // itself in its list.
    EXPECT_EQ(pa->m_list[1].Get(), pa);
    EXPECT_EQ(cabinB->GetComponent<Probe>()->m_target.Get(), cabinB);
    EXPECT_TRUE(pa->m_awoke);
    // References are resolved before Awake runs, even one to a probe on an inactive child.
    EXPECT_TRUE(pa->m_peerSetInAwake);
    EXPECT_FALSE(cabinA->GetComponent<Probe>()->m_awoke); // inactive: not awoken yet

    // Both copies and the template start at 20, so a value shared between them would show up as
    // 99.
    pa->m_power = 99;
    EXPECT_EQ(pb->m_power, 20);
    EXPECT_EQ(truck.GetComponent<Probe>()->m_power, 20);

    // Copies are scheduled like any other object; destroying one leaves the other.
    Runtime::Get().Tick(0.02f);
    EXPECT_EQ(a->GetComponent<Ticker>()->m_updates, 1);
    // Taken before the destruction: the Ref reports that the object is gone, while the raw pointer
    // must not be used after the tick.
    Ref<GameObject> refA(a);
    Destroy(a);
    Runtime::Get().Tick(0.02f);
    EXPECT_FALSE(refA);
    EXPECT_EQ(b->GetComponent<Ticker>()->m_updates, 2);
    EXPECT_EQ(pb->m_peer.Get(), cabinB->GetComponent<Probe>());
}

TEST_F(AssetTest, LiveObjectCopyTakesCurrentValuesAndKeepsOutsideReferences) {
    Write("scenes/Main.json", R"({"objects": [
        {"id": "cam", "name": "Cam"},
        {"id": "car", "name": "Car", "position": [3, 0, 0],
         "components": [{"type": "Probe", "fields": {"m_target": {"ref": "cam"}, "m_peer": {"ref": "seat"}}}],
         "children": [{"name": "Seat", "position": [0, 1, 0], "components": [{"type": "Probe", "id": "seat"}]}]}]})");
    ASSERT_NE(SceneManager::LoadScene("Main"), nullptr);
    GameObject* car = Runtime::Get().Find("Car");
    GameObject* cam = Runtime::Get().Find("Cam");
    ASSERT_TRUE(car && cam);
    car->GetComponent<Probe>()->m_power = 42; // changed at run time

    Transform* holder = GameObject::Create("Holder")->transform();
    GameObject* copy = Instantiate(car, holder);
    ASSERT_NE(copy, nullptr);
    Probe* p = copy->GetComponent<Probe>();
    // 42 and not the 0 that a fresh load would give, because the copy is made from the live object
    // and not from its JSON.
    EXPECT_EQ(p->m_power, 42);
    EXPECT_EQ(p->m_target.Get(), cam); // outside the copied tree: same target
    EXPECT_EQ(p->m_peer.Get(), copy->transform()->Find("Seat")->gameObject()->GetComponent<Probe>());
    EXPECT_EQ(copy->transform()->parent(), holder);

    // A child copied out on its own keeps its place in the world.
    GameObject* seat = Instantiate(car->transform()->Find("Seat")->gameObject());
    EXPECT_EQ(seat->transform()->parent(), nullptr);
    // The car stands at (3, 0, 0) and the seat at (0, 1, 0) inside it. The copy has no parent to
    // add the car's offset, so its own position must become (3, 1, 0).
    EXPECT_EQ(seat->transform()->position(), glm::vec3(3, 1, 0));

    // A copy of a component returns the copy's component.
    Probe* again = Instantiate(car->GetComponent<Probe>());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, car->GetComponent<Probe>());
    // The object that holds the component is copied along with it, which the name shows.
    EXPECT_EQ(again->gameObject()->name(), "Car(Clone)");
}

// The two data files refer to each other, and the two probes name the same data file and the same
// template in different ways.
TEST_F(AssetTest, TemplateFieldsAndDataAssetsResolveAcrossFiles) {
    Write("templates/Truck.json", TRUCK);
    Write(
        "data/Fuel Upgrade.json",
        R"({"type": "UpgradeData", "fields": {"m_price": 100, "m_levels": [1, 1.5, 2], "m_next": {"asset": "data/Engine"}}})");
    Write("data/Engine.json",
          R"({"type": "UpgradeData", "fields": {"m_price": 250, "m_next": {"asset": "data/Fuel Upgrade"}}})");
    // The second probe writes the data path with an extra "./" and gives the template to a
    // Ref<Probe> field rather than to a Prefab. Both forms must lead to the same objects as the
    // first probe's.
    Write("scenes/Main.json", R"({"objects": [{"name": "Level", "components": [
        {"type": "Probe", "fields": {"m_spawn": {"asset": "templates/Truck"}, "m_data": {"asset": "data/Fuel Upgrade"}}},
        {"type": "Probe", "fields": {"m_peer": {"asset": "templates/Truck"}, "m_data": {"asset": "data/./Fuel Upgrade"}}}]}]})");
    ASSERT_NE(SceneManager::LoadScene("Main"), nullptr);
    auto probes = Runtime::Get().Find("Level")->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    UpgradeData* fuel = probes[0]->m_data;
    ASSERT_NE(fuel, nullptr);
    // The JSON gives no name, so the asset takes that of its file, without folder and extension.
    EXPECT_EQ(fuel->name(), "Fuel Upgrade");
    EXPECT_EQ(fuel->m_price, 100);
    EXPECT_EQ(fuel->m_levels, (std::vector<float>{1, 1.5f, 2}));
    ASSERT_NE(fuel->m_next, nullptr);
    EXPECT_EQ(fuel->m_next->m_price, 250);
    EXPECT_EQ(fuel->m_next->m_next, fuel); // assets that refer to each other load
    EXPECT_EQ(probes[1]->m_data, fuel);    // one object per asset path

    // A template field and a typed reference to a template's root name the same template.
    ASSERT_TRUE(probes[0]->m_spawn);
    EXPECT_EQ(probes[0]->m_spawn.path(), "templates/Truck");
    // A Ref<Probe> that names a template resolves to the probe on the stored root, not to a copy.
    Probe* root = probes[1]->m_peer.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root, probes[0]->m_spawn.GetComponent<Probe>());
    // Instantiating through the reference makes a new copy and returns its matching component. The
    // copy wakes, unlike the stored root.
    Probe* spawned = Instantiate(probes[1]->m_peer);
    ASSERT_NE(spawned, nullptr);
    EXPECT_NE(spawned, root);
    EXPECT_TRUE(spawned->m_awoke);
    EXPECT_EQ(Instantiate<Probe>(probes[0]->m_spawn)->m_power, 20);
}

TEST_F(AssetTest, TemplatesSurviveSingleSceneLoadsAndRuntimeClear) {
    Write("templates/Truck.json", TRUCK);
    Write(
        "scenes/A.json",
        R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"m_spawn": {"asset": "templates/Truck"}}}]}]})");
    Write("scenes/B.json", R"({"objects": [{"name": "B"}]})");
    ASSERT_NE(SceneManager::LoadScene("A"), nullptr);
    // Kept by value, because the object that held the field goes when scene B replaces scene A.
    Prefab spawn = Runtime::Get().Find("A")->GetComponent<Probe>()->m_spawn;
    ASSERT_NE(SceneManager::LoadScene("B"), nullptr);
    Runtime::Get().Tick(0.02f);
    // The stored template does not count as a loaded scene.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
    ASSERT_NE(spawn.gameObject(), nullptr);
    GameObject* copy = Instantiate(spawn);
    ASSERT_NE(copy, nullptr);
    // The template was first loaded for scene A, but a copy joins the scene that is active when it
    // is made.
    EXPECT_EQ(copy->scene()->name(), "B");

    Runtime::Get().Clear();
    // The stored template went with the runtime; it is built again on use.
    ASSERT_NE(spawn.gameObject(), nullptr);
    EXPECT_NE(Instantiate(spawn), nullptr);
}

namespace {
/// Spawns its template in Awake, as a level's manager does while its scene loads.
class Spawner : public Component {
public:
    Prefab m_spawn;
    Ref<GameObject> m_spawned;
    // Relies on m_spawn being filled in before Awake. The new object is kept in a Ref so that the
    // test can reach it once the load is over.
    void Awake() override { m_spawned = Instantiate(m_spawn); }
    static void Reflect(TypeBuilder<Spawner>& b) { b.Field("m_spawn", &Spawner::m_spawn); }
};
} // namespace

TEST_F(AssetTest, AwakeMayInstantiateWhileItsSceneLoads) {
    // The fixture does not register this type, so it is done here, before a scene that names it is
    // loaded. The next SetUp empties the registry again.
    TypeRegistry::Register<Spawner>("Spawner");
    Write("templates/Truck.json", TRUCK);
    Write("scenes/Main.json", R"({"objects": [{"name": "Manager"}]})");
    Write(
        "scenes/Level.json",
        R"({"objects": [{"name": "Level", "components": [{"type": "Spawner", "fields": {"m_spawn": {"asset": "templates/Truck"}}}]}]})");
    ASSERT_NE(SceneManager::LoadScene("Main"), nullptr);
    // Additive loading keeps Main open and active, so the scene being loaded and the active scene
    // are two different ones while Awake runs.
    Scene* level = SceneManager::LoadScene("Level", LoadSceneMode::Additive);
    ASSERT_NE(level, nullptr);
    GameObject* spawned = Runtime::Get().Find("Level")->GetComponent<Spawner>()->m_spawned.Get();
    ASSERT_NE(spawned, nullptr);
    EXPECT_TRUE(spawned->GetComponent<Probe>()->m_awoke);
    // The copy was finished inside the outer load: its reference was resolved first and its Awake
    // ran after that.
    EXPECT_TRUE(spawned->GetComponent<Probe>()->m_peerSetInAwake);
    EXPECT_EQ(spawned->scene()->name(), "Main"); // copies join the active scene
}
