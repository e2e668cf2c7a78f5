/*
 * Checks when particles are emitted, how long they live and how they move, mostly by counting them
 * after a known amount of simulated time. The helper builds a system with chosen settings and
 * wakes it, and then the test steps or simulates the headless world. Emission comes from a
 * continuous rate, from timed bursts or from a direct Emit call. Particles get a lifetime of 1000
 * seconds unless a test shortens it, so the counts add up without losses.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    /// A system whose particles outlive the test, so counts equal what was emitted.
    ParticleSystem* Make(float rate, bool playOnAwake = true, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create("Smoke", parent ? parent->transform() : nullptr);
        // Fields are set before the component wakes, as content would set them.
        Runtime::Get().SuspendActivation();
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->m_main.startLifetime = 1000.0f;
        ps->m_main.playOnAwake = playOnAwake;
        ps->m_emission.rateOverTime = rate;
        Runtime::Get().ResumeActivation();
        // Waking comes last, after activation is resumed, so that the play-on-awake flag and the
        // rate are already in place when the component reads them.
        Runtime::Get().ActivateTree(go);
        return ps;
    }
    haul::test::HeadlessWorld m_world{1.0f / 60.0f};
};

} // namespace

TEST_F(ParticleSystemTest, RateOverTimeEmitsRateTimesElapsedTime) {
    struct Case {
        float rate, seconds, dt;
    };
    const Case cases[] = {
        {10, 1, 1.0f / 60}, {30, 2, 1.0f / 60}, {7, 3, 1.0f / 30}, {0.5f, 4, 0.02f}, {100, 0.5f, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << "/s for " << c.seconds << " s at dt " << c.dt);
        // Each case needs its own frame length, so it runs in a world of its own and not in the
        // fixture's.
        haul::test::HeadlessWorld world(c.dt);
        ParticleSystem* ps = Make(c.rate);
        world.Simulate(c.seconds);
        // A rate of 7 at 30 frames per second is about 0.23 particles per frame, so fractions must
        // carry over between frames to reach 7 * 3 = 21.
        EXPECT_EQ(ps->particleCount(), static_cast<int>(std::lround(c.rate * c.seconds)));
        EXPECT_TRUE(ps->isPlaying());
    }
}

TEST_F(ParticleSystemTest, ChangingTheRateTakesEffectFromThatFrame) {
    ParticleSystem* ps = Make(30.0f);
    m_world.Simulate(1.0f);
    EXPECT_EQ(ps->particleCount(), 30);
    ps->emission().rateOverTime = 0.0f; // what a coasting truck does to its smoke
    m_world.Simulate(1.0f);
    EXPECT_EQ(ps->particleCount(), 30);
    EXPECT_TRUE(ps->isPlaying());
    ps->emission().rateOverTime = 30.0f;
    m_world.Simulate(0.5f);
    // Half a second at 30 per second adds 15 to the 30 from before; the second spent at rate zero
    // is not made up for.
    EXPECT_EQ(ps->particleCount(), 45);
}

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimesAndCyclesAndRepeatEachLoop) {
    ParticleSystem* ps = Make(0.0f, false);
    ps->m_main.duration = 1.0f;
    ps->m_main.loop = true;
    // Burst times sit inside frames, never on a frame boundary.
    ps->m_emission.bursts = {{0.0f, 20, 1, 0.01f, 1.0f}, {0.505f, 5, 3, 0.1f, 1.0f}};
    ps->Play();
    struct Check {
        int frames; // cumulative at 60 frames per second
        int count;
    };
    // The second burst fires at 0.505, 0.605 and 0.705 seconds, within frames 31, 37 and 43,
    // adding 5 each time. The loop restarts after frame 60, so frame 62 has 20 more, and the later
    // bursts follow 60 frames after their first round.
    const Check checks[] = {{1, 20},  {30, 20}, {31, 25}, {36, 25}, {37, 30},
                            {43, 35}, {59, 35}, {62, 55}, {91, 60}, {110, 70}};
    // The table holds cumulative frames, so each pass steps just the difference.
    int done = 0;
    for (const Check& c : checks) {
        m_world.Step(c.frames - done);
        done = c.frames;
        EXPECT_EQ(ps->particleCount(), c.count) << "after frame " << c.frames;
    }
}

TEST_F(ParticleSystemTest, OneShotSystemStopsEmittingAfterItsDurationAndEndsWithItsLastParticle) {
    ParticleSystem* ps = Make(10.0f, false);
    ps->m_main.loop = false;
    ps->m_main.duration = 1.0f;
    ps->m_main.startLifetime = 0.5f;
    ps->Play();
    // Emission ends at 1 second, but particles born shortly before it live until about 1.5, so the
    // system counts as playing while no longer emitting. At 1.65 seconds they are all gone.
    m_world.Simulate(1.05f);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_GT(ps->particleCount(), 0);
    m_world.Simulate(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveOnAndPlayStartsAFreshCycle) {
    ParticleSystem* ps = Make(0.0f, false);
    ps->m_emission.bursts = {{0.0f, 10}};
    ps->Play();
    m_world.Step();
    ASSERT_EQ(ps->particleCount(), 10);
    ps->Play(); // already playing: no restart, no second burst
    m_world.Step();
    EXPECT_EQ(ps->particleCount(), 10);

    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    m_world.Step(10);
    EXPECT_EQ(ps->particleCount(), 10);

    ps->Play(); // a new cycle: the burst at 0 fires again
    m_world.Step();
    EXPECT_EQ(ps->particleCount(), 20);

    // This clears at once: the count is zero with no step in between.
    ps->Stop(true, ParticleSystem::StopBehavior::STOP_EMITTING_AND_CLEAR);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildrenOnlyWhenAsked) {
    ParticleSystem* parent = Make(10.0f, false);
    ParticleSystem* child = Make(10.0f, false, parent->gameObject());
    ParticleSystem* grandchild = Make(10.0f, false, child->gameObject());

    parent->Play(false);
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_FALSE(child->isPlaying());

    // The parent is already playing here, and the call must still reach the child and grandchild.
    parent->Play();
    EXPECT_TRUE(child->isEmitting());
    EXPECT_TRUE(grandchild->isEmitting());

    // Stopping travels down the hierarchy but not up to the parent.
    child->Stop();
    EXPECT_TRUE(parent->isEmitting());
    EXPECT_FALSE(child->isEmitting());
    EXPECT_FALSE(grandchild->isEmitting());

    parent->Stop(false);
    EXPECT_FALSE(parent->isEmitting());
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsWhenTheObjectIsActivatedAndDeactivationClears) {
    ParticleSystem* ps = Make(0.0f, true);
    ps->m_emission.bursts = {{0.0f, 12}};
    // The system woke up playing inside the helper, but no frame has run yet, so the burst has not
    // fired when the object is switched off.
    ps->gameObject()->SetActive(false);
    EXPECT_TRUE(ps->isStopped());
    m_world.Step();
    EXPECT_EQ(ps->particleCount(), 0);

    // Switching the object on again counts as an awake for playing purposes, so no explicit Play
    // is needed.
    ps->gameObject()->SetActive(true); // a collected coin's burst object is switched on
    m_world.Step();
    EXPECT_EQ(ps->particleCount(), 12);
    ps->gameObject()->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsTheCount) {
    // One second at this rate would give 1000 particles, far above the cap.
    ParticleSystem* ps = Make(1000.0f);
    ps->m_main.maxParticles = 50;
    m_world.Simulate(1.0f);
    EXPECT_EQ(ps->particleCount(), 50);
}

TEST_F(ParticleSystemTest, ParticlesMoveWithinTheirShapeAndFallWithGravity) {
    ParticleSystem* ps = Make(0.0f, false);
    ps->m_main.startSpeed = 2.0f;
    ps->m_main.simulationSpace = ParticleSystem::SimulationSpace::WORLD;
    ps->m_shape.angle = 20.0f;
    ps->m_shape.radius = 0.5f;
    ps->transform()->SetPosition({5, 0, 0});
    // Emit creates the particles at once, so the loop sees their birth positions and velocities
    // before any step moves them. In world space the positions are measured from the object at x =
    // 5.
    ps->Emit(200);
    for (const auto& p : ps->particles()) {
        EXPECT_LE(glm::length(p.position - glm::vec3(5, 0, 0)), 0.5f + 1e-4f);
        // A cone opens along the object's +Z, no wider than its angle.
        float angle = std::acos(glm::dot(glm::normalize(p.velocity), glm::vec3(0, 0, 1))) * 57.29578f;
        EXPECT_LE(angle, 20.0f + 1e-2f);
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-4f);
    }

    // With no start speed, gravity is the sole source of velocity. The particle is simulated
    // although Play was not called.
    ParticleSystem* sphere = Make(0.0f, false);
    sphere->m_shape.shapeType = ParticleSystem::ShapeType::SPHERE;
    sphere->m_main.startSpeed = 0.0f;
    sphere->m_main.gravityModifier = 1.0f;
    sphere->Emit(1);
    m_world.Simulate(1.0f);
    // Semi-implicit Euler over 60 steps: close to the exact 9.81 m/s after one second.
    EXPECT_NEAR(sphere->particles()[0].velocity.y, -9.81f, 1e-3f);
}
