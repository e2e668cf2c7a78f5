/*
 * Loads whole scenes from JSON and follows them into live objects: field values, references, the
 * moment Awake runs, additive scenes and template instances. Each test writes its documents, loads
 * them through SceneManager and reads the results back from objects and components. Fields,
 * overrides and references have to be in place before Awake, which the tests can tell because
 * Probe records there what it saw.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetSceneSource.h"
#include "engine/assets/Instantiate.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Scene.h"
#include "tests/engine/assets/AssetFixture.h"

using namespace engine;
using namespace assets_test;

namespace {

// Tries each root in order, first by its own name and then through Find on its transform, and
// returns the first match, or nullptr if there is none.
GameObject* FindIn(Scene* scene, const std::string& name) {
    for (GameObject* root : scene->GetRootGameObjects()) {
        if (root->name() == name) return root;
        if (Transform* t = root->transform()->Find(name)) return t->gameObject();
    }
    return nullptr;
}

// The references run in every direction. The truck's Probe points at the wheel and the camera,
// which come later in the text, and the two Probes point at each other, so no reading order would
// have every target built in time; references can be set only once all objects exist. The null in
// m_list must keep its place as an empty entry, and "truck" there names an object where the others
// name a component.
constexpr const char* LEVEL = R"({
  "objects": [
    { "id": "truck", "name": "Truck", "layer": "Water", "tag": "Player",
      "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "components": [
        { "type": "Probe", "id": "truckProbe",
          "fields": { "m_power": 20, "m_speed": 1.5, "m_label": "big truck", "m_flag": true,
                      "m_mode": "DRIVING", "m_offset": {"y": 4}, "m_turn": [90, 0, 0],
                      "m_color": "#FF800040", "m_mask": ["Default", "UI"],
                      "m_curve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]},
                      "m_target": {"ref": "cam"}, "m_peer": {"ref": "wheelProbe"}, "m_anchor": {"ref": "wheel"},
                      "m_list": [{"ref": "wheelProbe"}, null, {"ref": "truck"}],
                      "m_tuning": {"m_gain": 3, "m_steps": [1, 2], "m_focus": {"ref": "wheelProbe"}} } }
      ],
      "children": [
        { "id": "wheel", "name": "Wheel", "position": [0, -1, 0],
          "components": [ { "type": "Probe", "id": "wheelProbe", "enabled": false, "fields": { "m_peer": {"ref": "truckProbe"} } } ] }
      ] },
    { "id": "cam", "name": "Main Camera", "active": false }
  ]
})";

} // namespace

TEST_F(AssetTest, SceneFieldsAndInternalReferencesResolve) {
    Write("scenes/Level 1.json", LEVEL);
    Scene* scene = SceneManager::LoadScene("Level 1");
    ASSERT_NE(scene, nullptr);
    GameObject* truck = FindIn(scene, "Truck");
    GameObject* wheel = FindIn(scene, "Wheel");
    ASSERT_TRUE(truck && wheel);
    GameObject* cam = nullptr;
    // The camera is inactive, yet it has to appear among the roots.
    for (GameObject* r : scene->GetRootGameObjects())
        if (r->name() == "Main Camera") cam = r;
    ASSERT_NE(cam, nullptr);

    EXPECT_EQ(truck->layer(), Layers::WATER);
    EXPECT_EQ(truck->tag(), "Player");
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_EQ(truck->transform()->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(truck->transform()->forward().x, 1.0f, 1e-5f); // yaw 90 turns forward to right
    EXPECT_EQ(truck->transform()->localScale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(wheel->transform()->parent(), truck->transform());

    Probe* p = truck->GetComponent<Probe>();
    Probe* w = wheel->GetComponent<Probe>();
    ASSERT_TRUE(p && w);
    EXPECT_EQ(p->m_power, 20);
    EXPECT_FLOAT_EQ(p->m_speed, 1.5f); // base-class field
    EXPECT_EQ(p->m_label, "big truck");
    EXPECT_TRUE(p->m_flag);
    EXPECT_EQ(p->m_mode, Mode::DRIVING);
    EXPECT_EQ(p->m_offset, glm::vec3(0, 4, 0));                    // object form keeps unnamed parts
    EXPECT_NEAR((p->m_turn * glm::vec3(0, 0, 1)).y, -1.0f, 1e-5f); // pitch 90 turns forward down
    EXPECT_FLOAT_EQ(p->m_color.r, 1.0f);
    // The eight digits of "#FF800040" are read as red, green, blue and alpha: FF is 255 and gives
    // 1.0, 80 is 128, and the last pair, 40, is 64, hence 64/255 for alpha.
    EXPECT_NEAR(p->m_color.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(p->m_color.a, 64.0f / 255.0f, 1e-6f);
    // Each layer name in the list sets the bit of its layer number, and the bits are joined into
    // one mask.
    EXPECT_EQ(p->m_mask.value, (1 << Layers::DEFAULT) | (1 << Layers::UI));
    // Time 1 is the curve's last key, so the result is that key's value, 2, whatever the shape
    // between the keys.
    EXPECT_FLOAT_EQ(p->m_curve.Evaluate(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(p->m_tuning.m_gain, 3.0f);
    EXPECT_EQ(p->m_tuning.m_steps, (std::vector<int>{1, 2}));

    // References inside the document.
    EXPECT_EQ(p->m_target.Get(), cam);
    EXPECT_EQ(p->m_peer.Get(), w);
    // Closes the circle: the wheel's Probe refers back to the truck's.
    EXPECT_EQ(w->m_peer.Get(), p);
    EXPECT_EQ(p->m_anchor, wheel->transform());
    ASSERT_EQ(p->m_list.size(), 3u);
    EXPECT_EQ(p->m_list[0].Get(), w);
    EXPECT_FALSE(p->m_list[1]);
    EXPECT_EQ(p->m_list[2].Get(), p);            // an object id gives that object's component of the field's type
    EXPECT_EQ(p->m_tuning.m_focus.Get(), wheel); // a component id gives its object

    // Awake ran during the load, after every field and reference was set; disabled components
    // still wake.
    EXPECT_TRUE(p->m_awoke);
    // The truck's peer sits on its child and is disabled, and still the reference was there when
    // the truck's Probe woke.
    EXPECT_TRUE(p->m_peerSetInAwake);
    EXPECT_EQ(p->m_powerInAwake, 20);
    EXPECT_TRUE(w->m_awoke);
    // Waking must not switch the component on; the "enabled": false of the document stands.
    EXPECT_FALSE(w->enabled());
}

TEST_F(AssetTest, AdditiveLoadAndUnloadCompletingAtEndOfFrame) {
    Write("scenes/Main.json", R"({"objects": [{"name": "Manager", "components": [{"type": "Ticker"}]}]})");
    Write("scenes/levels/Level 2.json",
          R"({"objects": [{"name": "Track"}, {"name": "Station", "children": [{"name": "Bin"}]}]})");
    ASSERT_NE(SceneManager::LoadScene("Main"), nullptr);
    Scene* level = SceneManager::LoadScene("levels/Level 2", LoadSceneMode::Additive);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main"); // additive loads leave the active scene
    // These are Ref handles and not plain pointers because they are tested again after the unload:
    // a Ref turns false once its object is gone, where a plain pointer would dangle.
    Ref<GameObject> station(FindIn(level, "Station"));
    Ref<GameObject> bin(FindIn(level, "Bin"));
    Ref<GameObject> manager(Runtime::Get().Find("Manager"));
    ASSERT_TRUE(station && bin && manager);

    // The scene goes by the same name it was loaded with, folder included.
    auto op = SceneManager::UnloadSceneAsync("levels/Level 2");
    ASSERT_NE(op, nullptr);
    bool told = false;
    op->OnCompleted([&] { told = true; });
    // Asking for the unload only schedules it. Neither the operation nor its callback may finish
    // before the frame does.
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(station); // still there for the rest of this frame
    // This single tick completes the unload, and it is also the only frame the Manager's Ticker
    // goes through, which is why m_updates is 1 below.
    Runtime::Get().Tick(0.02f);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(told);
    EXPECT_FALSE(station);
    // Bin is a child of Station and has to go along with its parent.
    EXPECT_FALSE(bin);
    EXPECT_TRUE(manager);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetSceneByName("levels/Level 2"), nullptr);
    EXPECT_EQ(manager->GetComponent<Ticker>()->m_updates, 1);

    // The same level loads again.
    ASSERT_NE(SceneManager::LoadScene("levels/Level 2", LoadSceneMode::Additive), nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
}

TEST_F(AssetTest, SceneNamesListedAndEscapesRefused) {
    Write("scenes/Main.json", R"({"objects": []})");
    Write("scenes/levels/Level 1.json", R"({"objects": []})");
    // This file exists just above the scenes folder, so "../outside" would reach a real document
    // if it were followed.
    Write("outside.json", R"({"objects": []})");
    EXPECT_TRUE(SceneManager::CanLoadScene("levels/Level 1"));
    EXPECT_FALSE(SceneManager::CanLoadScene("../outside"));
    EXPECT_FALSE(SceneManager::CanLoadScene("/etc/passwd"));
    AssetSceneSource source;
    // Names are relative to the scenes folder and have no ending. The vectors are compared whole,
    // so the order counts too: a capital M sorts before a small l.
    EXPECT_EQ(source.Names(), (std::vector<std::string>{"Main", "levels/Level 1"}));
}

TEST_F(AssetTest, TemplateInstancesInSceneTakeOverridesAndInnerIds) {
    // The root's Probe refers to "hitch", an id inside the template, so every instance needs its
    // own resolution of that name.
    Write("templates/Trailer.json", R"({"root": {
        "name": "Trailer", "position": [0, 0, -5],
        "components": [{"type": "Probe", "id": "ctl", "fields": {"m_power": 1, "m_label": "trailer", "m_peer": {"ref": "hitch"}}}],
        "children": [{"name": "Hitch", "components": [{"type": "Probe", "id": "hitch", "fields": {"m_power": 2}}]}]}})");
    // Overrides find their component in two ways: "Probe" is a type and reaches the one on the
    // instance's root, while "hitch" is a component id from inside the template. In "t1/hitch" the
    // instance's id comes before the inner id, which keeps apart the two components called hitch
    // in this scene.
    Write("scenes/Main.json", R"({"objects": [
        {"id": "cam", "name": "Cam"},
        {"id": "t1", "template": "templates/Trailer", "name": "First", "position": [0, 0, 10],
         "overrides": {"Probe": {"m_power": 7, "m_target": {"ref": "cam"}}, "hitch": {"m_label": "front hitch"}}},
        {"id": "t2", "template": "templates/Trailer",
         "children": [{"name": "Extra", "components": [{"type": "Probe", "fields": {"m_peer": {"ref": "t1/hitch"}}}]}]}
    ]})");
    Scene* scene = SceneManager::LoadScene("Main");
    ASSERT_NE(scene, nullptr);
    // The roots come in the order of the document, so index 0 is the camera and the two trailers
    // follow.
    auto roots = scene->GetRootGameObjects();
    ASSERT_EQ(roots.size(), 3u);
    GameObject* first = roots[1];
    GameObject* second = roots[2];
    EXPECT_EQ(first->name(), "First");
    // The second instance gives neither name nor position, so both come from the template; the
    // first one's own values replace them.
    EXPECT_EQ(second->name(), "Trailer");
    EXPECT_EQ(first->transform()->localPosition(), glm::vec3(0, 0, 10));
    EXPECT_EQ(second->transform()->localPosition(), glm::vec3(0, 0, -5));

    Probe* c1 = first->GetComponent<Probe>();
    Probe* c2 = second->GetComponent<Probe>();
    Probe* h1 = first->transform()->Find("Hitch")->gameObject()->GetComponent<Probe>();
    Probe* h2 = second->transform()->Find("Hitch")->gameObject()->GetComponent<Probe>();
    EXPECT_EQ(c1->m_power, 7);
    // The 7 set for the first instance must not reach the template or the other instance built
    // from it.
    EXPECT_EQ(c2->m_power, 1);
    EXPECT_EQ(c1->m_target.Get(), roots[0]);
    EXPECT_EQ(h1->m_label, "front hitch");
    EXPECT_EQ(h2->m_label, "");
    // Each instance's own reference points inside that instance.
    EXPECT_EQ(c1->m_peer.Get(), h1);
    EXPECT_EQ(c2->m_peer.Get(), h2);
    // A child listed on an instance is added to those of the template; the second trailer has both
    // Hitch and Extra.
    Probe* extra = second->transform()->Find("Extra")->gameObject()->GetComponent<Probe>();
    // Sits under the second trailer but points into the first, so the id before the slash decides,
    // not the nearest hitch.
    EXPECT_EQ(extra->m_peer.Get(), h1);
    EXPECT_TRUE(c1->m_peerSetInAwake);
    EXPECT_EQ(c1->m_powerInAwake, 7); // overrides are in place before Awake
}
