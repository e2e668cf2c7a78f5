/*
 * Loads scenes from JSON text to check that spline components get their fields from content and
 * that a bad curve is reported with its exact place. Each test writes a scene into the content
 * root, loads it by name through SceneManager, and inspects either the live objects or the
 * ContentError. The spline types must be registered before a load, which SetUp does.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/spline/SplineContainer.h"
#include "engine/spline/SplineController.h"
#include "engine/spline/SplineTypes.h"
#include "tests/support/ContentRoot.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

class SplineContent : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Reset();
        RegisterSplineTypes();
    }
    void TearDown() override {
        // Loaded objects go first, while the types they were built from are still registered.
        Runtime::Get().Clear();
        TypeRegistry::Reset();
    }
    void Write(const std::string& rel, const std::string& text) { m_content.Write(rel, text); }

    haul::test::HeadlessWorld m_world{0.02f};
    haul::test::ContentRoot m_content;
};

} // namespace

TEST_F(SplineContent, TrackAndControllerLoadFromAScene) {
    Write("scenes/Track.json", R"({"objects": [
        {"id": "track", "name": "Track", "position": [0, 0, 5], "components": [{"type": "SplineContainer", "fields": {
            "m_curve": {"knots": [{"position": [0, 0, 0]}, {"position": [0, 0, 40], "roll": 10}, {"position": [0, 0, 80]}]}}}]},
        {"name": "Car", "components": [{"type": "SplineController", "fields": {
            "m_spline": {"ref": "track"}, "m_position": 40, "m_speed": 0, "m_clamping": "LOOP", "m_useCache": true}}]}]})");
    ASSERT_NE(SceneManager::LoadScene("Track"), nullptr);
    m_world.Step(1);
    GameObject* car = Runtime::Get().Find("Car");
    ASSERT_NE(car, nullptr);
    auto* controller = car->GetComponent<SplineController>();
    ASSERT_NE(controller->Spline(), nullptr);
    EXPECT_EQ(controller->Clamping(), SplineClamping::LOOP);
    // The track's object sits at z = 5 and the car at distance 40 along it, so z = 45; with speed
    // 0 the one frame doesn't move it further.
    EXPECT_LT(glm::length(car->transform()->position() - glm::vec3(0, 0, 45)), 1e-2f);
    EXPECT_NEAR(controller->Spline()->Length(), 80.0f, 1e-3f);
}

TEST_F(SplineContent, MalformedCurveNamesFileAndPlace) {
    Write("scenes/Bad.json", R"({"objects": [{"name": "Track", "components": [{"type": "SplineContainer", "fields": {
        "m_curve": {"knots": [{"position": [0, 0, 0]}, {"position": [0, 0, 0]}]}}}]}]})");
    try {
        SceneManager::LoadScene("Bad");
        FAIL() << "loaded a track with coinciding knots";
    } catch (const ContentError& e) {
        EXPECT_NE(e.file().find("scenes/Bad.json"), std::string::npos) << e.file();
        // The path blames the later of the two equal knots; the message names the earlier.
        EXPECT_EQ(e.jsonPath(), "objects[0].components[0].fields.m_curve.knots[1].position");
        EXPECT_EQ(e.message(), "same as knots[0]");
    }
}
