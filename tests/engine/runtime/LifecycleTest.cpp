/*
 * Pins down the order in which the runtime calls component hooks, and how activation, destruction,
 * fixed steps and transforms behave around them. Recorder's hooks append their tag and name to the
 * shared list g_calls; tests step the world and compare that list whole or through Filter. The
 * list outlives a single test, so the fixture empties it before each one, and tests empty it again
 * to look at one stretch of frames. Some tests query handles, the hierarchy or transforms directly
 * instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {
std::vector<std::string> g_calls;

struct Recorder : Component {
    // AddComponent runs Awake and OnEnable before it returns if the object is active, so the
    // caller can't set the tag in time and those two are logged under "?".
    std::string tag = "?";
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void FixedUpdate() override { g_calls.push_back(tag + ".FixedUpdate"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

// Creates a second object from inside its first Update.
struct Spawner : Component {
    bool spawned = false;
    void Update() override {
        g_calls.push_back("spawner.Update");
        if (spawned) return;
        spawned = true;
        auto* r = GameObject::Create("child")->AddComponent<Recorder>();
        r->tag = "late"; // Awake already ran with "?"; the tag names its later calls
    }
};

// Overrides no hook, so its hook mask is 0 and it must not enter the update lists.
struct Quiet : Component {};

class Lifecycle : public ::testing::Test {
protected:
    haul::test::HeadlessWorld world{0.02f}; // one physics step per frame
    void SetUp() override { g_calls.clear(); }
};

// Keeps the matching entries in call order. Searching backwards from position 0 can match at the
// start alone, so the same text in the middle of an entry doesn't count.
std::vector<std::string> Filter(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& c : g_calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}
} // namespace

TEST_F(Lifecycle, HooksRunInFrameOrder) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    r->tag = "a";
    // Awake and OnEnable ran at creation with the default tag.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"?.Awake", "?.OnEnable"}));
    g_calls.clear();
    world.Step(2);
    // Start comes once, ahead of the first fixed step; the second frame repeats the other three
    // hooks without it.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate",
                                                 "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    g_calls.clear();
    Destroy(go);
    EXPECT_TRUE(g_calls.empty()) << "destruction is deferred";
    world.Step();
    // Queued for destruction: no more frame hooks, then torn down at the end of the frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, ComponentCreatedDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
    GameObject::Create("s")->AddComponent<Spawner>();
    world.Step(); // spawner's Update creates the recorder
    // The child was woken during the frame but gets no Start or Update in it, so nothing is logged
    // under its new tag yet.
    EXPECT_EQ(Filter("late."), std::vector<std::string>{});
    EXPECT_EQ(Filter("?."), (std::vector<std::string>{"?.Awake", "?.OnEnable"}));
    g_calls.clear();
    world.Step();
    auto late = Filter("late.");
    ASSERT_GE(late.size(), 2u);
    EXPECT_EQ(late[0], "late.Start");
    EXPECT_EQ(late[1], "late.FixedUpdate");
    EXPECT_EQ(late[2], "late.Update");
}

TEST_F(Lifecycle, ActivationDrivesEnableDisableAndDefersAwake) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent->transform());
    parent->SetActive(false);
    // The child's own flag stays on while its parent is off; Awake follows the state of the whole
    // chain, so it waits for the parent.
    auto* r = child->AddComponent<Recorder>();
    EXPECT_TRUE(g_calls.empty()) << "no Awake while inactive in hierarchy";
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"?.Awake", "?.OnEnable"}));
    r->tag = "c";
    g_calls.clear();
    // Gives the one OnDisable in the list at once. Switching the parent off and on afterwards adds
    // neither a second OnDisable nor an OnEnable, because the component's own flag is off.
    r->SetEnabled(false);
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"})) << "a disabled component stays off";
    world.Step();
    EXPECT_TRUE(Filter("c.Update").empty());
}

TEST_F(Lifecycle, DestroyedHandlesReadAbsentAfterTheFrame) {
    auto* go = GameObject::Create("x");
    auto* q = go->AddComponent<Quiet>();
    Ref<GameObject> goRef(go);
    Ref<Quiet> qRef(q);
    // Marks the object at once but leaves it alive, so the handle and go itself remain usable up
    // to the Step below.
    Destroy(go);
    EXPECT_TRUE(goRef) << "still there until the end of the frame";
    EXPECT_TRUE(go->IsDestroying());
    world.Step();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(qRef);
    EXPECT_EQ(qRef.Get(), nullptr);
    // A new object may reuse the slot; the old handle must not see it.
    auto* other = GameObject::Create("y");
    EXPECT_FALSE(goRef);
    EXPECT_NE(Ref<GameObject>(other).Get(), nullptr);
}

TEST_F(Lifecycle, DestroyingAComponentKeepsItsObject) {
    auto* go = GameObject::Create("x");
    auto* r = go->AddComponent<Recorder>();
    r->tag = "r";
    Destroy(r);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr) << "a component queued for destruction is not found";
    world.Step();
    EXPECT_TRUE(Filter("r.Update").empty());
    // The prefix would also match OnEnable, but that call came before the tag was set and is
    // logged as "?.OnEnable".
    EXPECT_EQ(Filter("r.On"), (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
    EXPECT_TRUE(Ref<GameObject>(go));
}

TEST_F(Lifecycle, OnlyComponentsThatOverrideAHookAreScheduled) {
    for (int i = 0; i < 10; ++i) GameObject::Create("q")->AddComponent<Quiet>();
    GameObject::Create("r")->AddComponent<Recorder>();
    EXPECT_EQ(Runtime::Get().ScheduledCount(HOOK_UPDATE), 1u);
    EXPECT_EQ(Runtime::Get().ScheduledCount(HOOK_FIXED_UPDATE), 1u);
    EXPECT_EQ(HookMaskOf<Quiet>(), 0u);
}

TEST_F(Lifecycle, FixedStepsFollowTheAccumulator) {
    auto* r = GameObject::Create("a")->AddComponent<Recorder>();
    r->tag = "a";
    g_calls.clear();
    // 0.05 s frames: 2, 3, 2, 3 steps of 0.02 s.
    std::vector<size_t> steps;
    for (int i = 0; i < 4; ++i) {
        g_calls.clear();
        // Passes 0.05 s straight to the runtime, since the world's own frame is 0.02 s. The first
        // tick gives two steps and leaves 0.01 s; with the next 0.05 s that makes 0.06 s, three
        // steps and nothing left, and the pattern repeats.
        Runtime::Get().Tick(0.05f);
        steps.push_back(Filter("a.FixedUpdate").size());
    }
    EXPECT_EQ(steps, (std::vector<size_t>{2, 3, 2, 3}));
}

TEST_F(Lifecycle, SurvivorsOutliveSingleLoadsAndHierarchyQueriesWork) {
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root->transform());
    auto* b = GameObject::Create("b", root->transform());
    a->AddComponent<Quiet>();
    b->AddComponent<Quiet>();
    EXPECT_EQ(root->GetComponentsInChildren<Quiet>().size(), 2u);
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
    b->transform()->SetSiblingIndex(0);
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    // The search begins at the object itself, so a finds its own transform and not root's.
    EXPECT_EQ(a->GetComponentInParent<Transform>(), a->transform());
    DontDestroyOnLoad(a); // marks its root
    EXPECT_EQ(root->scene()->name(), "DontDestroyOnLoad");
    EXPECT_EQ(a->scene(), root->scene());
}

TEST_F(Lifecycle, PointsTakenToLocalSpaceInBulkMatchOneByOneExactly) {
    // Generated meshes take thousands of vertices into their object's space at once; the bulk
    // form must give the very same floats, or a level's land (and all that rests on it) shifts.
    auto* root = GameObject::Create("root");
    root->transform()->SetLocalPosition({3.5f, -1.25f, 7.0f});
    root->transform()->SetLocalRotation(glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.2f, 1.0f, -0.4f))));
    root->transform()->SetLocalScale({2.0f, 0.5f, 1.5f});
    auto* child = GameObject::Create("child", root->transform());
    child->transform()->SetLocalPosition({-0.3f, 4.0f, 0.9f});
    child->transform()->SetLocalRotation(glm::angleAxis(-1.9f, glm::vec3(0.0f, 0.0f, 1.0f)));
    child->transform()->SetLocalScale({1.0f, 0.0f, 3.0f}); // a flat axis maps to 0
    const Transform::PointsToLocal toLocal(*child->transform());
    for (const glm::vec3& p : {glm::vec3(0.0f), glm::vec3(12.3f, -4.5f, 6.7f), glm::vec3(-100.0f, 0.25f, 1e4f)}) {
        const glm::vec3 one = child->transform()->InverseTransformPoint(p), bulk = toLocal(p);
        // Exact comparison, not a tolerance: the bulk form has to round just as the single form
        // does. NaN equals nothing, itself included, so the flat axis must give a real number in
        // both.
        EXPECT_EQ(one.x, bulk.x);
        EXPECT_EQ(one.y, bulk.y);
        EXPECT_EQ(one.z, bulk.z);
    }
}
