/*
 * Checks the rules of a run's context: when queued work is delivered, what a new context resets or
 * keeps, and in what order a run's typed state is destroyed. The helper components and witnesses
 * append lines to a log, and two of the tests compare that log with the expected order. The
 * runtime, clock and input are reached through static calls and outlive a single test, so a test
 * that alters a lasting setting puts it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/runtime/RunContext.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {
std::vector<std::string> g_calls;

// Queues a delivery from its FixedUpdate, as a component sending an event in the step does.
struct Sender : Component {
    void FixedUpdate() override {
        g_calls.push_back("FixedUpdate");
        RunContext::Current().Queue([] {
            // The threshold of 0.03 lies between the step and the frame, so the text shows which
            // delta time was in force at delivery.
            g_calls.push_back(std::string("delivered") + (Time::inFixedTimeStep() ? " in step" : " outside") +
                              (Time::deltaTime() < 0.03f ? " dt=step" : " dt=frame")); // step 0.02, frame 0.04
            // A delivery that queues another: it is delivered in the same pass.
            RunContext::Current().Queue([] { g_calls.push_back("nested"); });
        });
    }
    void Update() override { g_calls.push_back("Update"); }
};

struct PhysicsLike : Subsystem {
    void OnFixedStep(float) override { g_calls.push_back("physics"); }
};

struct Counter {
    int n = 0;
};
// Notes its end, and which context was current then.
struct Witness {
    std::vector<std::string>* log = nullptr;
    std::string name;
    RunContext* owner = nullptr;
    ~Witness() {
        // Only addresses are compared, so owner is never dereferenced while that context is being
        // torn down.
        if (log) log->push_back(name + (&RunContext::Current() == owner ? " in its own run" : " after its run"));
    }
};
// State is looked up by type, so two witnesses in one context need two distinct types.
struct FirstWitness : Witness {};
struct SecondWitness : Witness {};
} // namespace

TEST(RunContext, WhatIsQueuedInAFixedStepIsDeliveredAtTheStepsEndStillInsideIt) {
    haul::test::HeadlessWorld world{0.05f};
    PhysicsLike physics;
    ScopedSubsystem scoped(&physics);
    GameObject::Create("s")->AddComponent<Sender>();
    world.Step(); // Start
    g_calls.clear();
    Runtime::Get().Tick(0.04f); // two steps of 0.02 s
    const std::vector<std::string> step = {"FixedUpdate", "physics", "delivered in step dt=step", "nested"};
    std::vector<std::string> expected = step;
    // The whole sequence repeats for the second step and Update follows once: 4 + 4 + 1 = 9 lines.
    expected.insert(expected.end(), step.begin(), step.end());
    expected.push_back("Update");
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(RunContext::Current().QueuedCount(), 0u);
}

TEST(RunContext, ANewContextStartsTheRunAfreshAndKeepsTheFixedStep) {
    haul::test::HeadlessWorld world{0.02f};
    Runtime& rt = Runtime::Get();
    const float step = Time::fixedDeltaTime();
    Time::SetFixedDeltaTime(0.01f);
    Input::SetHeld(InputChannel::Scripted, true);
    world.Step(3);
    rt.context().Get<Counter>().n = 5;
    ASSERT_TRUE(Input::pointerHeld());
    ASSERT_GT(Time::time(), 0.0f);

    rt.NewContext();
    EXPECT_FALSE(Input::pointerHeld());
    world.Step();
    EXPECT_FALSE(Input::pointerHeld()) << "what a source held in the last run is not held in the next";
    EXPECT_EQ(Time::frameCount(), 1);
    // Find has to come before Get, because Get creates the missing Counter, with n back at 0.
    EXPECT_EQ(rt.context().Find<Counter>(), nullptr);
    EXPECT_EQ(rt.context().Get<Counter>().n, 0);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f) << "the fixed step is the project's";
    // The fixed step outlives a new context, so it has to be restored by hand.
    Time::SetFixedDeltaTime(step);
    rt.NewContext();
}

TEST(RunContext, ARunsStateEndsInReverseOrderOnceTheNextRunIsCurrent) {
    std::vector<std::string> log;
    RunContext& run = Runtime::Get().context();
    FirstWitness& first = run.Get<FirstWitness>();
    first.log = &log, first.name = "first", first.owner = &run;
    SecondWitness& second = run.Get<SecondWitness>();
    second.log = &log, second.name = "second", second.owner = &run;
    int key = 0;
    EXPECT_EQ(&run.GetFor<Counter>(&key), &run.GetFor<Counter>(&key));
    EXPECT_NE(&run.GetFor<Counter>(&key), &run.Get<Counter>()) << "keyed state is apart from the type's";
    Runtime::Get().NewContext();
    EXPECT_EQ(log, (std::vector<std::string>{"second after its run", "first after its run"}));
}
