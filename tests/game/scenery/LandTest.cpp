// The land and the scenery of every shipped level: the road always lies on top of the land,
// the pickups' ground search beside the road lands on it, nothing of the scenery stands on the
// road, and the drawn road and land hold each of their triangles once.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineContainer.h"
#include "game/session/GameManager.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/Track.h"
#include "game/flow/TrackRibbon.h"
#include "game/scenery/GroundSnap.h"
#include "game/scenery/TrackGround.h"
#include "tests/support/game/GameFixture.h"

namespace {

constexpr float ROAD_HALF_WIDTH = 4.5f;

class LandTest : public GameFixture {};

/// Horizontal distance from a point to the track, from samples every unit.
float DistanceToTrack(const engine::SplineContainer& spline, const glm::vec3& p) {
    float best = std::numeric_limits<float>::max();
    for (float d = 0.0f; d <= spline.Length(); d += 1.0f) {
        glm::vec3 q = spline.ToWorldPoint(spline.PositionAtDistance(d));
        best = std::min(best, glm::length(glm::vec2(q.x - p.x, q.z - p.z)));
    }
    return best;
}

TEST_F(LandTest, EveryLevelLaysItsRoadOnTheLandWithGroundBesideItAndSceneryOffIt) {
    Launch();
    const int groundMask = engine::Layers::GetMask({"Ground"});
    ASSERT_NE(groundMask, 0) << "the project settings name no Ground layer";
    for (const std::string& name : ScenarioManager::Instance()->ScenarioNames()) {
        SCOPED_TRACE(name);
        Gm()->LoadNewLevel(name);
        Step(2); // the scene wakes and its scenery is laid and set on the land
        Track* track = Track::Instance();
        ASSERT_NE(track, nullptr);
        ASSERT_EQ(track->gameObject()->scene()->name(), name);
        engine::SplineContainer* spline = track->Spline();
        ASSERT_NE(spline, nullptr);

        int checked = 0;
        for (float d = 0.0f; d <= spline->Length(); d += 7.0f) {
            const glm::vec3 p = spline->ToWorldPoint(spline->PositionAtDistance(d));
            const glm::vec3 forward = spline->ToWorldDirection(spline->TangentAtDistance(d));
            const glm::vec3 up = spline->ToWorldDirection(spline->UpAtDistance(d));
            const glm::vec3 right = glm::normalize(glm::cross(up, forward));
            // Across the road (banking included) the land stays below the surface.
            for (float lateral : {-ROAD_HALF_WIDTH + 0.1f, 0.0f, ROAD_HALF_WIDTH - 0.1f}) {
                const glm::vec3 surface = p + right * lateral;
                engine::RaycastHit hit;
                ASSERT_TRUE(
                    engine::Physics::Raycast(surface + glm::vec3(0, 60, 0), {0, -1, 0}, hit, 200.0f, groundMask))
                    << "no land under the road at " << d;
                EXPECT_LT(hit.point.y, surface.y - 0.02f)
                    << "the land rises through the road at " << d << ", " << lateral;
                ++checked;
            }
            // Where the pickups search for the ground (8 to either side, from 100 above; their ray
            // takes only the Ground layer), the first thing found is the land, near the road's height.
            const glm::vec3 normal = glm::normalize(glm::vec3(forward.z, 0.0f, -forward.x));
            for (float side : {-1.0f, 1.0f}) {
                engine::RaycastHit hit;
                ASSERT_TRUE(
                    engine::Physics::Raycast(p + normal * (8.0f * side) + glm::vec3(0, 100, 0), {0, -1, 0}, hit))
                    << "the pickups' ray finds nothing at " << d;
                ASSERT_NE(hit.collider, nullptr);
                EXPECT_EQ(hit.collider->gameObject()->layer(), engine::Layers::NameToLayer("Ground")) << d;
                EXPECT_LT(hit.point.y, p.y + 0.5f) << d;
                EXPECT_GT(hit.point.y, p.y - 4.0f) << d;
            }
        }
        EXPECT_GT(checked, 100);

        // Scenery that sets itself on the land found it, and none of it is on the road.
        int scenery = 0;
        for (GroundSnap* snap : engine::FindObjectsOfType<GroundSnap>()) {
            if (snap->gameObject()->scene() != track->gameObject()->scene()) continue;
            const glm::vec3 at = snap->transform()->position();
            EXPECT_GT(DistanceToTrack(*spline, at), ROAD_HALF_WIDTH + 3.0f) << snap->gameObject()->name();
            engine::RaycastHit hit;
            ASSERT_TRUE(engine::Physics::Raycast(at + glm::vec3(0, 100, 0), {0, -1, 0}, hit, 300.0f, groundMask));
            EXPECT_NEAR(at.y, hit.point.y, 0.5f) << snap->gameObject()->name() << " floats or is buried";
            ++scenery;
        }
        EXPECT_GT(scenery, 30);
        engine::GameObject* postsObject = engine::Runtime::Get().Find("RoadPosts");
        ASSERT_NE(postsObject, nullptr);
        engine::Transform* posts = postsObject->transform();
        EXPECT_GT(posts->childCount(), static_cast<int>(spline->Length() / 15.0f));
        for (int i = 0; i < posts->childCount(); ++i) {
            const glm::vec3 at = posts->GetChild(i)->position();
            EXPECT_GT(DistanceToTrack(*spline, at), ROAD_HALF_WIDTH) << "post " << i;
        }
    }
}

/// Seen from above, the drawn land covers its rectangle once: no holes, nothing drawn under
/// other land. Its projected area is that of its bounds, within float rounding.
void ExpectLandCoversItsBoundsOnce(const TrackGround& land) {
    auto* renderer = land.GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    const std::shared_ptr<engine::Mesh>& mesh = renderer->mesh();
    ASSERT_NE(mesh, nullptr);
    const engine::Transform* t = land.transform();
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    double area = 0.0;
    const auto& v = mesh->vertices();
    const auto& idx = mesh->indices();
    for (size_t k = 0; k + 2 < idx.size(); k += 3) {
        glm::vec3 p[3];
        for (int c = 0; c < 3; ++c) {
            p[c] = t->TransformPoint(v[idx[k + static_cast<size_t>(c)]]);
            lo = glm::min(lo, glm::vec2(p[c].x, p[c].z));
            hi = glm::max(hi, glm::vec2(p[c].x, p[c].z));
        }
        area += std::abs(static_cast<double>((p[1].x - p[0].x) * (p[2].z - p[0].z)) -
                         static_cast<double>((p[2].x - p[0].x) * (p[1].z - p[0].z))) /
                2.0;
    }
    const double bounds = static_cast<double>(hi.x - lo.x) * static_cast<double>(hi.y - lo.y);
    ASSERT_GT(bounds, 0.0);
    EXPECT_NEAR(area / bounds, 1.0, 1e-4) << "the drawn land covers " << area << " of its " << bounds;
}

} // namespace

TEST_F(LandTest, EveryLevelsDrawnRoadAndLandHoldEachOfTheirTrianglesOnce) {
    // The road is drawn piece by piece, a piece only where it is seen: a triangle in no piece
    // would never be drawn, one in two pieces drawn twice. The land under and beside it is
    // drawn once too: a software rasteriser pays for every hidden pixel it tests.
    Launch();
    for (const std::string& name : ScenarioManager::Instance()->ScenarioNames()) {
        SCOPED_TRACE(name);
        Gm()->LoadNewLevel(name);
        Step(2);
        ASSERT_NE(Track::Instance(), nullptr);
        int roads = 0;
        for (TrackRibbon* road : engine::FindObjectsOfType<TrackRibbon>()) {
            if (road->gameObject()->scene() != Track::Instance()->gameObject()->scene()) continue;
            auto* renderer = road->GetComponent<engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            const std::shared_ptr<engine::Mesh>& mesh = renderer->mesh();
            ASSERT_NE(mesh, nullptr);
            std::vector<engine::MeshPart> parts = mesh->parts();
            ASSERT_GT(parts.size(), 1u);
            std::sort(parts.begin(), parts.end(),
                      [](const engine::MeshPart& a, const engine::MeshPart& b) { return a.firstIndex < b.firstIndex; });
            uint32_t next = 0;
            for (const engine::MeshPart& p : parts) {
                EXPECT_EQ(p.firstIndex, next) << "a gap or an overlap before index " << p.firstIndex;
                EXPECT_GT(p.indexCount, 0u);
                EXPECT_EQ(p.indexCount % 3, 0u);
                next = p.firstIndex + p.indexCount;
            }
            EXPECT_EQ(next, mesh->indices().size());
            ++roads;
        }
        EXPECT_EQ(roads, 1);
        TrackGround* land = TrackGround::InScene(Track::Instance()->gameObject()->scene());
        ASSERT_NE(land, nullptr);
        ExpectLandCoversItsBoundsOnce(*land);
    }
}
