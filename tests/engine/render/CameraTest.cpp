/*
 * Checks that a camera converts between world, viewport and screen space, builds picking rays and
 * is chosen as the main camera. The tests place a camera in a headless world, project points whose
 * result can be worked out by hand and compare. Viewport coordinates run from 0 to 1 across the
 * camera's rectangle, screen coordinates are pixels, and in both z is the distance ahead of the
 * camera. The display size is shared static state, so the fixture sets it around each test.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/math/Quat.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    // The pixel values expected below all derive from this 540 by 960 portrait size.
    void SetUp() override { Display::SetSize(540, 960); }
    void TearDown() override { Display::SetSize(540, 960); }

    // Adding the component hands back a plain pointer that the tests do not delete; the one test
    // that removes its cameras does so through Destroy on the game object.
    Camera* MakeCamera(const glm::vec3& pos, const glm::vec3& euler) {
        GameObject* go = GameObject::Create("Camera");
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
    haul::test::HeadlessWorld m_world;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Pose {
    const char* name;
    glm::vec3 position;
    glm::vec3 euler;
};
// The poses go from no rotation to a combined pitch and yaw, so a mistake in the rotation order or
// in a sign shows up in at least one of them.
const Pose POSES[] = {
    {"identity", {0, 0, 0}, {0, 0, 0}},
    {"turned right", {3, 1, -2}, {0, 90, 0}},
    {"looking down", {0, 20, 0}, {90, 0, 0}},
    {"tilted follow camera", {-10, 30, -40}, {25.457f, -75.895f, 0}},
};

} // namespace

TEST_F(CameraTest, PointStraightAheadProjectsToTheViewportCentreAtItsDistance) {
    for (const Pose& p : POSES) {
        SCOPED_TRACE(p.name);
        Camera* cam = MakeCamera(p.position, p.euler);
        glm::vec3 ahead = p.position + cam->transform()->forward() * 7.5f;
        ExpectNear(cam->WorldToViewportPoint(ahead), {0.5f, 0.5f, 7.5f});
        // Half of 540 is 270 and half of 960 is 480. The tolerance is looser than for the viewport
        // because pixel values are hundreds of times larger.
        ExpectNear(cam->WorldToScreenPoint(ahead), {270.0f, 480.0f, 7.5f}, 1e-2f);
    }
}

TEST_F(CameraTest, RightAndUpOfTheCameraAreRightAndUpOnScreen) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    glm::vec3 right = cam->WorldToViewportPoint({1, 0, 10});
    glm::vec3 up = cam->WorldToViewportPoint({0, 1, 10});
    // A point behind the camera still gets a result; its negative z is how a caller tells it apart
    // from a visible one.
    glm::vec3 behind = cam->WorldToViewportPoint({0, 0, -10});
    EXPECT_GT(right.x, 0.5f);
    EXPECT_NEAR(right.y, 0.5f, 1e-5f);
    EXPECT_GT(up.y, 0.5f);
    EXPECT_NEAR(up.x, 0.5f, 1e-5f);
    EXPECT_LT(behind.z, 0.0f);
}

TEST_F(CameraTest, VerticalFieldOfViewReachesTheViewportEdges) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->m_fieldOfView = 90.0f; // tan(45) = 1: at distance d the top edge is d up
    ExpectNear(cam->WorldToViewportPoint({0, 4, 4}), {0.5f, 1.0f, 4.0f});
    // Portrait aspect 540/960: the right edge is d * aspect to the side.
    ExpectNear(cam->WorldToViewportPoint({4 * 540.0f / 960.0f, 0, 4}), {1.0f, 0.5f, 4.0f});
}

TEST_F(CameraTest, ViewportRectangleMapsTheViewIntoItsPartOfTheScreen) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    const glm::vec3 p(1.0f, 0.5f, 10.0f);
    glm::vec3 fullView = cam->WorldToViewportPoint(p);

    // Letterboxed as the auto-fit does for a tall screen: bars above and below.
    cam->m_rect = Rect(0.0f, 0.25f, 1.0f, 0.5f);
    // The rectangle is half the screen high: 0.5 * 960 = 480 pixels, giving 540 / 480 = 1.125.
    EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 480.0f);
    Rect px = cam->pixelRect();
    // The lower edge lies at 0.25 * 960 = 240.
    EXPECT_FLOAT_EQ(px.y, 240.0f);
    EXPECT_FLOAT_EQ(px.height, 480.0f);
    // The centre stays the centre of the rectangle, on screen in its middle.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {270.0f, 480.0f, 10.0f}, 1e-2f);
    // A wider view: the same point sits nearer the centre horizontally; vertically the smaller
    // rectangle is filled by the same field of view.
    glm::vec3 boxed = cam->WorldToViewportPoint(p);
    EXPECT_LT(boxed.x - 0.5f, fullView.x - 0.5f);
    EXPECT_NEAR(boxed.y, fullView.y, 1e-5f);
    glm::vec3 screen = cam->WorldToScreenPoint(p);
    EXPECT_TRUE(px.Contains({screen.x, screen.y}));
    EXPECT_NEAR(screen.y, 240.0f + boxed.y * 480.0f, 1e-2f);
}

TEST_F(CameraTest, ViewportAndScreenConversionsRoundTrip) {
    const Rect rects[] = {{0, 0, 1, 1}, {0, 0.2f, 1, 0.6f}, {0.1f, 0, 0.8f, 1}};
    const glm::vec3 points[] = {{0, 0, 5}, {2, -1, 8}, {-3, 4, 30}};
    for (bool ortho : {false, true})
        for (const Rect& r : rects)
            for (const glm::vec3& local : points) {
                SCOPED_TRACE(::testing::Message() << "ortho " << ortho << " rect " << r.y << "," << r.height
                                                  << " point " << local.x << "," << local.y);
                Camera* cam = MakeCamera({1, 2, 3}, {10, 30, 0});
                cam->m_orthographic = ortho;
                cam->m_rect = r;
                glm::vec3 world = cam->transform()->TransformPoint(local);
                ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(world)), world, 1e-3f);
                ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(world)), world, 1e-3f);
                Ray ray = cam->ScreenPointToRay(cam->WorldToScreenPoint(world));
                // The dot product is the distance along the ray only if the direction has unit
                // length, so this also depends on the ray being normalized.
                float along = glm::dot(world - ray.origin, ray.direction);
                ExpectNear(ray.GetPoint(along), world, 1e-3f);
                EXPECT_GT(glm::dot(ray.direction, cam->transform()->forward()), 0.0f);
                // The object goes away during the following step, which keeps the cameras of
                // earlier combinations from piling up.
                Destroy(cam->gameObject());
                m_world.Step();
            }
}

TEST_F(CameraTest, RectOutsideTheScreenIsClampedAndEmptyRectsKeepAnAspect) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    // Horizontally -0.5 to 0.5 is cut to 0 to 0.5, which is 270 pixels; vertically 0.5 to 1.5 is
    // cut to 0.5 to 1, which is 480.
    cam->m_rect = Rect(-0.5f, 0.5f, 1.0f, 1.0f);
    Rect px = cam->pixelRect();
    EXPECT_FLOAT_EQ(px.x, 0.0f);
    EXPECT_FLOAT_EQ(px.width, 270.0f);
    EXPECT_FLOAT_EQ(px.height, 480.0f);
    // With zero width there is no usable ratio, so the aspect falls back to 1 instead of becoming
    // 0.
    cam->m_rect = Rect(0.2f, 0.2f, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirstEnabledOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera* tagged = MakeCamera({0, 0, 0}, {0, 0, 0});
    // Without a tag the camera created first wins.
    EXPECT_EQ(Camera::main(), first);
    tagged->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    // An inactive tagged camera loses its priority, and later, when the first one is disabled as
    // well, there is no main camera at all.
    tagged->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    tagged->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::main(), tagged);
}
