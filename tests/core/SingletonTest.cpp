/*
 * Checks how MonoSingleton finds, makes and drops its one instance. Instance() returns the stored
 * object, else one found in the scene, else a new temporary one, and the first-time setup (Init
 * and the move to DontDestroyOnLoad) runs once per type. That state is static, so SetUp resets it;
 * Runtime::NewContext also clears it, while Quit stops new objects from being made.
 */
#include <gtest/gtest.h>

#include "core/utils/MonoSingleton.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace VTCore::Utils::Testing {
// In a named namespace because the created object takes the full type name, with dots for the
// colons.
struct Counter : MonoSingleton<Counter> {
    static inline int s_inits = 0;
    void Init() override { ++s_inits; }
};
} // namespace VTCore::Utils::Testing

namespace {
using VTCore::Utils::Testing::Counter;

struct LevelScoped : VTCore::Utils::MonoSingleton<LevelScoped> {
    bool SurvivesSceneLoads() const override { return false; }
};

class Singleton : public ::testing::Test {
protected:
    haul::test::HeadlessWorld world;
    void SetUp() override {
        Counter::ResetForTests();
        Counter::s_inits = 0;
        LevelScoped::ResetForTests();
    }
};
} // namespace

TEST_F(Singleton, FindsAnActiveSceneObjectFirst) {
    auto* go = GameObject::Create("Manager");
    go->SetActive(false);
    auto* c = go->AddComponent<Counter>(); // no Awake while inactive, so not stored yet
    go->SetActive(true);                   // Awake stores it
    EXPECT_EQ(Counter::Instance(), c);
    EXPECT_FALSE(go->isTemporary);
    EXPECT_EQ(go->scene()->name(), "DontDestroyOnLoad");
}

TEST_F(Singleton, CreatesATemporaryObjectNamedByTheFullTypeName) {
    Counter* c = Counter::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->gameObject()->name(), "VTCore.Utils.Testing.Counter");
    EXPECT_TRUE(c->gameObject()->isTemporary);
    EXPECT_EQ(Counter::Instance(), c);
    EXPECT_EQ(Counter::s_inits, 1);
}

TEST_F(Singleton, ASecondInstanceRemovesItsComponentOnly) {
    Counter* first = Counter::Instance();
    auto* go = GameObject::Create("Other");
    go->AddComponent<Counter>();
    // The component is gone at once, without waiting for the step.
    EXPECT_EQ(go->GetComponent<Counter>(), nullptr);
    world.Step();
    EXPECT_TRUE(Ref<GameObject>(go)) << "the object stays";
    EXPECT_EQ(Counter::Instance(), first);
}

TEST_F(Singleton, InitRunsOncePerTypeEvenAfterTheInstanceIsGone) {
    // A Ref reads false once its target is destroyed, which a plain pointer could not tell.
    Ref<Counter> first(Counter::Instance());
    Destroy(first->gameObject());
    world.Step();
    EXPECT_FALSE(first);
    Counter* second = Counter::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Counter::s_inits, 1);
    EXPECT_NE(second->gameObject()->scene()->name(), "DontDestroyOnLoad")
        << "the survive-scene-loads marking also happens once per type";
}

TEST_F(Singleton, NothingIsCreatedWhileQuitting) {
    Counter::Instance();
    Runtime::Get().Quit();
    Destroy(Counter::Instance() ? Counter::Instance()->gameObject() : nullptr);
    world.Step();
    // Counted after the destroyed instance is gone, so an object made by the next Instance() call
    // would show.
    size_t before = Runtime::Get().AllObjects().size();
    EXPECT_EQ(Counter::Instance(), nullptr);
    EXPECT_EQ(Runtime::Get().AllObjects().size(), before);
}

TEST_F(Singleton, AScopedTypeDoesNotSurviveSceneLoads) {
    LevelScoped* s = LevelScoped::Instance();
    EXPECT_NE(s->gameObject()->scene()->name(), "DontDestroyOnLoad");
}

TEST_F(Singleton, ANewRunForgetsTheInstanceAndItsFirstTimeSetup) {
    Counter* first = Counter::Instance();
    Runtime::Get().NewContext();
    EXPECT_FALSE(Counter::HasInstance());
    // The object is still in the scene: the new run finds it and sets it up as its own.
    EXPECT_EQ(Counter::Instance(), first);
    // 1 from the first run and 1 from the new one, on the same object.
    EXPECT_EQ(Counter::s_inits, 2);
    Runtime::Get().NewContext();
}
