/*
 * Checks a damped spring that moves a number, an angle or a vector towards a target without
 * passing it. The velocity goes in by reference and is updated at each step, so a caller has to
 * keep it and pass it back with the new position. Some tests run many steps and check the path and
 * the arrival, others take a single step and compare it with the formula or an edge case.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/math/SmoothDamp.h"

using engine::SmoothDamp;
using engine::SmoothDampAngle;

namespace {

// An infinite maxSpeed means no limit, and a non-zero start velocity switches off the check that
// each step gets closer.
struct ScalarCase {
    const char* name;
    float current;
    float target;
    float velocity;
    float smoothTime;
    float maxSpeed;
};

// Runs the spring at 60 Hz for `seconds` and checks it approaches monotonically without passing.
void RunTowards(const ScalarCase& c, float seconds) {
    float x = c.current;
    float v = c.velocity;
    const float dt = 1.0f / 60.0f;
    // Carries the sign of the starting offset. The product tested below stays at or above zero as
    // long as x is on the starting side or on the target, whichever way the case runs.
    float side = c.target - c.current;
    for (int i = 0; i < static_cast<int>(seconds / dt); ++i) {
        float prev = x;
        x = SmoothDamp(x, c.target, v, c.smoothTime, dt, c.maxSpeed);
        ASSERT_GE((c.target - x) * side, 0.0f) << "passed the target at step " << i;
        // With a start velocity away from the target, x may first move further off, so the
        // distance may grow for a while.
        if (c.velocity == 0.0f) {
            ASSERT_LE(std::fabs(c.target - x), std::fabs(c.target - prev) + 1e-5f);
        }
        if (std::isfinite(c.maxSpeed)) {
            // With a limit of 20 per second, one step at 60 Hz covers at most about 0.333; the
            // slack allows for rounding.
            ASSERT_LE(std::fabs(x - prev), c.maxSpeed * dt * 1.0001f + 1e-5f);
        }
    }
    // The tolerance grows with the distance: 0.001 for a range of 1, but 0.1 for a range of 100.
    EXPECT_NEAR(x, c.target, 1e-3f * std::max(1.0f, std::fabs(c.target - c.current)));
}

} // namespace

TEST(SmoothDamp, ApproachesWithoutPassingAndArrives) {
    const ScalarCase cases[] = {
        {"upwards", 0.0f, 10.0f, 0.0f, 0.3f, engine::Mathf::POSITIVE_INFINITY},
        {"downwards", 5.0f, -3.0f, 0.0f, 0.5f, engine::Mathf::POSITIVE_INFINITY},
        {"tiny smooth time", 0.0f, 1.0f, 0.0f, 0.0f, engine::Mathf::POSITIVE_INFINITY},
        {"speed limited", 0.0f, 100.0f, 0.0f, 0.2f, 20.0f},
        {"fast towards target", 0.0f, 1.0f, 50.0f, 0.3f, engine::Mathf::POSITIVE_INFINITY},
        {"moving away at first", 0.0f, 1.0f, -5.0f, 0.3f, engine::Mathf::POSITIVE_INFINITY},
    };
    for (const ScalarCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Covering 100 at no more than 20 per second takes at least 5 seconds, so the limited case
        // gets 8.
        RunTowards(c, c.maxSpeed < 1e9f ? 8.0f : 4.0f);
    }
}

TEST(SmoothDamp, OneStepMatchesTheFormula) {
    // T = 1, dt = 0.5: omega = 2, x = 1, k = 1 / 2.715; c = -10, temp = -10, v = 20 / 2.715.
    float v = 0.0f;
    // Gives r = 10 + (c + temp) x k, about 2.63, and v = -omega x temp x k, about 7.37.
    float r = SmoothDamp(0.0f, 10.0f, v, 1.0f, 0.5f);
    const float k = 1.0f / 2.715f;
    EXPECT_NEAR(r, 10.0f - 20.0f * k, 1e-5f);
    EXPECT_NEAR(v, 20.0f * k, 1e-5f);
}

TEST(SmoothDamp, OvershootSnapsToTargetAndStops) {
    float v = 100.0f;
    float r = SmoothDamp(9.9f, 10.0f, v, 0.3f, 0.1f);
    // Exact comparison, because the target itself is returned. Clearing the velocity keeps the
    // next step from leaving it again.
    EXPECT_EQ(r, 10.0f);
    EXPECT_EQ(v, 0.0f);
}

TEST(SmoothDamp, ZeroStepKeepsStateAndNeverDividesByZero) {
    const float targets[] = {10.0f, 0.0f, -4.0f};
    for (float target : targets) {
        SCOPED_TRACE(target);
        float v = 3.0f;
        float r = SmoothDamp(0.0f, target, v, 0.3f, 0.0f);
        EXPECT_EQ(r, 0.0f);
        EXPECT_TRUE(std::isfinite(v));
        // When the target is already reached, the velocity only has to stay finite; in the other
        // cases it must be unchanged.
        if (target != 0.0f) {
            EXPECT_EQ(v, 3.0f);
        }
    }
}

TEST(SmoothDamp, AtTargetWithNoVelocityStaysPut) {
    float v = 0.0f;
    EXPECT_EQ(SmoothDamp(2.0f, 2.0f, v, 0.3f, 0.02f), 2.0f);
    EXPECT_EQ(v, 0.0f);
}

TEST(SmoothDamp, AngleTakesTheShortWayRound) {
    struct Case {
        // The end is not wrapped into 0 to 360: from 350 to 10 the angle runs on to 370, so it
        // never jumps. For 540, the same as 180, the exact half turn goes upwards.
        float current, target, expectedEnd;
    };
    const Case cases[] = {
        {350.0f, 10.0f, 370.0f},
        {10.0f, 350.0f, -10.0f},
        {0.0f, 540.0f, 180.0f},
        {-170.0f, 170.0f, -190.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        float a = c.current;
        float v = 0.0f;
        float step = SmoothDampAngle(a, c.target, v, 0.2f, 0.02f);
        EXPECT_LT(std::fabs(step - c.expectedEnd), std::fabs(c.current - c.expectedEnd))
            << "first step turns the short way";
        // 300 steps of 0.02 s are 6 seconds, or 30 smooth times, enough to settle within the
        // tolerance.
        for (int i = 0; i < 300; ++i) a = SmoothDampAngle(a, c.target, v, 0.2f, 0.02f);
        EXPECT_NEAR(a, c.expectedEnd, 1e-3f);
    }
}

TEST(SmoothDamp, VectorLimitsLengthNotComponents) {
    glm::vec3 v(0.0f);
    // maxSpeed * T = 1: the offset (3, 4, 0) is cut to length 1 along its own direction.
    glm::vec3 r = SmoothDamp(glm::vec3(0.0f), glm::vec3(3.0f, 4.0f, 0.0f), v, 1.0f, 0.5f, 1.0f);
    glm::vec3 moved = r;
    // Limiting each component to 1 would give (1, 1, 0) and a ratio of 1 instead of 3 / 4.
    EXPECT_NEAR(moved.x / moved.y, 0.75f, 1e-5f) << "moves along the line to the target";
    const float k = 1.0f / 2.715f;
    // c = -(0.6, 0.8); result = target_clamped + (c + temp) * k with temp = omega*c*dt = c.
    EXPECT_NEAR(glm::length(moved), 1.0f - 2.0f * k, 1e-5f);
}

TEST(SmoothDamp, VectorNeverPassesAndArrives) {
    glm::vec3 x(0.0f), v(5.0f, -2.0f, 0.0f);
    const glm::vec3 target(10.0f, 2.0f, -6.0f);
    // 5 seconds at 60 Hz, or 20 smooth times. The start velocity points partly away from the
    // target, so the path bends before it arrives.
    for (int i = 0; i < 300; ++i) {
        x = SmoothDamp(x, target, v, 0.25f, 1.0f / 60.0f);
        ASSERT_TRUE(std::isfinite(x.x) && std::isfinite(v.x));
    }
    EXPECT_NEAR(glm::length(x - target), 0.0f, 1e-3f);
    // One huge step would overshoot: it lands on the target with zero velocity.
    glm::vec3 v2(1000.0f, 0.0f, 0.0f);
    glm::vec3 r = SmoothDamp(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), v2, 0.3f, 0.1f);
    // Exact again, since overshooting returns the target itself and zeroes the whole velocity
    // vector.
    EXPECT_EQ(r, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(v2, glm::vec3(0.0f));
}
