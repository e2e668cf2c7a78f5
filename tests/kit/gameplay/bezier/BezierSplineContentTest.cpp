/*
 * Loads spline components from scene and template JSON and checks what they build in the world. A
 * placer and a drawer refer to the same spline object by id; after one frame the test inspects the
 * children they created. The content files go through the content root, and the type registry must
 * know the spline types before the scene is loaded, because the JSON names components by type.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/LineRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "kit/gameplay/RegisterBezierSplineTypes.h"
#include "tests/support/ContentRoot.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

class BezierSplineContent : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from an empty registry, so the component names in the scene resolve through the
        // registration on the next line.
        TypeRegistry::Reset();
        VTGameplay::RegisterBezierSplineTypes();
    }
    void TearDown() override {
        // The live objects are removed while their types are still registered.
        Runtime::Get().Clear();
        TypeRegistry::Reset();
    }
    void Write(const std::string& rel, const std::string& text) { m_content.Write(rel, text); }

    haul::test::HeadlessWorld m_world{0.02f};
    haul::test::ContentRoot m_content;
};

} // namespace

TEST_F(BezierSplineContent, PlacerAndDrawerFromAScene) {
    Write("templates/Marker.json", R"({"root": {"name": "Marker"}})");
    // The control points are evenly spaced on a line, so a parameter t lies at z = 3t and the
    // expected positions can be read off directly. "Lonely" has no spline and is there to produce
    // the log message checked after the step.
    Write("scenes/Kit.json", R"({"objects": [
        {"id": "path", "name": "Path", "components": [{"type": "Spline", "fields": {
            "m_points": [[0, 0, 0], [0, 0, 1], [0, 0, 2], [0, 0, 3]], "m_modes": ["Free", "Free"]}}]},
        {"name": "Placer", "components": [{"type": "SplinePlacer", "fields": {
            "m_spline": {"ref": "path"}, "m_objectToSpawn": {"asset": "templates/Marker"}, "m_faceDirection": true,
            "m_rotationDirection": "UP"}}]},
        {"name": "Drawer", "components": [{"type": "SplineDrawer", "fields": {"m_spline": {"ref": "path"}, "m_accuracy": 10}}]},
        {"name": "Lonely", "components": [{"type": "SplinePlacer"}]}]})");
    ASSERT_NE(SceneManager::LoadScene("Kit"), nullptr);
    m_world.Step(1);
    EXPECT_TRUE(m_world.LogContains("Spline is null"));

    Transform* placer = Runtime::Get().Find("Placer")->transform();
    ASSERT_EQ(placer->childCount(), 3);
    // These are t = 0, 1/3 and 2/3. The spline's end at z = 3 gets no copy.
    const float expectedZ[] = {0.0f, 1.0f, 2.0f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Transform* copy = placer->GetChild(i);
        EXPECT_NEAR(copy->position().z, expectedZ[i], 1e-3f);
        EXPECT_LT(glm::length(copy->forward() - glm::vec3(0, 0, 1)), 1e-3f) << "faces along the spline";
    }

    Transform* drawer = Runtime::Get().Find("Drawer")->transform();
    ASSERT_EQ(drawer->childCount(), 1);
    EXPECT_EQ(drawer->GetChild(0)->gameObject()->name(), "LineRender");
    auto* lr = drawer->GetChild(0)->gameObject()->GetComponent<LineRenderer>();
    ASSERT_NE(lr, nullptr);
    // Accuracy 10 divides the spline into ten pieces, which need eleven positions; index 10 is the
    // end point at t = 1.
    EXPECT_EQ(lr->positionCount(), 11);
    EXPECT_NEAR(lr->GetPosition(10).z, 3.0f, 1e-3f);
}
