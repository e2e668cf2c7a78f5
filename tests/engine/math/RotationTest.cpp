/*
 * Checks rotations, vector helpers and scalar helpers against values worked out by hand, with
 * angles in degrees and a left-handed frame. Vectors are compared component by component, but
 * rotations by the angle between them, because different quaternions or Euler triples can describe
 * the same turn. Many cases sit on the edges: zero vectors, opposite directions, straight up or
 * down, and interpolation factors outside 0 to 1.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

using engine::Quat;
using engine::Vec3;

namespace {

// The tolerance is absolute and applies to each component. A NaN component fails the check too.
void ExpectVecNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Same rotation (q and -q are equal rotations).
void ExpectSameRotation(const glm::quat& a, const glm::quat& b, float tolDegrees = 1e-2f) {
    // The tolerance is in degrees, so it does not depend on the sign or the components of either
    // quaternion.
    EXPECT_LT(Quat::Angle(a, b), tolDegrees);
}

} // namespace

TEST(Quat, EulerMatchesEngineAxes) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 input;
        glm::vec3 expected;
    };
    // The single-axis rows fix the direction of each turn. The last row fixes X before Y: with Y
    // first, RIGHT would go to BACK and X would then lift it to UP.
    const Case cases[] = {
        {{0, 90, 0}, Vec3::FORWARD, Vec3::RIGHT},
        {{90, 0, 0}, Vec3::FORWARD, Vec3::DOWN},
        {{0, 0, 90}, Vec3::UP, Vec3::LEFT},
        {{0, -90, 0}, Vec3::FORWARD, Vec3::LEFT},
        {{-90, 0, 0}, Vec3::FORWARD, Vec3::UP},
        // Z first, then X, then Y: roll the up vector to LEFT, pitch keeps it, yaw turns it to FORWARD.
        {{90, 90, 90}, Vec3::UP, Vec3::FORWARD},
        // X leaves RIGHT alone, then Y turns it to BACK.
        {{90, 90, 0}, Vec3::RIGHT, Vec3::BACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectVecNear(Quat::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(Quat, EulerAnglesRoundTrip) {
    const glm::vec3 cases[] = {
        {0, 0, 0}, {10, 20, 30}, {45, 300, 0}, {80, 170, 350}, {300, 10, 200}, {0, 359, 1},
    };
    for (const glm::vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        glm::quat q = Quat::Euler(e);
        glm::vec3 back = Quat::EulerAngles(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Compares the rotations first, which holds even where the angles themselves may come back
        // as a different triple.
        ExpectSameRotation(Quat::Euler(back), q);
        // Pitch within (-90, 90) has a unique answer: the angles themselves, mod 360.
        float pitch = e.x > 180.0f ? e.x - 360.0f : e.x;
        // A pitch of 300 counts as -60 here, so it is inside the range where the angles can be
        // compared one by one.
        if (std::fabs(pitch) < 89.0f) {
            // DeltaAngle measures around the circle; a plain difference would put 359.99 and 0
            // almost a full turn apart.
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(std::fabs(engine::Mathf::DeltaAngle(back[i], e[i])), 0.0f, 1e-2f) << "axis " << i;
        }
    }
}

TEST(Quat, EulerAnglesAtThePolesStillRoundTrip) {
    const glm::vec3 cases[] = {{90, 30, 20}, {270, 10, 45}};
    for (const glm::vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        glm::quat q = Quat::Euler(e);
        glm::vec3 back = Quat::EulerAngles(q);
        // At a pitch of 90 or 270, yaw and roll turn about the same line, so only their
        // combination can be recovered. Roll is reported as 0 and yaw takes it all: 90, 30, 20 is
        // the same rotation as 90, 10, 0, and 270, 10, 45 the same as 270, 55, 0.
        EXPECT_FLOAT_EQ(back.z, 0.0f);
        ExpectSameRotation(Quat::Euler(back), q, 0.1f);
    }
}

TEST(Quat, LookRotationPointsForwardAndKeepsUpward) {
    struct Case {
        glm::vec3 forward;
        glm::vec3 up;
    };
    // The directions need not have unit length or be perpendicular to up; the last row is almost
    // parallel to it.
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}},
        {{1, 2, 3}, {0, 1, 0}}, {{0, 0, 1}, {1, 1, 0}}, {{0, -1, 0.01f}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forward.x << "," << c.forward.y << "," << c.forward.z);
        glm::quat q = Quat::LookRotation(c.forward, c.up);
        // Forward is met exactly, while the requested up only chooses the roll. The resulting up
        // is perpendicular to forward, so it can differ from the one passed in.
        ExpectVecNear(q * Vec3::FORWARD, glm::normalize(c.forward));
        glm::vec3 up = q * Vec3::UP;
        EXPECT_NEAR(glm::dot(up, glm::normalize(c.forward)), 0.0f, 1e-5f);
        EXPECT_GE(glm::dot(up, c.up), 0.0f) << "up stays on the side of the requested up";
        // Right-hand side of travel is cross(up, forward) in this left-handed frame.
        ExpectVecNear(q * Vec3::RIGHT, glm::normalize(glm::cross(up, q * Vec3::FORWARD)));
    }
    ExpectSameRotation(Quat::LookRotation(Vec3::RIGHT), Quat::Euler(0, 90, 0));
    // Looking straight down needs an up of its own, since UP lies on the same line as DOWN and
    // could not settle the roll.
    ExpectSameRotation(Quat::LookRotation(Vec3::DOWN, Vec3::FORWARD), Quat::Euler(90, 0, 0));
}

TEST(Quat, LookRotationDegenerateInputs) {
    // A zero direction gives no rotation instead of NaN.
    ExpectSameRotation(Quat::LookRotation(Vec3::ZERO), Quat::Identity());
    // Up parallel to forward: still looks the right way.
    ExpectVecNear(Quat::LookRotation(Vec3::UP, Vec3::UP) * Vec3::FORWARD, Vec3::UP);
}

TEST(Quat, FromToAngleAxisAndRotateTowards) {
    // Opposite vectors have no single turning axis. The checks accept any axis, as long as the
    // vector lands on its target.
    const glm::vec3 pairs[][2] = {
        {Vec3::FORWARD, Vec3::RIGHT},
        {Vec3::UP, {1, 1, 0}},
        {Vec3::FORWARD, Vec3::BACK},
        {Vec3::RIGHT, Vec3::LEFT},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(testing::Message() << p[1].x << "," << p[1].y << "," << p[1].z);
        glm::quat q = Quat::FromToRotation(p[0], p[1]);
        ExpectVecNear(q * p[0], glm::normalize(p[1]));
        // The rotation turns by no more than the angle between the vectors, so it adds no twist of
        // its own. UP to 1, 1, 0 is 45 degrees, although the target is not of unit length.
        EXPECT_NEAR(Quat::Angle(Quat::Identity(), q), Vec3::Angle(p[0], p[1]), 1e-2f);
    }
    ExpectSameRotation(Quat::AngleAxis(90, Vec3::UP), Quat::Euler(0, 90, 0));

    glm::quat target = Quat::Euler(0, 90, 0);
    // The last argument is the largest turn allowed: 30 of the 90 degrees here, while 200 below
    // stops at the target and does not pass it.
    glm::quat step = Quat::RotateTowards(Quat::Identity(), target, 30.0f);
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), step), 30.0f, 1e-2f);
    ExpectSameRotation(Quat::RotateTowards(Quat::Identity(), target, 200.0f), target);
    ExpectSameRotation(Quat::Slerp(Quat::Identity(), target, 0.5f), Quat::Euler(0, 45, 0));
    // The factor is clamped to 1, so 7 gives the target.
    ExpectSameRotation(Quat::Slerp(Quat::Identity(), target, 7.0f), target);
}

TEST(Vec3, ProjectionsAnglesAndLimits) {
    // The axis need not have unit length: the dot product 8 over the squared length 4 gives 2, and
    // 2 x (0, 2, 0) is (0, 4, 0). The plane projection below is what remains.
    ExpectVecNear(Vec3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0});
    ExpectVecNear(Vec3::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5});
    ExpectVecNear(Vec3::Project({3, 4, 5}, Vec3::ZERO), Vec3::ZERO);
    EXPECT_FLOAT_EQ(Vec3::Distance({1, 2, 3}, {4, 6, 3}), 5.0f);
    // The sign follows the given axis: turning from FORWARD to RIGHT about UP is positive, the
    // same direction as a positive yaw.
    EXPECT_NEAR(Vec3::SignedAngle(Vec3::FORWARD, Vec3::RIGHT, Vec3::UP), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec3::SignedAngle(Vec3::FORWARD, Vec3::LEFT, Vec3::UP), -90.0f, 1e-4f);
    // A zero vector has no direction, and the angle is defined as 0 here.
    EXPECT_FLOAT_EQ(Vec3::Angle(Vec3::ZERO, Vec3::UP), 0.0f);
    ExpectVecNear(Vec3::ClampMagnitude({3, 4, 0}, 1.0f), {0.6f, 0.8f, 0});
    ExpectVecNear(Vec3::ClampMagnitude({0.3f, 0.4f, 0}, 1.0f), {0.3f, 0.4f, 0});
    ExpectVecNear(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3.0f), {3, 0, 0});
    ExpectVecNear(Vec3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3.0f), {1, 0, 0});
    ExpectVecNear(Vec3::Lerp({0, 0, 0}, {10, 0, 0}, 2.0f), {10, 0, 0});
    ExpectVecNear(Vec3::LerpUnclamped({0, 0, 0}, {10, 0, 0}, 2.0f), {20, 0, 0});
    // A vector this short counts as having no direction and becomes zero, not a unit vector built
    // from rounding noise.
    ExpectVecNear(Vec3::Normalized({1e-7f, 0, 0}), Vec3::ZERO);
}

TEST(Mathf, WrappingAndInterpolation) {
    using engine::Mathf;
    struct Case {
        const char* name;
        float got, expected;
    };
    // Repeat wraps upwards, so -1 in a range of 3 gives 2, and PingPong folds 3.5 at 2 back to
    // 0.5. DeltaAngle takes the shorter way and gives +180 for an exact half turn; 725 degrees are
    // two full turns and 5. InverseLerp with equal ends gives 0 where the division would fail.
    const Case cases[] = {
        {"Repeat positive", Mathf::Repeat(7.5f, 3.0f), 1.5f},
        {"Repeat negative", Mathf::Repeat(-1.0f, 3.0f), 2.0f},
        {"PingPong up", Mathf::PingPong(1.5f, 2.0f), 1.5f},
        {"PingPong down", Mathf::PingPong(3.5f, 2.0f), 0.5f},
        {"DeltaAngle across 0", Mathf::DeltaAngle(350.0f, 10.0f), 20.0f},
        {"DeltaAngle backwards", Mathf::DeltaAngle(10.0f, 350.0f), -20.0f},
        {"DeltaAngle half turn", Mathf::DeltaAngle(0.0f, 180.0f), 180.0f},
        {"DeltaAngle many turns", Mathf::DeltaAngle(0.0f, 725.0f), 5.0f},
        {"InverseLerp", Mathf::InverseLerp(2.0f, 6.0f, 3.0f), 0.25f},
        {"InverseLerp clamps", Mathf::InverseLerp(2.0f, 6.0f, 9.0f), 1.0f},
        {"InverseLerp equal ends", Mathf::InverseLerp(2.0f, 2.0f, 9.0f), 0.0f},
        {"Lerp clamps", Mathf::Lerp(0.0f, 10.0f, -1.0f), 0.0f},
        {"LerpUnclamped", Mathf::LerpUnclamped(0.0f, 10.0f, -1.0f), -10.0f},
        {"MoveTowards", Mathf::MoveTowards(0.0f, -10.0f, 4.0f), -4.0f},
        {"MoveTowards arrives", Mathf::MoveTowards(0.0f, 1.0f, 4.0f), 1.0f},
        {"Sign of zero", Mathf::Sign(0.0f), 1.0f},
        {"Sign negative", Mathf::Sign(-0.1f), -1.0f},
        {"Clamp01", Mathf::Clamp01(1.5f), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.got, c.expected, 1e-5f);
    }
    // This sum rounds to the next float above 1, so a plain equality test would fail here.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}
