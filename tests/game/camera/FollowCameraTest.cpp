// The follow camera in the running game, measured from where the camera really stands: behind
// and above the truck after the spawn, settling at the level's rest angle once driving, swinging
// by 30 degrees after the finish; level camera distances that carry over; a view that fills any screen.
#include <cmath>
#include <fstream>
#include <string>
#include <utility>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldCodec.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "game/camera/OverheadCam2.h"
#include "game/flow/CargoBin.h"
#include "game/cargo/CargoManager.h"
#include "game/flow/Track.h"
#include "game/session/GameManager.h"
#include "game/flow/Level.h"
#include "game/vehicles/TruckController.h"
#include "tests/support/game/GameFixture.h"

namespace {

constexpr float PI = 3.14159265f;
constexpr float DEG = PI / 180.0f;

class FollowCameraTest : public GameFixture {
protected:
    void TearDown() override {
        engine::Display::SetSize(540, 960);
        GameFixture::TearDown();
    }
    glm::vec3 Offset() { return Cam()->transform()->position() - Cam()->LookAtTarget(); }
    /// The camera's direction around its look-at point relative to the truck's heading, in
    /// degrees (0: straight behind), from the camera's world position.
    float RelativeDirection() {
        glm::vec3 o = Offset();
        float d = std::atan2(o.x, o.z);
        float h = OverheadCam2::HeadingAngle(TruckCtl()->transform()->forward()) - PI / 2;
        float r = d - h;
        while (r > PI) r -= 2 * PI;
        while (r < -PI) r += 2 * PI;
        return r / DEG;
    }
    static nlohmann::json Scene(const std::string& name) {
        std::ifstream in(std::string(HAUL_ASSETS_DIR) + "/scenes/" + name + ".json");
        return nlohmann::json::parse(in);
    }
    static void SetLevelField(nlohmann::json& scene, const std::string& field, const nlohmann::json& value) {
        for (auto& object : scene["objects"]) {
            if (!object.contains("components")) continue;
            for (auto& component : object["components"])
                if (component["type"] == "Level") component["fields"][field] = value;
        }
    }
};

} // namespace

/// What one frame of the drift's smoothing leaves of a remaining angle: the velocity starts at
/// 0 every frame, so a distance c becomes c (1 + x) k.
float FrameFactor(float smoothingTime, float dt) {
    float x = 2.0f / smoothingTime * dt;
    return (1.0f + x) / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

TEST_F(FollowCameraTest, BehindAndAboveAfterTheSpawnThenRestAngleWhenDrivingAndASwingAfterTheFinish) {
    Launch();
    Step(5);
    ASSERT_NE(TruckCtl(), nullptr);
    ASSERT_NE(Cam(), nullptr);
    // Above: the default elevation e puts the camera tan(e) up for every cos(e) back.
    const float e = 25.457f * DEG;
    const glm::vec3 o = Offset();
    EXPECT_NEAR(o.y / glm::length(glm::vec2(o.x, o.z)), std::tan(e) / std::cos(e), 1e-3f);
    EXPECT_NEAR(glm::length(glm::vec2(o.x, o.z)), 62.0f * std::cos(e), 0.05f);
    // Behind: 14.1 degrees off straight behind, as a reset leaves it, and kept there until the start.
    EXPECT_NEAR(RelativeDirection(), 14.105f, 0.05f);
    Step(30);
    EXPECT_NEAR(RelativeDirection(), 14.105f, 0.05f) << "before the start the direction only keeps within its range";

    // From the first frame after the start, the direction heads for the rest angle (0 on this
    // level) with the chase time 0.5, frame by frame.
    const float rest = Gm()->CurrentLevel()->CameraRestAngle() / DEG;
    ASSERT_EQ(rest, 0.0f);
    float before = RelativeDirection();
    Tap();
    Step();
    EXPECT_NEAR((RelativeDirection() - rest) / (before - rest), FrameFactor(0.5f, DT), 2e-5f);
    Hold(true);
    Simulate(2.0f); // still on the first straight
    before = RelativeDirection();
    Step();
    EXPECT_NEAR((RelativeDirection() - rest) / (before - rest), FrameFactor(0.5f, DT), 2e-5f);

    // Past the finish it heads for 30 degrees further round, with the smoothing time 0.7, and
    // settles there.
    ASSERT_TRUE(RunUntil([&] { return TruckCtl()->HasFinished(); }, 60.0f));
    Hold(false);
    Step(2);
    before = RelativeDirection();
    Step();
    EXPECT_NEAR((RelativeDirection() - rest - 30.0f) / (before - rest - 30.0f), FrameFactor(0.7f, DT), 2e-5f);
    Simulate(60.0f);
    EXPECT_NEAR(RelativeDirection(), rest + 30.0f, 1.0f);
}

TEST_F(FollowCameraTest, ALevelCameraDistanceStaysForALaterLevelThatLeavesItAlone) {
    nlohmann::json first = Scene("Level01");
    SetLevelField(first, "m_cameraDistance", 90);
    engine::AssetDatabase::SetInMemory("scenes/Level01", first.dump());
    Launch();
    Step(2);
    const float e = Cam()->ElevationAngle();
    EXPECT_FLOAT_EQ(Cam()->FullDistanceFromTarget(), 90.0f);
    EXPECT_NEAR(glm::length(glm::vec2(Offset().x, Offset().z)), 90.0f * std::cos(e), 0.05f);

    Gm()->LoadNewLevel("Level02");
    Step(3);
    EXPECT_EQ(Gm()->CurrentLevel()->CameraDistance(), -1.0f);
    EXPECT_FLOAT_EQ(Cam()->FullDistanceFromTarget(), 90.0f);
    EXPECT_NEAR(glm::length(glm::vec2(Offset().x, Offset().z)), 90.0f * std::cos(Cam()->ElevationAngle()), 0.05f);
}

TEST_F(FollowCameraTest, MainCameraFillsAnyScreenAndKeepsThePortraitViewWhole) {
    // The view framed at the reference aspect (50 degrees high) stays whole: a taller screen keeps
    // its width and sees more road ahead, a wider one keeps its height and sees more at the sides.
    const float ref = 0.56097174f;
    const float refHalfWidth = std::tan(25.0f * DEG) * ref;
    const std::pair<int, int> sizes[] = {{540, 960}, {390, 844}, {320, 568}, {768, 1024}, {1000, 1000}, {2400, 1080}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        TearDown();
        SetUp();
        engine::Display::SetSize(w, h);
        Launch();
        Step();
        const engine::Camera* cam = Cam()->Camera();
        EXPECT_EQ(cam->pixelRect(), engine::Rect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)));
        const float aspect = static_cast<float>(w) / static_cast<float>(h);
        const float halfHeight = std::tan(cam->m_fieldOfView * 0.5f * DEG), halfWidth = halfHeight * aspect;
        EXPECT_GE(halfWidth, refHalfWidth * 0.9999f);
        EXPECT_GE(cam->m_fieldOfView, 50.0f - 1e-3f);
        // Not wider than needed: one of the two is the reference's own.
        EXPECT_TRUE(std::fabs(halfWidth - refHalfWidth) < 1e-4f || std::fabs(cam->m_fieldOfView - 50.0f) < 1e-3f);
    }
}

TEST_F(FollowCameraTest, PullsBackWithSpeedAndHoldsOnTheBinWhileTheCargoJumps) {
    Launch();
    Step(5);
    const float atRest = glm::length(Offset());
    Tap();
    Hold(true);
    Simulate(4.0f);
    ASSERT_GT(TruckCtl()->Speed(), 30.0f);
    EXPECT_GT(glm::length(Offset()), atRest * 1.05f) << "further back at speed";
    EXPECT_LT(glm::length(Offset()), atRest * 1.2f) << "but only slightly";

    ASSERT_TRUE(RunUntil([&] { return TruckCtl()->HasFinished(); }, 60.0f));
    Hold(false);
    EXPECT_EQ(Cam()->BinHold(), 0.0f) << "on the truck until the cargo jumps";
    ASSERT_TRUE(RunUntil([] { return CargoManager::Instance()->JumpingIntoBin(); }, 5.0f));
    Simulate(1.0f);
    const glm::vec3 bin = Track::Instance()->CargoBin()->transform()->position();
    const glm::vec3 truck = TruckCtl()->transform()->position();
    EXPECT_EQ(Cam()->BinHold(), 1.0f);
    EXPECT_LT(glm::distance(Cam()->LookAtTarget(), bin), 0.5f * glm::distance(truck, bin)) << "looking at the bin";
    // Held there through the tot-up, until the next level.
    ASSERT_TRUE(RunUntil([] { return CargoManager::Instance()->ItemDeliveryIsComplete(); }, 10.0f));
    Simulate(0.5f);
    EXPECT_EQ(Cam()->BinHold(), 1.0f);
}
