#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/spline/SplineContainer.h"
#include "game/camera/CameraShake.h"
#include "game/camera/OverheadCam2.h"
#include "game/flow/GameplayEvents.h"
#include "game/vehicles/TruckController.h"
#include "kit/gameplay/components/CameraAutoFit.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {
constexpr float DEG = 0.017453292f;

// A truck on a long straight track along +Z, and the drift camera following it.
struct CameraRig {
    haul::test::HeadlessWorld world;
    TruckController* truck = nullptr;
    OverheadCam2* cam = nullptr;

    CameraRig() {
        auto* trackGo = GameObject::Create("Track");
        auto* spline = trackGo->AddComponent<SplineContainer>();
        spline->SetCurve(SplineCurve({SplineKnot(glm::vec3(0, 0, 0), 0.0f), SplineKnot(glm::vec3(0, 0, 5000), 0.0f)}));
        auto* truckRoot = GameObject::Create("Truck");
        truck = GameObject::Create("Body", truckRoot->transform())->AddComponent<TruckController>();
        truck->SetSpline(spline);
        truck->SetMaxFuel(1000);
        truck->SetPower(20);
        truck->Setup();
        world.Step();
        auto* camGo = GameObject::Create("Camera");
        camGo->AddComponent<Camera>();
        cam = camGo->AddComponent<OverheadCam2>();
        cam->InitFollowCarriage(truck, true);
    }
    // Relative direction to the heading, in degrees, wrapped into [-180, 180].
    float Relative() const {
        float h = OverheadCam2::HeadingAngle(truck->transform()->forward()) - 3.1415927f / 2;
        float r = cam->CameraDirection() - h;
        while (r > 3.1415927f) r -= 6.2831855f;
        while (r < -3.1415927f) r += 6.2831855f;
        return r / DEG;
    }
};
} // namespace

TEST(OverheadCam, DirectionRuleFromResetThroughStartAndFinish) {
    CameraRig rig;
    // After a reset the camera sits at the yaw angle + 90 degrees from the heading.
    EXPECT_NEAR(rig.Relative(), -75.895f + 90.0f, 0.01f);
    const float dt = rig.world.dt();
    float r = rig.Relative() * DEG;
    // Waiting at the start, inside the range: the direction is kept.
    EXPECT_NEAR(rig.cam->ApplyDirectionRule(r, 0.0f, dt), r, 1e-6f);
    // Outside the range it is pulled back towards the range's edge.
    EXPECT_LT(rig.cam->ApplyDirectionRule(1.0f, 0.0f, dt), 1.0f);
    EXPECT_GT(rig.cam->ApplyDirectionRule(1.0f, 0.0f, dt), 0.6f);

    // From the first frame after the start, the rest angle (0 here) takes over: each frame turns
    // the remaining distance c into c(1 + x)k, independent of earlier frames.
    GameplayEvents::SendGameStartedEvent();
    float x = 2.0f / 0.5f * dt;
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    EXPECT_NEAR(rig.cam->ApplyDirectionRule(r, 0.0f, dt), r * (1 + x) * k, 1e-5f);

    // After the finish the range no longer applies and it settles at rest + 30 with time 0.7.
    GameplayEvents::SendCrossedFinishLineEvent();
    float x7 = 2.0f / 0.7f * dt;
    float k7 = 1.0f / (1.0f + x7 + 0.48f * x7 * x7 + 0.235f * x7 * x7 * x7);
    float rest = 30.0f * DEG;
    EXPECT_NEAR(rig.cam->ApplyDirectionRule(2.0f, 0.0f, dt), rest + (2.0f - rest) * (1 + x7) * k7, 1e-5f);
    float d = 2.5f;
    // With the velocity restarted every frame the approach is slow: minutes, not seconds.
    for (int i = 0; i < 20000; ++i) d = rig.cam->ApplyDirectionRule(d, 0.0f, dt);
    EXPECT_NEAR(d / DEG, 30.0f, 0.01f);
}

TEST(OverheadCam, HeadingAngleFollowsTheConvention) {
    EXPECT_NEAR(OverheadCam2::HeadingAngle({1, 0, 0}), 0.0f, 1e-6f);
    EXPECT_NEAR(OverheadCam2::HeadingAngle({0, 0, -1}), 3.1415927f / 2, 1e-6f);
    EXPECT_NEAR(OverheadCam2::HeadingAngle({0, 0, 1}), -3.1415927f / 2, 1e-6f);
}

TEST(CameraAutoFit, LetterboxesToTheReferenceAspect) {
    struct Case {
        int w, h;
        Rect expected;
    };
    // 3510 x 6257 is the reference aspect to the last bit of a float: the full viewport.
    const Case cases[] = {
        {3510, 6257, {0, 0, 1, 1}},
        {1080, 2400, {0, (1 - (1080.0f / 2400.0f) / 0.56097174f) / 2, 1, (1080.0f / 2400.0f) / 0.56097174f}},
        {1080, 1080, {(1 - 0.56097174f) / 2, 0, 0.56097174f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        haul::test::HeadlessWorld world;
        Display::SetSize(c.w, c.h);
        auto* go = GameObject::Create("cam");
        auto* cam = go->AddComponent<Camera>();
        go->AddComponent<VTGameplay::CameraAutoFit>();
        world.Step();
        EXPECT_NEAR(cam->m_rect.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(cam->m_rect.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(cam->m_rect.width, c.expected.width, 1e-5f);
        EXPECT_NEAR(cam->m_rect.height, c.expected.height, 1e-5f);
    }
    Display::SetSize(540, 960);
}

TEST(CameraShake, AKickShakesBrieflyAndDiesAway) {
    const glm::vec3 right(1, 0, 0), up(0, 1, 0);
    struct Case {
        float kick;
        float largestAtLeast; // world units over the first frames
    };
    for (const Case c : {Case{0.3f, 0.02f}, Case{0.8f, 0.3f}, Case{5.0f, 0.5f}}) {
        SCOPED_TRACE(c.kick);
        CameraShake::Clear();
        CameraShake::Kick(c.kick);
        EXPECT_LE(CameraShake::Trauma(), 1.0f);
        float largest = 0.0f;
        for (int i = 0; i < 6; ++i)
            largest = std::max(largest, glm::length(CameraShake::Step(1.0f / 60.0f, right, up)));
        EXPECT_GE(largest, c.largestAtLeast);
        EXPECT_LE(largest, CameraShake::MAX_OFFSET) << "small";
        for (int i = 0; i < 30; ++i) CameraShake::Step(1.0f / 60.0f, right, up); // half a second
        EXPECT_EQ(CameraShake::Step(1.0f / 60.0f, right, up), glm::vec3(0.0f)) << "short";
    }
    CameraShake::Kick(0.5f);
    CameraShake::Clear();
    EXPECT_EQ(CameraShake::Step(1.0f / 60.0f, right, up), glm::vec3(0.0f));
}
