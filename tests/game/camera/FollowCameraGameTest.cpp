// The follow camera in the real game: the rest angle the levels keep (radians), the elevation
// over a road falling away, and the fixed, chase and paused modes set from the main scene.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/GameObject.h"
#include "game/camera/OverheadCam2.h"
#include "game/session/GameManager.h"
#include "game/flow/Level.h"
#include "game/vehicles/TruckController.h"
#include "tests/support/game/GameFixtureBase.h"

using nlohmann::json;

namespace {
constexpr float DEG = 0.017453292f;

json ReadAsset(const std::string& assetPath) {
    std::ifstream in(std::string(HAUL_ASSETS_DIR) + "/" + assetPath + ".json");
    return json::parse(in);
}
/// Edits the fields of the first component of `type` among the document's root objects.
void EditFields(json& doc, const std::string& type, const std::function<void(json&)>& edit) {
    for (auto& object : doc["objects"])
        if (object.contains("components"))
            for (auto& c : object["components"])
                if (c["type"] == type) {
                    edit(c["fields"]);
                    return;
                }
    FAIL() << "no " << type;
}

class FollowCameraGameTest : public haul::test::GameFixtureBase {
protected:
    void SetUp() override { StartGameWorld(); }
    void TearDown() override { EndGameWorld(); }
    static OverheadCam2* Cam() { return Gm()->Camera(); }
    /// The main camera with these fields, then launched on level `levelIndex`.
    void LaunchWithCamera(const json& fields, int levelIndex = 0) {
        json main = ReadAsset("scenes/Main");
        for (auto& object : main["objects"])
            if (object.value("name", "") == "Main Camera")
                for (auto& c : object["components"])
                    if (c["type"] == "OverheadCam2") c["fields"].update(fields);
        main["objects"].push_back({{"name", "ChaseMarker"}, {"id", "chaseMarker"}, {"position", {30, 40, -10}}});
        engine::AssetDatabase::SetInMemory("scenes/Main", main.dump());
        LaunchGame(levelIndex);
    }
    glm::vec3 CamPos() { return Cam()->transform()->position(); }
};
} // namespace

TEST_F(FollowCameraGameTest, DrivingSettlesAtTheLevelsRestAngleInRadians) {
    struct Case {
        int levelIndex;
        float rest; // radians, as the level stores it
    };
    for (const Case& c : {Case{3, 0.25f}, Case{11, -0.25f}, Case{0, 0.0f}}) {
        SCOPED_TRACE(c.levelIndex);
        TearDown();
        SetUp();
        LaunchGame(c.levelIndex);
        ASSERT_FLOAT_EQ(Gm()->CurrentLevel()->CameraRestAngle(), c.rest);
        TapStart();
        ASSERT_NE(TruckCtl()->State(), TruckController::TruckState::WAITING_AT_START);
        // Heading 0: the rule's result is the relative direction itself.
        float d = 0.5f;
        for (int i = 0; i < 20000; ++i) d = Cam()->ApplyDirectionRule(d, 0.0f, DT);
        EXPECT_NEAR(d, c.rest, 1e-3f) << "about 14.3 degrees either side, not a quarter of a degree";
    }
}

TEST_F(FollowCameraGameTest, ARoadFallingAwayRaisesTheCameraAndAClimbNeverLowersIt) {
    const float defaultElevation = 25.457f;
    struct Case {
        float slope; // rise over run of the track past the start
        bool raised; // atan(-slope) is above the default elevation
    };
    for (const Case& c : {Case{-0.6f, true}, Case{0.15f, false}, Case{-0.1f, false}}) {
        SCOPED_TRACE(c.slope);
        TearDown();
        SetUp();
        json level = ReadAsset("scenes/Level01");
        EditFields(level, "SplineContainer", [&](json& f) {
            json knots = json::array({{{"position", {0, 0, 0}}}, {{"position", {0, 0, 80}}}});
            for (int i = 1; i <= 8; ++i) knots.push_back({{"position", {0, c.slope * 100.0f * i, 80 + 100 * i}}});
            f["m_curve"] = {{"knots", knots}};
        });
        engine::AssetDatabase::SetInMemory("scenes/Level01", level.dump());
        LaunchGame(0);
        TapStart();
        Hold(true);
        ASSERT_TRUE(RunUntil([&] { return TruckCtl()->DistanceAlongSpline() > 400.0f; }, 60.0f));
        Step(30); // the elevation's smoothing time is 0.08 s
        const float g = TruckCtl()->Gradient();
        EXPECT_NEAR(g, c.slope, 0.05f);
        const float expected = c.raised ? std::atan(-g) / DEG : defaultElevation;
        EXPECT_NEAR(Cam()->ElevationAngle() / DEG, expected, 0.2f);
        if (c.raised) {
            EXPECT_GT(expected, defaultElevation + 3.0f);
        }
    }
}

TEST_F(FollowCameraGameTest, FixedChaseAndPausedModesPlaceTheCameraAsSet) {
    // Fixed: the truck's position plus the offset, its height scaled.
    LaunchWithCamera({{"m_cameraMode", "FIXED"}, {"m_offsetFromTarget", {3, 10, -20}}, {"m_cameraHeight", 2}});
    TapStart();
    Hold(true);
    Simulate(1.0f);
    EXPECT_LT(glm::distance(CamPos(), TruckCtl()->transform()->position() + glm::vec3(3, 20, -20)), 1e-3f);

    // Chase: a smooth-damp towards the marker, with its velocity kept between frames.
    TearDown();
    SetUp();
    LaunchWithCamera({{"m_cameraMode", "CHASE"}, {"MoveTo", {{"ref", "chaseMarker"}}}, {"ChaseTime", 0.5}});
    const glm::vec3 marker(30, 40, -10);
    float distance = glm::distance(CamPos(), marker);
    for (int i = 0; i < 30; ++i) {
        Step();
        const float now = glm::distance(CamPos(), marker);
        EXPECT_LT(now, distance) << "frame " << i;
        distance = now;
    }
    EXPECT_GT(distance, 0.5f) << "a smoothed approach, not a jump";
    Simulate(10.0f);
    EXPECT_LT(glm::distance(CamPos(), marker), 0.01f);

    // Paused: the camera stays where it is while the truck drives on.
    TearDown();
    SetUp();
    LaunchWithCamera({{"m_cameraMode", "PAUSED"}});
    const glm::vec3 before = CamPos();
    TapStart();
    Hold(true);
    Simulate(2.0f);
    EXPECT_GT(TruckCtl()->DistanceAlongSpline(), 60.0f);
    EXPECT_EQ(CamPos(), before);
}
