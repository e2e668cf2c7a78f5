/*
 * Steps a headless world in frames of 1/8 s and checks where a movement puts its object, when it
 * calls back and how much time it reports as overshoot. In the single-movement tests the test
 * calls Play itself and world steps do the rest. In the sequence tests a pattern starts the
 * movements of its object one after another and hands each overshoot to the next, so no time is
 * lost. Expected values are worked out from frame counts, so they depend on the frame length.
 */
#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "kit/gameplay/pattern/Pattern.h"
#include "kit/gameplay/pattern/PatternMovement.h"
#include "kit/gameplay/bezier/Spline.h"
#include "tests/support/HeadlessWorld.h"

using engine::AnimationCurve;
using VTGameplay::Pattern;
using VTGameplay::PatternMovement;

namespace {

// Frames of 1/8 s add up exactly in binary floating point.
constexpr float DT = 0.125f;

struct Calls {
    int count = 0;
    // Starts below zero so that a reported overshoot of exactly 0 can be told from no call at all.
    float overshoot = -1.0f;
    PatternMovement::Callback Recorder() {
        // The callback keeps a pointer to this object, so a Calls must outlive the steps in which
        // its movement may finish.
        return [this](float o) {
            ++count;
            overshoot = o;
        };
    }
};

struct PatternFixture : ::testing::Test {
    haul::test::HeadlessWorld world{DT};

    PatternMovement* Mover(PatternMovement::TYPE type, float duration) {
        auto* m = engine::GameObject::Create("Mover")->AddComponent<PatternMovement>();
        // Going from 0 to 1 along x on a linear curve makes X() equal to the share of the pass
        // shown: 0.25 s into a forward pass of 1 s reads 0.25.
        m->Configure(type, glm::vec3(0), glm::vec3(1, 0, 0), duration, AnimationCurve::Linear(0, 0, 1, 1));
        return m;
    }
    float X(PatternMovement* m) { return m->transform()->localPosition().x; }

    // An object with a Pattern and one DELAY movement per duration, built before any Awake runs
    // (as content is) so the pattern sees its movements and they see the pattern.
    Pattern* Sequence(const std::vector<float>& durations, bool pingpong, float offset = 0.0f) {
        engine::Runtime::Get().SuspendActivation();
        engine::GameObject* go = engine::GameObject::Create("Sequence");
        for (float d : durations) {
            auto* m = go->AddComponent<PatternMovement>();
            m->Configure(PatternMovement::DELAY, glm::vec3(0), glm::vec3(1), d, AnimationCurve::Linear(0, 0, 1, 1));
            m->SetLoops(5); // a pattern clears these
            m->SetPlayAtStart(true);
        }
        auto* p = go->AddComponent<Pattern>();
        p->SetPingPong(pingpong);
        p->SetTimeOffset(offset);
        engine::Runtime::Get().ResumeActivation();
        engine::Runtime::Get().ActivateTree(go);
        return p;
    }
    // Movements are indexed in the order of the durations given to Sequence, and i must be below
    // their number.
    PatternMovement* At(Pattern* p, int i) { return p->Movements()[static_cast<size_t>(i)].Get(); }
};

} // namespace

TEST_F(PatternFixture, LoopsRepeatInTheSameDirectionThenReportTheOvershoot) {
    PatternMovement* m = Mover(PatternMovement::POSITION, 0.9f);
    // Two loops are two repeats after the first pass, so three passes in all. 22 frames are 2.75 s
    // against 3 * 0.9 = 2.7 s of passes, which leaves the overshoot of 0.05.
    m->SetLoops(2);
    Calls calls;
    m->Play(calls.Recorder());
    // Passes end at timer 1.0 (8 frames), then 0.1 + 7 frames, then 0.075 + 7 frames.
    world.Step(21);
    EXPECT_EQ(calls.count, 0);
    EXPECT_TRUE(m->IsActive());
    EXPECT_FALSE(m->IsReversedNow());
    world.Step(1);
    EXPECT_EQ(calls.count, 1);
    EXPECT_NEAR(calls.overshoot, 0.05f, 1e-5f);
    EXPECT_FALSE(m->IsActive());
    // The timer ran past the end of the pass, but the position stops at the end value and is not
    // carried beyond it.
    EXPECT_FLOAT_EQ(X(m), 1.0f);
    world.Step(3);
    EXPECT_EQ(calls.count, 1) << "called once";
}

TEST_F(PatternFixture, PingPongRunsForwardThenBack) {
    PatternMovement* m = Mover(PatternMovement::POSITION, 1.0f);
    // One loop with ping-pong is one pass out and one back, 8 frames each. Frame 10 is 0.25 s into
    // the way back, so x is 1 - 0.25 = 0.75.
    m->SetLoops(1);
    m->SetPingPong(true);
    Calls calls;
    m->Play(calls.Recorder());
    world.Step(4);
    EXPECT_FLOAT_EQ(X(m), 0.5f);
    world.Step(4);
    EXPECT_FLOAT_EQ(X(m), 1.0f);
    world.Step(2);
    EXPECT_FLOAT_EQ(X(m), 0.75f) << "second pass runs back";
    world.Step(6);
    EXPECT_FLOAT_EQ(X(m), 0.0f);
    EXPECT_EQ(calls.count, 1);
    // 16 frames of 0.125 s are exactly two passes of 1 s, so nothing is left over.
    EXPECT_FLOAT_EQ(calls.overshoot, 0.0f);
}

TEST_F(PatternFixture, NegativeLoopsNeverFinish) {
    PatternMovement* m = Mover(PatternMovement::SCALE, 0.5f);
    m->SetLoops(-1);
    Calls calls;
    m->Play(calls.Recorder());
    // 400 frames are 50 s, enough for a hundred passes of 0.5 s.
    world.Step(400);
    EXPECT_TRUE(m->IsActive());
    EXPECT_EQ(calls.count, 0);
}

TEST_F(PatternFixture, PhaseOffsetWrapsWithinThePass) {
    PatternMovement* m = Mover(PatternMovement::POSITION, 2.0f);
    // The initial time shifts the phase and not the length: the pass still lasts 2 s, or 16
    // frames, and ends at the ratio it began with. After one frame the timer is 0.625, and 0.625 /
    // 2 = 0.3125.
    m->SetInitialTime(0.5f);
    Calls calls;
    m->Play(calls.Recorder());
    EXPECT_FLOAT_EQ(m->Timer(), 0.5f) << "starts at ratio 0.25";
    world.Step(1);
    EXPECT_FLOAT_EQ(X(m), 0.3125f);
    // At exactly 2 the timer has not wrapped yet, so the end value is shown for this frame; going
    // past 2 is what wraps it.
    world.Step(11); // timer 2
    EXPECT_FLOAT_EQ(X(m), 1.0f);
    world.Step(1); // timer 2.125 wraps to 0.125
    EXPECT_FLOAT_EQ(X(m), 0.0625f);
    world.Step(2);
    EXPECT_EQ(calls.count, 0);
    world.Step(1); // timer 2.5: ends at ratio 0.25
    EXPECT_FLOAT_EQ(X(m), 0.25f);
    EXPECT_EQ(calls.count, 1);
    EXPECT_FLOAT_EQ(calls.overshoot, 0.0f);
}

TEST_F(PatternFixture, ReversedAndBackwardsPlays) {
    PatternMovement* m = Mover(PatternMovement::POSITION, 1.0f);
    m->SetReversed(true);
    m->Play(nullptr);
    world.Step(2);
    EXPECT_FLOAT_EQ(X(m), 0.75f);
    // This starts a new pass and does not turn round where the object stands: two frames later x
    // is 0.25, counted from 0.
    m->PlayBackwards(nullptr); // opposite of reversed: forwards
    world.Step(2);
    EXPECT_FLOAT_EQ(X(m), 0.25f);
}

TEST_F(PatternFixture, DelayChangesNothingButCallsBack) {
    PatternMovement* m = Mover(PatternMovement::DELAY, 0.5f);
    // The movement was configured to go from 0 to (1, 0, 0), so an object that stays at (3, 4, 5)
    // shows that a delay applies neither end.
    m->transform()->SetLocalPosition({3, 4, 5});
    Calls calls;
    m->Play(calls.Recorder());
    world.Step(3);
    EXPECT_EQ(calls.count, 0);
    world.Step(1);
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(m->transform()->localPosition(), glm::vec3(3, 4, 5));
}

TEST_F(PatternFixture, StopWithResetReturnsToTheStart) {
    struct Case {
        PatternMovement::TYPE type;
        const char* name;
    };
    for (Case c : {Case{PatternMovement::POSITION, "position"}, Case{PatternMovement::SCALE, "scale"},
                   Case{PatternMovement::ROTATION, "rotation"}}) {
        SCOPED_TRACE(c.name);
        PatternMovement* m = Mover(c.type, 1.0f);
        // The same two vectors serve as positions, scales or Euler angles in degrees, depending on
        // the type. After 3 of 8 frames y is 90 + 0.375 * 90 = 123.75, clearly away from the start
        // that the reset must restore.
        m->SetPositionInitial({0, 90, 0});
        m->SetPositionEnd({0, 180, 0});
        m->Play(nullptr);
        world.Step(3);
        m->Stop(false);
        engine::Transform* t = m->transform();
        glm::vec3 p = t->localPosition(), s = t->localScale();
        glm::quat r = t->localRotation();
        world.Step(2);
        EXPECT_EQ(t->localPosition(), p) << "stopped without reset stays";
        EXPECT_EQ(t->localScale(), s);
        EXPECT_EQ(t->localRotation(), r);
        // The movement is already stopped here, so the reset has to work on an inactive movement
        // too.
        m->Stop(true);
        EXPECT_FALSE(m->IsActive());
        EXPECT_FLOAT_EQ(m->Timer(), 0.0f);
        if (c.type == PatternMovement::POSITION) {
            EXPECT_EQ(t->localPosition(), glm::vec3(0, 90, 0));
        } else if (c.type == PatternMovement::SCALE) {
            EXPECT_EQ(t->localScale(), glm::vec3(0, 90, 0));
        } else {
            // Rotations are compared by the angle between them, because rounding can make the
            // quaternion components differ slightly.
            EXPECT_LT(engine::Quat::Angle(t->localRotation(), engine::Quat::Euler(0, 90, 0)), 0.01f);
        }
    }
}

TEST_F(PatternFixture, RotationBlendsEulerAnglesAndGrabsThem) {
    PatternMovement* m = Mover(PatternMovement::ROTATION, 1.0f);
    m->SetPositionInitial({0, 0, 0});
    m->SetPositionEnd({0, 90, 0});
    m->Play(nullptr);
    world.Step(4);
    EXPECT_LT(engine::Quat::Angle(m->transform()->localRotation(), engine::Quat::Euler(0, 45, 0)), 0.01f);
    // Half way through, the object stands at 45 degrees, and grabbing writes that over the
    // configured end of 90.
    m->GrabRotationEnd();
    EXPECT_NEAR(m->End().y, 45.0f, 1e-3f);
    m->ApplyOffset({1, 1, 1});
    EXPECT_NEAR(m->Initial().x, 1.0f, 1e-6f);
}

TEST_F(PatternFixture, FollowsAKitSplineFacingAlongIt) {
    auto* spline = engine::GameObject::Create("Path")->AddComponent<VTGameplay::Spline>();
    spline->Reset(); // (1,0,0) .. (4,0,0)
    // The last two points differ only in x, so the curve arrives along +X, which the check after
    // the full 8 frames relies on.
    spline->SetPoints({{0, 0, 0}, {0, 0, 1}, {1, 0, 2}, {2, 0, 2}});
    PatternMovement* m = Mover(PatternMovement::SPLINE, 1.0f);
    m->SetSpline(spline);
    m->SetOrientate(true);
    m->Play(nullptr);
    world.Step(4);
    // Half the duration is compared with the curve at 0.5, so the time ratio is used as the spline
    // parameter itself.
    glm::vec3 expected = spline->GetPoint(0.5f);
    EXPECT_LT(glm::length(m->transform()->localPosition() - expected), 1e-4f);
    glm::vec3 dir = glm::normalize(spline->GetVelocity(0.5f));
    EXPECT_LT(engine::Vec3::Angle(m->transform()->forward(), dir), 0.1f);
    world.Step(4);
    EXPECT_LT(engine::Vec3::Angle(m->transform()->forward(), engine::Vec3::RIGHT), 0.1f) << "arrives heading +X";
    m->Stop(true);
    EXPECT_EQ(m->transform()->localPosition(), glm::vec3(0, 0, 0));
}

TEST_F(PatternFixture, PatternHandsTheOvershootOnAndKeepsExactTime) {
    Pattern* p = Sequence({0.9f, 2.0f}, false);
    PatternMovement* first = At(p, 0);
    PatternMovement* second = At(p, 1);
    EXPECT_EQ(first->Loops(), 0) << "the pattern drives its movements";
    EXPECT_FALSE(first->PlayAtStart());
    world.Step(8); // first ends at 1.0: 0.1 over
    EXPECT_EQ(p->Current(), 1);
    EXPECT_TRUE(second->IsActive());
    // Had the second movement also been advanced in the frame that started it, it would read 0.1 +
    // 0.125 = 0.225.
    EXPECT_NEAR(second->Timer(), 0.1f, 1e-5f) << "starts 0.1 s in, this frame's time counted once";
    world.Step(16); // second ends at 2.1: 3.0 s in all, 0.1 over again
    EXPECT_EQ(p->Current(), 0);
    EXPECT_NEAR(first->Timer(), 0.1f, 1e-5f);
}

TEST_F(PatternFixture, PatternWrapsOrPingPongs) {
    struct Case {
        bool pingpong;
        std::vector<int> order;
    };
    // With ping-pong the movement at each end plays twice in a row, once on the way in and once on
    // the way out, hence 2, 2 and 0, 0.
    for (const Case& c : {Case{false, {0, 1, 2, 0, 1, 2, 0, 1}}, Case{true, {0, 1, 2, 2, 1, 0, 0, 1}}}) {
        SCOPED_TRACE(c.pingpong);
        Pattern* p = Sequence({0.25f, 0.25f, 0.25f}, c.pingpong);
        std::vector<int> seen;
        for (int frame = 0; frame < 16; frame += 2) {
            // Each movement lasts 2 frames. The single first step puts the samples on frames 1, 3,
            // 5 and so on, in the middle of a movement and away from the changes.
            world.Step(frame == 0 ? 1 : 2);
            seen.push_back(p->Current());
        }
        EXPECT_EQ(seen, c.order);
        engine::Destroy(p->gameObject());
        world.Step(1);
    }
}

TEST_F(PatternFixture, LargeAndNegativeOffsetsSkipOrReplay) {
    Pattern* skip = Sequence({1.0f, 2.0f, 1.0f}, false, 3.5f);
    world.Step(1);
    EXPECT_EQ(skip->Current(), 2) << "an offset of 3.5 covers the first two movements";
    // 3.5 - 1 - 2 leaves 0.5 s for the third movement, and the first frame adds 0.125 to give
    // 0.625.
    EXPECT_NEAR(At(skip, 2)->Timer(), 0.5f + DT, 1e-5f);

    Pattern* back = Sequence({1.0f, 2.0f}, false, -0.25f);
    world.Step(1);
    EXPECT_EQ(back->Current(), 0);
    // The count goes back from the end of the first movement, not of the whole sequence: 1 - 0.25
    // = 0.75, and one frame makes it 0.875.
    EXPECT_NEAR(At(back, 0)->Timer(), 0.75f + DT, 1e-5f) << "a negative offset counts back from the end";

    Pattern* zeros = Sequence({0.0f, 0.0f}, false);
    world.Step(5); // zero-length movements take a frame each, never hang
    EXPECT_GE(zeros->Current(), 0);
}
