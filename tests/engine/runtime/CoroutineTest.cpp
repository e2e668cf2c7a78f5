/*
 * Runs coroutines in a headless world with a fixed frame length and checks on which frame they
 * resume and what ends them. Sequencer's coroutines append frame numbers to marks; the tests step
 * the world and then read marks or the runtime's count of running coroutines. A coroutine is
 * started on a component of a created object, and its waits move on as the world is stepped.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Coroutine.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {
struct Sequencer : Component {
    std::vector<int> marks; // frame numbers at which each stage ran
    Coroutine Timed(float s) {
        marks.push_back(Time::frameCount());
        co_await WaitForSeconds(s);
        marks.push_back(Time::frameCount());
    }
    Coroutine OneFrame() {
        marks.push_back(Time::frameCount());
        co_await NextFrame{};
        marks.push_back(Time::frameCount());
    }
    // Inner and Outer add 100, 200 or 300 to the frame number so that one list shows both which
    // stage ran and when: 203 is Outer's first stage on frame 3.
    Coroutine Inner() {
        co_await WaitForSeconds(0.05f);
        marks.push_back(100 + Time::frameCount());
    }
    Coroutine Outer() {
        co_await Inner();
        marks.push_back(200 + Time::frameCount());
        co_await NextFrame{};
        marks.push_back(300 + Time::frameCount());
    }
    Coroutine Forever() {
        for (;;) {
            marks.push_back(Time::frameCount());
            co_await NextFrame{};
        }
    }
};
} // namespace

TEST(Coroutines, TimedWaitIsNotAOneFrameWait) {
    haul::test::HeadlessWorld world(1.0f / 60.0f);
    auto* s = GameObject::Create("s")->AddComponent<Sequencer>();
    world.Step();
    s->StartCoroutine(s->Timed(0.1f));
    auto* o = GameObject::Create("o")->AddComponent<Sequencer>();
    o->StartCoroutine(o->OneFrame());
    world.Step(10);
    ASSERT_EQ(s->marks.size(), 2u);
    // Six frames of 1/60 s make up 0.1 s, while OneFrame, started beside it, must come back after
    // one.
    EXPECT_EQ(s->marks[1] - s->marks[0], 6) << "0.1 s at 60 frames per second";
    ASSERT_EQ(o->marks.size(), 2u);
    EXPECT_EQ(o->marks[1] - o->marks[0], 1);
}

TEST(Coroutines, NestedSequenceRunsToItsEndFirst) {
    haul::test::HeadlessWorld world(0.02f);
    auto* s = GameObject::Create("s")->AddComponent<Sequencer>();
    s->StartCoroutine(s->Outer());
    world.Step(6);
    ASSERT_EQ(s->marks.size(), 3u);
    EXPECT_EQ(s->marks[0] - 100, 3); // 0.05 s at 0.02 s frames: third frame
    // Outer resumes in the very frame Inner ends, so nesting costs no extra frame; the NextFrame
    // after it then gives frame 4.
    EXPECT_EQ(s->marks[1] - 200, 3);
    EXPECT_EQ(s->marks[2] - 300, 4);
}

TEST(Coroutines, SequenceEndsWithItsComponentOrItsObjectsDeactivation) {
    haul::test::HeadlessWorld world;
    auto* a = GameObject::Create("a")->AddComponent<Sequencer>();
    auto* b = GameObject::Create("b")->AddComponent<Sequencer>();
    a->StartCoroutine(a->Forever());
    b->StartCoroutine(b->Forever());
    world.Step(3);
    EXPECT_EQ(Runtime::Get().RunningCoroutineCount(), 2);
    Destroy(a->gameObject());
    b->gameObject()->SetActive(false);
    // Taken after deactivation, so growth past this number would mean b still ran while inactive
    // or came back later.
    size_t bMarks = b->marks.size();
    world.Step(3);
    EXPECT_EQ(Runtime::Get().RunningCoroutineCount(), 0);
    EXPECT_EQ(b->marks.size(), bMarks);
    b->gameObject()->SetActive(true);
    world.Step(3);
    EXPECT_EQ(b->marks.size(), bMarks) << "reactivation does not revive a stopped sequence";
}

TEST(Coroutines, StopCoroutineStopsOnlyThatOne) {
    haul::test::HeadlessWorld world;
    auto* a = GameObject::Create("a")->AddComponent<Sequencer>();
    CoroutineId first = a->StartCoroutine(a->Forever());
    a->StartCoroutine(a->Forever());
    a->StopCoroutine(first);
    world.Step(2);
    // Both sequences come from the same method on the same component, so the id has to tell them
    // apart.
    EXPECT_EQ(Runtime::Get().RunningCoroutineCount(), 1);
}
