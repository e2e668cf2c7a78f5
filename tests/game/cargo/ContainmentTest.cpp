/*
 * Rides settled cargo along set motions and fails when an item leaves the container below the wall
 * tops. A path maps seconds to a pose, and a driver component applies it to the truck body in each
 * physics step, in place of the truck's own controller. The ride advances the runtime one step at
 * a time and compares each item's container-local position with the one before, so the truck's
 * travel drops out. World and manager statics are cleared between rides, since all of them run
 * inside one test.
 */
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/cargo/CargoVolume.h"
#include "game/session/GameManager.h"
#include "game/vehicles/Truck.h"
#include "game/vehicles/TruckController.h"
#include "tests/game/cargo/CargoFixture.h"

namespace {

struct Pose {
    glm::vec3 p;
    glm::quat q;
};
using Path = std::function<Pose(float)>;

/// Places the truck's body on a path every physics step, as the truck controller places it on
/// its spline (the container is a kinematic child of the body).
struct PathDriver : engine::Component {
    Path path;
    float t = 0.0f;
    bool moving = false;
    void FixedUpdate() override {
        // Until moving is set, t stays 0 and the body is held at path(0), which lets the cargo
        // settle on the start pose.
        if (moving) t += engine::Time::fixedDeltaTime();
        Pose pose = path(t);
        transform()->SetPositionAndRotation(pose.p, pose.q);
    }
};

/// Distance along a run that starts at rest, reaches `top` u/s at `a` u/s^2 and holds it.
float RunDistance(float t, float top, float a) {
    // ta is the time taken to reach top, and both formulas give the same distance there. With top
    // 100 and a 20, ta is 5 s and the distance 250; at t = 8 it is 250 + 100 * 3 = 550.
    float ta = top / a;
    return t < ta ? 0.5f * a * t * t : 0.5f * a * ta * ta + top * (t - ta);
}

/// The shipped truck's container, loaded by its own CargoVolume from a level's cargo, driven at
/// the speeds the truck reaches. Cargo may leave only over the top of the walls.
class ContainmentTest : public CargoTest {
protected:
    struct Outcome {
        int passedThrough = 0;
        int overTheTop = 0;
        int loaded = 0;
    };

    Outcome Ride(const std::string& truckTemplate, int quantity, const Path& path, float seconds) {
        LoadLevelScene(
            R"({"m_truckType": {"asset": ")" + truckTemplate + R"("}, "m_cargoQuantity": )" + std::to_string(quantity) +
            R"(, "m_cargoPrefabs": [{"asset": "templates/cargo/CrateLarge"}, {"asset": "templates/cargo/CrateSmall"},
                                             {"asset": "templates/cargo/Fruit"}]})");
        Outcome out;
        TruckController* truck = TruckCtl();
        if (!truck) {
            ADD_FAILURE() << "no truck";
            return out;
        }
        // Two components placing the same body would overwrite each other, so PathDriver alone
        // moves it.
        truck->SetEnabled(false);
        auto* driver = truck->gameObject()->AddComponent<PathDriver>();
        driver->path = path;
        engine::Transform* container = Gm()->GetTruck()->GetComponentInChildren<CargoVolume>()->transform();
        auto* walls = container->Find("WallLeft")->gameObject()->GetComponent<engine::BoxCollider>();
        const float height = container->Find("WallLeft")->localScale().y;
        // Half the inner width and length: a wall's centre less half its thickness, so 1.5 and 0.2
        // give 1.4. Only the right and front walls are read, which relies on the container being
        // symmetric about its origin.
        const glm::vec3 inner(
            container->Find("WallRight")->localPosition().x - container->Find("WallRight")->localScale().x / 2, 0,
            container->Find("WallFront")->localPosition().z - container->Find("WallFront")->localScale().z / 2);
        EXPECT_NE(walls, nullptr);

        // Load at rest on the path's start and let the cargo settle, as before a level starts.
        engine::Runtime& rt = engine::Runtime::Get();
        for (int i = 0; i < 150; ++i) rt.Tick(0.02f);
        const float tol = 0.1f;
        auto local = [&](CargoItem* item) { return container->InverseTransformPoint(item->transform()->position()); };
        // There is no upper limit on y: an item thrown above the walls still counts as inside
        // until it crosses a side or falls below the floor.
        auto inside = [&](const glm::vec3& l) {
            return l.y > -tol && std::fabs(l.x) < inner.x + tol && std::fabs(l.z) < inner.z + tol;
        };
        std::vector<CargoItem*> items = Items();
        std::vector<glm::vec3> before;
        std::vector<bool> gone, through, startedInside;
        std::vector<float> highest;
        std::vector<engine::Ref<CargoItem>> refs(items.begin(), items.end());
        for (CargoItem* item : items) {
            before.push_back(local(item));
            // Items that missed the container are marked gone from the start, so the ride ignores
            // them; startedInside keeps this first answer because gone changes later.
            gone.push_back(!inside(before.back()));
            startedInside.push_back(!gone.back());
            through.push_back(false);
            highest.push_back(before.back().y);
        }
        out.loaded = static_cast<int>(std::count(gone.begin(), gone.end(), false));
        driver->moving = true;
        const int steps = static_cast<int>(std::lround(seconds / 0.02f));
        for (int s = 0; s < steps; ++s) {
            rt.Tick(0.02f); // one physics step per frame
            for (size_t i = 0; i < items.size(); ++i) {
                if (gone[i] || !refs[i]) continue;
                glm::vec3 now = local(items[i]);
                highest[i] = std::max(highest[i], now.y);
                if (inside(before[i]) && !inside(now)) {
                    gone[i] = true;
                    // Both readings must lie below the wall tops to count as going through. With
                    // height 2, 1.9 to 1.7 is a passage through a wall, while 1.9 to 2.1 is over
                    // the top.
                    if (before[i].y < height && now.y < height) {
                        through[i] = true;
                        ++out.passedThrough;
                        ADD_FAILURE() << "step " << s << ": " << items[i]->gameObject()->name() << " went from local ("
                                      << before[i].x << ", " << before[i].y << ", " << before[i].z << ") to (" << now.x
                                      << ", " << now.y << ", " << now.z << ") below the wall tops";
                    } else {
                        ++out.overTheTop;
                    }
                }
                before[i] = now;
            }
        }
        // However it got there: outside at the end without ever having risen above the walls.
        for (size_t i = 0; i < items.size(); ++i)
            if (startedInside[i] && !through[i] && highest[i] < height && (!refs[i] || !inside(local(items[i])))) {
                // Items that left over the top never get here: the reading at or above height that
                // put them in that group is also kept in highest.
                ++out.passedThrough;
                ADD_FAILURE() << items[i]->gameObject()->name() << " ended outside, never higher than " << highest[i];
            }
        return out;
    }
};

const float DEG = 57.29578f;

TEST_F(ContainmentTest, CargoLeavesTheContainerOnlyOverTheTopAtEverySpeedTheTruckReaches) {
    InstallPhysics();
    struct Case {
        const char* name;
        Path path;
        float seconds;
    };
    const Case cases[] = {
        {"to 100 u/s (the truck's top speed on level ground) and on",
         [](float t) {
             return Pose{{0, 0, RunDistance(t, 100, 20)}, engine::Quat::Identity()};
         },
         8.0f},
        {"downhill to 200 u/s",
         [](float t) {
             glm::vec3 dir = glm::normalize(glm::vec3(0, -0.25f, 1));
             return Pose{dir * RunDistance(t, 200, 30), engine::Quat::LookRotation(dir)};
         },
         8.0f},
        {"stop from 100 u/s in half a second",
         [](float t) {
             float z = RunDistance(std::min(t, 2.5f), 100, 50);
             if (t > 2.5f) {
                 // Speed falls as 100 - 200u and is zero at u = 0.5, after 25 more units. The
                 // clamp keeps the truck parked from then on; without it the parabola would carry
                 // it backwards.
                 float u = std::min(t - 2.5f, 0.5f);
                 z += 100 * u - 100 * u * u;
             }
             return Pose{{0, 0, z}, engine::Quat::Identity()};
         },
         4.0f},
        {"curve of radius 60 at 100 u/s",
         [](float t) {
             // Arc length over radius gives the angle about a centre at x = 60. After 5 s the run
             // is 400 units, or 6.67 rad, a little over one full circle.
             float a = RunDistance(t, 100, 50) / 60.0f;
             return Pose{{60.0f - 60.0f * std::cos(a), 0, 60.0f * std::sin(a)},
                         engine::Quat::AngleAxis(a * DEG, {0, 1, 0})};
         },
         5.0f},
        {"sharp bumps at 100 u/s",
         [](float t) {
             const float k = 6.2831853f / 40.0f;
             float z = RunDistance(t, 100, 50);
             return Pose{{0, 1.5f * std::sin(z * k), z},
                         engine::Quat::LookRotation({0, 1.5f * k * std::cos(z * k), 1})};
         },
         5.0f},
        {"a drop off a crest at 150 u/s",
         [](float t) {
             float z = RunDistance(t, 150, 50);
             // A parabola from z = 200, held at -20 from z = 260 on: z = 230 gives -5. dy is its
             // slope, -1/3 there, and drops to zero past 260, so the truck levels out abruptly at
             // the foot.
             float y = z < 200 ? 0.0f : -20.0f * std::min(1.0f, (z - 200) / 60.0f) * std::min(1.0f, (z - 200) / 60.0f);
             float dy = z < 200 || z > 260 ? 0.0f : -40.0f * (z - 200) / 3600.0f;
             return Pose{{0, y, z}, engine::Quat::LookRotation({0, dy, 1})};
         },
         4.0f},
    };
    // The shipped solo truck with both layouts: dropped in at random, and stacked in layers.
    for (const char* truck : {"templates/TruckSolo", "templates/TruckSoloStacked"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(truck) + ": " + c.name);
            Outcome o = Ride(truck, 30, c.path, c.seconds);
            // Without this a ride with an empty container would pass, as nothing could get through
            // the walls.
            EXPECT_GT(o.loaded, 15) << "most of the cargo settled in the container before the ride";
            EXPECT_EQ(o.passedThrough, 0);
            std::printf("  %-28s %-58s loaded %2d, over the top %2d, through %d\n", truck, c.name, o.loaded,
                        o.overTheTop, o.passedThrough);
            // Start the next ride from a clean level.
            engine::Runtime::Get().Clear();
            CargoManager::ResetForTests();
            GameManager::ResetForTests();
        }
}

} // namespace
