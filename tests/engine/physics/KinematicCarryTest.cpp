/*
 * Checks that moving platforms and vehicles carry loose bodies by contact, up to high speeds. A
 * driver component sets the platform's pose from a function of time in every FixedUpdate, and the
 * dynamic boxes on it follow through friction and walls. The container tests build an open box
 * full of cargo, let it settle, then compare each cargo box's position in container space before
 * and after every step. That tells a box that went through a wall from one that flew over it.
 */
#include <cmath>
#include <functional>

#include "engine/math/Quat.h"
#include "engine/runtime/Time.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using haul::test::PhysicsTest;

namespace {

struct DriverPose {
    glm::vec3 p;
    glm::quat q;
};

/// Places its object on a path every physics step, as the game places its vehicles.
struct PathDriver : Component {
    std::function<DriverPose(float)> path;
    float t = 0.0f;
    void FixedUpdate() override {
        // Time advances before the path is read, so the first pose applied is path(0.02), one step
        // beyond the start pose.
        t += Time::fixedDeltaTime();
        DriverPose pose = path(t);
        transform()->SetPositionAndRotation(pose.p, pose.q);
    }
};

/// Distance along a straight run that starts at rest, reaches `top` u/s with acceleration `a`,
/// and holds it.
float RunDistance(float t, float top, float a) {
    float ta = top / a;
    return t < ta ? 0.5f * a * t * t : 0.5f * a * ta * ta + top * (t - ta);
}

class CarryTest : public PhysicsTest {
protected:
    // Holds plain pointers; whoever makes a container must destroy the root and the cargo, which
    // are separate objects.
    struct Container {
        GameObject* root;
        std::vector<GameObject*> cargo;
    };
    // The container's local origin is the middle of the floor's top face, so y = 0 is the floor
    // surface and y = HEIGHT the wall tops. At 100 u/s a step covers 2 units, far more than WALL
    // or FLOOR, which is what makes passing through a real risk.
    static constexpr float HALF_X = 2.0f, HALF_Z = 3.0f, WALL = 0.3f, HEIGHT = 2.0f, FLOOR = 0.4f;

    /// An open box: kinematic body with a floor and four walls (inner space 4 x 6, 2 high),
    /// filled with a grid of 0.8-unit cargo boxes.
    Container MakeContainer(int layers) {
        Container c;
        c.root = GameObject::Create("truck");
        c.root->AddComponent<Rigidbody>()->SetIsKinematic(true);
        auto part = [&](const char* n, glm::vec3 pos, glm::vec3 size) {
            GameObject* g = GameObject::Create(n, c.root->transform());
            g->transform()->SetLocalPosition(pos);
            g->AddComponent<BoxCollider>()->SetSize(size);
        };
        // The front and back walls span the full outer width of 4.6 and close the corners, while
        // the side walls cover just the inner length of 6. Wall centres sit half a thickness
        // outwards, so the left wall at x = -2.15 has its inner face at -2.
        part("floor", {0, -FLOOR / 2, 0}, {2 * HALF_X + 2 * WALL, FLOOR, 2 * HALF_Z + 2 * WALL});
        part("left", {-HALF_X - WALL / 2, HEIGHT / 2, 0}, {WALL, HEIGHT, 2 * HALF_Z});
        part("right", {HALF_X + WALL / 2, HEIGHT / 2, 0}, {WALL, HEIGHT, 2 * HALF_Z});
        part("front", {0, HEIGHT / 2, HALF_Z + WALL / 2}, {2 * HALF_X + 2 * WALL, HEIGHT, WALL});
        part("back", {0, HEIGHT / 2, -HALF_Z - WALL / 2}, {2 * HALF_X + 2 * WALL, HEIGHT, WALL});
        for (int l = 0; l < layers; ++l)
            for (int i = 0; i < 4; ++i)
                for (int k = 0; k < 6; ++k) {
                    // Each layer holds 24 boxes with gaps of 0.2 between them and 0.1 to the
                    // walls. Layer 0 starts 0.05 above the floor; layer 1 is centred at 1.3, so
                    // its tops at 1.7 are still below the walls.
                    glm::vec3 p(-1.5f + static_cast<float>(i), 0.45f + 0.85f * static_cast<float>(l),
                                -2.5f + static_cast<float>(k));
                    c.cargo.push_back(Box("cargo", p, {0.8f, 0.8f, 0.8f}, 1.0f));
                }
        return c;
    }

    /// Runs the container along the path for `seconds`. Fails when a cargo box crosses the floor
    /// or a wall below the wall tops between two steps: passing through, not going over.
    /// Returns how many boxes left over the top.
    int Ride(Container& c, std::function<DriverPose(float)> path, float seconds) {
        // Start on the path and settle at rest there (the game places a vehicle before loading it).
        DriverPose start = path(0.0f);
        c.root->transform()->SetPositionAndRotation(start.p, start.q);
        // Cargo positions are read here as container-local ones, which holds because MakeContainer
        // leaves the root at the origin. Simulating or moving the root between the two calls would
        // break this.
        for (GameObject* g : c.cargo) g->transform()->SetPosition(start.p + start.q * g->transform()->position());
        for (GameObject* g : c.cargo) g->transform()->SetRotation(start.q);
        // The driver is added after this second of settling, so the ride begins with cargo at rest
        // on the floor.
        Simulate(1.0f);
        auto* driver = c.root->AddComponent<PathDriver>();
        driver->path = std::move(path);
        const float tol = 0.1f;
        auto local = [&](GameObject* g) {
            return c.root->transform()->InverseTransformPoint(g->transform()->position());
        };
        // Tests the box's centre and sets no upper limit on y. A box that hops and lands inside
        // again therefore never counts as having left.
        auto inside = [&](const glm::vec3& l) {
            return l.y > -tol && std::fabs(l.x) < HALF_X + tol && std::fabs(l.z) < HALF_Z + tol;
        };
        std::vector<glm::vec3> before;
        for (GameObject* g : c.cargo) before.push_back(local(g));
        std::vector<bool> gone(c.cargo.size(), false);
        // Rounding avoids losing a step when the float quotient falls just below a whole number.
        int steps = static_cast<int>(std::lround(seconds / 0.02f));
        for (int s = 0; s < steps; ++s) {
            Step();
            for (size_t i = 0; i < c.cargo.size(); ++i) {
                glm::vec3 now = local(c.cargo[i]);
                // Only the first exit of a box counts; once marked gone it stays gone, even if it
                // drops back in.
                if (!gone[i] && inside(before[i]) && !inside(now)) {
                    gone[i] = true;
                    // Both ends of the step must be below the wall tops to count as passing
                    // through. A centre going from y = 2.3 to 1.9 while crossing the wall line
                    // counts as going over.
                    bool low = before[i].y < HEIGHT && now.y < HEIGHT;
                    if (low) {
                        ADD_FAILURE() << "step " << s << ": cargo " << i << " went from local " << before[i].x << ", "
                                      << before[i].y << ", " << before[i].z << " to " << now.x << ", " << now.y << ", "
                                      << now.z;
                        // The failure is already recorded; -1 can't be mistaken for a count, and
                        // the caller still gets to clean up.
                        return -1;
                    }
                }
                before[i] = now;
            }
        }
        return static_cast<int>(std::count(gone.begin(), gone.end(), true));
    }
};

TEST_F(CarryTest, BoxRidesAFastPlatform) {
    GameObject* platform = Box("platform", {0, -0.5f, 0}, {8, 1, 8});
    platform->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* box = Box("box", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    Simulate(0.5f);
    auto* driver = platform->AddComponent<PathDriver>();
    // Friction alone carries the box, so the platform speeds up gently (5 u/s^2, below 0.6 g).
    driver->path = [](float t) { return DriverPose{{RunDistance(t, 100.0f, 5.0f), -0.5f, 0}, Quat::Identity()}; };
    // The platform covers 1000 units while speeding up and 100 more at full speed, so the box is
    // tested far from the origin too.
    Simulate(21.0f); // 20 s to reach 100 u/s, one more at full speed
    glm::vec3 rel = box->transform()->position() - platform->transform()->position();
    EXPECT_NEAR(rel.y, 1.0f, 0.03f) << "on the platform's top face";
    EXPECT_LT(std::fabs(rel.x), 4.0f) << "still on the platform";
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity().x, 100.0f, 0.5f);
    EXPECT_NEAR(platform->GetComponent<Rigidbody>()->velocity().x, 100.0f, 0.01f);
}

TEST_F(CarryTest, PlatformWithoutABodyCarriesToo) {
    // Static scenery moved by its Transform travels like a kinematic body (not by teleports).
    GameObject* platform = Box("platform", {0, -0.5f, 0}, {8, 1, 8});
    GameObject* box = Box("box", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    Simulate(3.0f);
    // The box must be asleep first, otherwise the test would not show that a moving platform wakes
    // it.
    ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
    auto* driver = platform->AddComponent<PathDriver>();
    // 10 u/s is reached after 2.5 s, which leaves 1.5 s of steady travel before the checks.
    driver->path = [](float t) { return DriverPose{{RunDistance(t, 10.0f, 4.0f), -0.5f, 0}, Quat::Identity()}; };
    Simulate(4.0f);
    glm::vec3 rel = box->transform()->position() - platform->transform()->position();
    EXPECT_NEAR(rel.y, 1.0f, 0.03f);
    EXPECT_LT(std::fabs(rel.x), 0.05f) << "friction held it (4 u/s^2 is below 0.6 g)";
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity().x, 10.0f, 0.1f) << "woken and carried";
}

TEST_F(CarryTest, MovePositionGivesTheKinematicBodyItsVelocity) {
    GameObject* platform = Box("platform", {0, -0.5f, 0}, {8, 1, 8});
    auto* rb = platform->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    GameObject* box = Box("box", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    Simulate(0.5f);
    for (int i = 1; i <= 100; ++i) {
        // A new target is given before every step: 0.02 units per 0.02 s step.
        rb->MovePosition({0, -0.5f, 0.02f * static_cast<float>(i)}); // 1 u/s
        Step();
    }
    EXPECT_NEAR(platform->transform()->position().z, 2.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-3f);
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity().z, 1.0f, 0.01f) << "friction took it along";
}

TEST_F(CarryTest, TeleportedKinematicBodyLeavesWithoutPushing) {
    GameObject* platform = Box("platform", {0, -0.5f, 0}, {8, 1, 8});
    auto* rb = platform->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    GameObject* box = Box("box", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    Simulate(0.5f);
    // If this jump were treated as motion over one step, the platform would have 5000 u/s and
    // would fling the box. Both the box's place and the reported velocity must show that it was
    // not.
    rb->SetPosition({0, -0.5f, 100});
    Step();
    EXPECT_NEAR(box->transform()->position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 1e-3f);
}

TEST_F(CarryTest, CargoNeverPassesThroughTheContainer) {
    struct Case {
        const char* name;
        std::function<DriverPose(float)> path;
        float seconds;
        bool allStayIn; // gentle enough that no box leaves over the top either
    };
    const Case cases[] = {
        {"to 100 u/s at 50 u/s^2 and on",
         [](float t) {
             return DriverPose{{0, 0, RunDistance(t, 100, 50)}, Quat::Identity()};
         },
         4.0f, true},
        {"downhill to 150 u/s",
         [](float t) {
             // The run is along the slope itself, so the container is tilted from the start pose
             // on and the cargo settles on an incline.
             glm::vec3 dir = glm::normalize(glm::vec3(0, -0.3f, 1));
             return DriverPose{dir * RunDistance(t, 150, 20), Quat::LookRotation(dir)};
         },
         8.0f, true},
        {"hard stop from 100 u/s",
         [](float t) {
             // 100 u/s reached at 2 s, then a stop in half a second (200 u/s^2).
             float z = t < 2.5f ? RunDistance(t, 100, 50) : RunDistance(2.5f, 100, 50);
             if (t >= 2.5f) {
                 // The clamp holds z at 150 + 50 - 25 = 175 once stopped; without it the parabola
                 // would turn around and drive the container backwards.
                 float u = std::min(t - 2.5f, 0.5f);
                 z += 100 * u - 100 * u * u;
             }
             return DriverPose{{0, 0, z}, Quat::Identity()};
         },
         4.0f, false},
        {"curve of radius 150 at 100 u/s",
         [](float t) {
             float s = RunDistance(t, 100, 50);
             // Arc length over radius gives the heading in radians, and AngleAxis takes degrees.
             // The circle's centre is at x = 150, so the pose starts at the origin facing +z, and
             // at full speed the sideways acceleration is 100 * 100 / 150, about 67 u/s^2.
             float a = s / 150.0f;
             glm::vec3 p(150.0f - 150.0f * std::cos(a), 0, 150.0f * std::sin(a));
             return DriverPose{p, Quat::AngleAxis(a * 57.29578f, {0, 1, 0})};
         },
         5.0f, false},
        {"hills at 100 u/s",
         [](float t) {
             // One wave is 300 units long with height 1. At 100 u/s the floor's vertical
             // acceleration peaks near k * k * 10000 = 4.4 u/s^2, below gravity, so the cargo
             // stays down.
             const float k = 6.2831853f / 300.0f;
             float z = RunDistance(t, 100, 50);
             return DriverPose{{0, std::sin(z * k), z}, Quat::LookRotation({0, k * std::cos(z * k), 1})};
         },
         6.0f, true},
        {"bumps too sharp to stay in",
         [](float t) {
             // With 40-unit waves of height 1.5 the same sum gives about 370 u/s^2, so the floor
             // drops away much faster than the boxes can fall.
             const float k = 6.2831853f / 40.0f;
             float z = RunDistance(t, 100, 50);
             return DriverPose{{0, 1.5f * std::sin(z * k), z}, Quat::LookRotation({0, 1.5f * k * std::cos(z * k), 1})};
         },
         4.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Container box = MakeContainer(2);
        int over = Ride(box, c.path, c.seconds);
        // For the rough cases the count is free to vary; Ride itself fails them if anything passes
        // through.
        if (c.allStayIn) {
            EXPECT_EQ(over, 0);
        }
        Destroy(box.root);
        for (GameObject* g : box.cargo) Destroy(g);
        // Destruction takes effect at the end of a frame, so this step clears the old container
        // before the next one is built at the same spot.
        Step();
    }
}

} // namespace
