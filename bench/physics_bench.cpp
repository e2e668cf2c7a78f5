// Physics step cost: N loose boxes in an open kinematic container driven at up to 100 u/s
// (2 units per step), through the engine (components, pose sync, write-back, trigger pairs)
// against the same bodies in bare Bullet stepped the same way (same sub-steps, same kinematic
// slices), measured side by side in one run. A second table runs harsh rides (hard stop,
// sharp bumps, a tight curve) for sub-step / solver-iteration choices and counts boxes that
// passed through the container's floor or walls, with the cost of each choice.
//   bench_physics_bench [boxes=48] [steps=500]   (48: two full layers, a full container)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

// Both sides advance by this much per step: it goes to Runtime::Tick on the engine side and into
// the step lambda of BareCost, so changing it here changes both alike.
constexpr float DT = 0.02f;
// HALF_X and HALF_Z are inner half extents, so the walls lie outside them and the floor's top is
// at y = 0. CARGO is the edge of a box; with slots 1 unit apart, neighbours start 0.2 apart.
constexpr float HALF_X = 2.0f, HALF_Z = 3.0f, WALL = 0.3f, HEIGHT = 2.0f, FLOOR = 0.4f, CARGO = 0.8f;

// Pose of the container in the world. A Path has to give the same answer for the same time, since
// path(0) places the scene and the ride later starts again from time zero.
struct PathPose {
    glm::vec3 p;
    glm::quat q;
};
using Path = std::function<PathPose(float)>;

// Distance covered from rest at acceleration a until speed top, then at constant speed. With top
// 100 and a 50, ta is 2 s: t = 2 gives 100 units and t = 3 gives 200. a must not be zero.
float RunDistance(float t, float top, float a) {
    float ta = top / a;
    return t < ta ? 0.5f * a * t * t : 0.5f * a * ta * ta + top * (t - ta);
}

/// Straight run to 100 u/s with a gentle climb and dip: the cost measurement's ride.
PathPose Cruise(float t) {
    // One full wave every 300 units, with a height of 1 unit either way. The forward vector below
    // is the derivative of the position by z, so the container stays tangent to the track; it is
    // already tilted slightly upward at z = 0.
    const float k = 6.2831853f / 300.0f;
    float z = RunDistance(t, 100, 50);
    return {{0, std::sin(z * k), z}, Quat::LookRotation({0, k * std::cos(z * k), 1})};
}

struct Part {
    glm::vec3 center, size;
};
// Centre and full size of the floor, then of the four walls, in container coordinates. The floor
// spans y -0.4 to 0. The end walls are wider than the inside by both wall thicknesses, so they
// close the corners beside the side walls. There is no lid, so boxes can leave over the top.
std::vector<Part> ContainerParts() {
    return {{{0, -FLOOR / 2, 0}, {2 * HALF_X + 2 * WALL, FLOOR, 2 * HALF_Z + 2 * WALL}},
            {{-HALF_X - WALL / 2, HEIGHT / 2, 0}, {WALL, HEIGHT, 2 * HALF_Z}},
            {{HALF_X + WALL / 2, HEIGHT / 2, 0}, {WALL, HEIGHT, 2 * HALF_Z}},
            {{0, HEIGHT / 2, HALF_Z + WALL / 2}, {2 * HALF_X + 2 * WALL, HEIGHT, WALL}},
            {{0, HEIGHT / 2, -HALF_Z - WALL / 2}, {2 * HALF_X + 2 * WALL, HEIGHT, WALL}}};
}
/// Cargo positions in container coordinates: layers of a 4 x 6 grid.
std::vector<glm::vec3> CargoSlots(int n) {
    // Every loop tests the count, so the result holds exactly n slots even when the last layer is
    // partial. A layer holds 24 boxes: 48 fill centres at y = 0.45 and 1.30. The lowest boxes
    // start 0.05 above the floor, and the outer ones 0.1 from the walls, so nothing overlaps at
    // the start.
    std::vector<glm::vec3> out;
    for (int l = 0; static_cast<int>(out.size()) < n; ++l)
        for (int i = 0; i < 4 && static_cast<int>(out.size()) < n; ++i)
            for (int k = 0; k < 6 && static_cast<int>(out.size()) < n; ++k)
                out.emplace_back(-1.5f + static_cast<float>(i), 0.45f + 0.85f * static_cast<float>(l),
                                 -2.5f + static_cast<float>(k));
    return out;
}

// Counts from the steady clock's own epoch, so only the difference of two calls has a meaning.
double NowUs() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ------------------------------------------------------------------ the engine

struct Driver : Component {
    Path path;
    // Starts at zero when the component is added, however long the scene has settled before, so
    // the ride begins at the path(0) pose where the container already stands.
    float t = 0.0f;
    void FixedUpdate() override {
        // Time advances before the path is read, so the first call already moves the container to
        // the end of its first step. BareCost does the same with t += DT.
        t += Time::fixedDeltaTime();
        PathPose p = path(t);
        transform()->SetPositionAndRotation(p.p, p.q);
    }
};

// The pointers are not owned: nothing here destroys the objects. EngineCost and Through empty the
// runtime with Clear() when done, and the scene must not be used after that.
struct EngineScene {
    GameObject* root = nullptr;
    std::vector<GameObject*> cargo;

    EngineScene(int n, const Path& path) {
        PathPose start = path(0.0f);
        root = GameObject::Create("truck");
        root->transform()->SetPositionAndRotation(start.p, start.q);
        root->AddComponent<Rigidbody>()->SetIsKinematic(true);
        for (const Part& part : ContainerParts()) {
            // Walls are children with a collider but no Rigidbody of their own, placed in local
            // coordinates, so moving the root carries them along.
            GameObject* g = GameObject::Create("wall", root->transform());
            g->transform()->SetLocalPosition(part.center);
            g->AddComponent<BoxCollider>()->SetSize(part.size);
        }
        // This trigger fills the whole inside, so every box overlaps it and the step also pays for
        // trigger pairs. BareCost adds a matching body without contact response.
        auto* counter = root->AddComponent<BoxCollider>();
        counter->SetCenter({0, HEIGHT / 2, 0});
        counter->SetSize({2 * HALF_X, HEIGHT, 2 * HALF_Z});
        counter->SetIsTrigger(true);
        for (const glm::vec3& s : CargoSlots(n)) {
            GameObject* g = GameObject::Create("cargo");
            // Rotates the slot into the world and then adds the container's origin. Cargo is not
            // parented to the container: only contacts and friction carry it along.
            g->transform()->SetPositionAndRotation(start.p + start.q * s, start.q);
            g->AddComponent<BoxCollider>()->SetSize(glm::vec3(CARGO));
            g->AddComponent<Rigidbody>();
            cargo.push_back(g);
        }
    }
    // Kept apart from the constructor so that the caller can let the boxes settle in a standing
    // container first.
    void Drive(const Path& path) { root->AddComponent<Driver>()->path = path; }
    // Position of a box in container coordinates, so the limits tested in Through stay constant
    // while the container moves and turns.
    glm::vec3 Local(size_t i) const {
        return root->transform()->InverseTransformPoint(cargo[i]->transform()->position());
    }
};

// Returns the mean microseconds of one Tick on the Cruise ride. Physics is installed only around
// the measurement, and the runtime is cleared before and after, so rounds do not see each other's
// objects.
double EngineCost(int n, int steps) {
    Runtime& rt = Runtime::Get();
    rt.Clear();
    // Every step in slices, as the bare side steps: this compares the work per slice.
    PhysicsSettings fixed;
    fixed.substepAcceleration = 0.0f;
    Physics::SetSettings(fixed);
    Physics::Install();
    EngineScene scene(n, Cruise);
    for (int i = 0; i < 50; ++i) rt.Tick(DT); // settle
    scene.Drive(Cruise);
    // Gets the ride under way before the clock starts; BareCost spends the same number of steps on
    // settling and on this run-up.
    for (int i = 0; i < 50; ++i) rt.Tick(DT);
    double t0 = NowUs();
    for (int i = 0; i < steps; ++i) rt.Tick(DT);
    double us = (NowUs() - t0) / steps;
    Physics::Uninstall();
    rt.Clear();
    return us;
}

// ------------------------------------------------------------------ bare Bullet

class SteppingWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // Runs exactly one slice of dt, without the time accumulator of stepSimulation. That function
    // also derives the velocities of kinematic bodies, so here the caller must set them. Gravity
    // is applied as a force before the slice and cleared after it; without the clearing it would
    // add up from slice to slice.
    void StepOnce(btScalar dt) {
        applyGravity();
        internalSingleStepSimulation(dt);
        clearForces();
    }
};

btTransform Bt(const PathPose& p) {
    return btTransform(btQuaternion(p.q.x, p.q.y, p.q.z, p.q.w), btVector3(p.p.x, p.p.y, p.p.z));
}

double BareCost(int n, int steps, int substeps, int iterations) {
    // The world keeps pointers to the configuration, dispatcher, broadphase and solver, so they
    // are declared before it and destroyed after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SteppingWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_numIterations = iterations;
    // The world owns neither shapes nor bodies; these vectors do. Bodies are declared after
    // shapes, so they are freed before the shapes they point to.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // A container part with its fixed pose inside the container; the container's pose times local
    // gives the part's world pose in each slice.
    struct Kin {
        btRigidBody* body;
        btTransform local;
    };
    std::vector<Kin> kinematic;
    PathPose start = Cruise(0.0f);
    btTransform root = Bt(start);
    auto addKinematic = [&](const glm::vec3& c, const glm::vec3& size, bool trigger) {
        // btBoxShape takes half extents, while the part sizes are full ones.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
        btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, shapes.back().get());
        ci.m_friction = 0.6f;
        bodies.push_back(std::make_unique<btRigidBody>(ci));
        btRigidBody* b = bodies.back().get();
        // A kinematic body pushes others but is not moved by them. The trigger also gets
        // CF_NO_CONTACT_RESPONSE, so its overlaps are found but push nothing.
        int flags = btCollisionObject::CF_KINEMATIC_OBJECT | (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
        b->setCollisionFlags(b->getCollisionFlags() | flags);
        // The container parts are moved from outside, so they must never be put to sleep while
        // they stand still.
        b->setActivationState(DISABLE_DEACTIVATION);
        btTransform local(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z));
        b->setWorldTransform(root * local);
        world.addRigidBody(b);
        kinematic.push_back({b, local});
    };
    for (const Part& part : ContainerParts()) addKinematic(part.center, part.size, false);
    addKinematic({0, HEIGHT / 2, 0}, {2 * HALF_X, HEIGHT, 2 * HALF_Z}, true);
    // One shape and one inertia serve all cargo bodies, as the boxes are equal in size and mass.
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(CARGO, CARGO, CARGO) * 0.5f));
    btCollisionShape* cargoShape = shapes.back().get();
    btVector3 inertia;
    cargoShape->calculateLocalInertia(1.0f, inertia);
    for (const glm::vec3& s : CargoSlots(n)) {
        btRigidBody::btRigidBodyConstructionInfo ci(1.0f, nullptr, cargoShape, inertia);
        ci.m_friction = 0.6f;
        bodies.push_back(std::make_unique<btRigidBody>(ci));
        btRigidBody* b = bodies.back().get();
        b->setWorldTransform(root * btTransform(btQuaternion::getIdentity(), btVector3(s.x, s.y, s.z)));
        // Lower than Bullet's defaults of 0.8 and 1.0, so a box must be almost at rest before it
        // may fall asleep.
        b->setSleepingThresholds(0.1f, 0.1f);
        world.addRigidBody(b);
    }

    float t = 0.0f;
    btTransform last = root;
    // One step of DT. While standing, the target equals last, so both velocities come out as zero;
    // while moving, t advances and Cruise gives the next pose.
    auto step = [&](bool moving) {
        btTransform target = moving ? Bt(Cruise(t += DT)) : last;
        btVector3 lin, ang;
        btTransformUtil::calculateVelocity(last, target, DT, lin, ang);
        float h = DT / static_cast<float>(substeps);
        for (int s = 0; s < substeps; ++s) {
            // Each slice places the container at the slice's start, not its end: four slices use a
            // = 0, 0.25, 0.5 and 0.75. The target itself is first used as a = 0 of the following
            // step.
            float a = static_cast<float>(s) / static_cast<float>(substeps);
            btTransform pose(last.getRotation().slerp(target.getRotation(), a),
                             last.getOrigin().lerp(target.getOrigin(), a));
            for (Kin& k : kinematic) {
                btTransform w = pose * k.local;
                k.body->setWorldTransform(w);
                k.body->setInterpolationWorldTransform(w);
                // Velocity of a point on a turning body: the container's own velocity plus the
                // spin crossed with the offset from its origin. The solver needs it for contacts
                // and friction, because setting the transform alone would make the walls look
                // motionless to the boxes.
                k.body->setLinearVelocity(lin + ang.cross(w.getOrigin() - pose.getOrigin()));
                k.body->setAngularVelocity(ang);
            }
            world.StepOnce(h);
        }
        last = target;
    };
    for (int i = 0; i < 50; ++i) step(false);
    // After these 50 steps the container has run 1 s and moves at 50 u/s, so the first 50 measured
    // steps still accelerate to 100 u/s.
    for (int i = 0; i < 50; ++i) step(true);
    double t0 = NowUs();
    for (int i = 0; i < steps; ++i) step(true);
    double us = (NowUs() - t0) / steps;
    // The bodies are freed before the world, so they must leave it first, or the world would be
    // left with dangling pointers.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    return us;
}

// ------------------------------------------------------------------ solver choices

struct Ride {
    const char* name;
    Path path;
    float seconds;
};

std::vector<Ride> HarshRides() {
    return {
        {"hard stop",
         [](float t) {
             // At 2.5 s the container has covered 150 units at 100 u/s. It then brakes at 200
             // u/s^2 for 0.5 s and 25 units; clamping u at 0.5 holds it at z = 175 afterwards
             // instead of letting the parabola run backwards.
             float z = t < 2.5f ? RunDistance(t, 100, 50) : RunDistance(2.5f, 100, 50);
             if (t >= 2.5f) {
                 float u = std::min(t - 2.5f, 0.5f);
                 z += 100 * u - 100 * u * u;
             }
             return PathPose{{0, 0, z}, Quat::Identity()};
         },
         4.0f},
        {"bumps",
         [](float t) {
             // A wave of 40 units and 1.5 units of height. At 100 u/s this gives a peak vertical
             // acceleration of about 370 u/s^2, far above gravity, so boxes lift off and hit the
             // floor again.
             const float k = 6.2831853f / 40.0f;
             float z = RunDistance(t, 100, 50);
             return PathPose{{0, 1.5f * std::sin(z * k), z}, Quat::LookRotation({0, 1.5f * k * std::cos(z * k), 1})};
         },
         4.0f},
        {"curve r=60",
         [](float t) {
             // The distance is an arc length, so dividing by the radius gives the angle in
             // radians; the factor below turns it into degrees for the yaw. The circle's centre is
             // at x = 60, so the ride starts at the origin heading along +z. At full speed the
             // sideways acceleration is about 167 u/s^2.
             float s = RunDistance(t, 100, 50);
             float a = s / 60.0f;
             return PathPose{{60.0f - 60.0f * std::cos(a), 0, 60.0f * std::sin(a)},
                             Quat::AngleAxis(a * 57.29578f, {0, 1, 0})};
         },
         4.0f},
        {"downhill 200",
         [](float t) {
             // The top speed of 200 u/s is reached after 8 s, which leaves the last second of the
             // ride at 4 units per step.
             glm::vec3 dir = glm::normalize(glm::vec3(0, -0.3f, 1));
             return PathPose{dir * RunDistance(t, 200, 25), Quat::LookRotation(dir)};
         },
         9.0f},
    };
}

/// Boxes that crossed the floor or a wall below the wall tops, over all rides; cost per step.
void Through(int substeps, float perAcceleration, int iterations, int n, int& passed, int& over, double& usPerStep) {
    Runtime& rt = Runtime::Get();
    passed = over = 0;
    double total = 0;
    int count = 0;
    for (const Ride& ride : HarshRides()) {
        rt.Clear();
        PhysicsSettings s;
        s.substeps = substeps;
        s.substepAcceleration = perAcceleration;
        s.solverIterations = iterations;
        Physics::SetSettings(s);
        Physics::Install();
        EngineScene scene(n, ride.path);
        for (int i = 0; i < 50; ++i) rt.Tick(DT);
        scene.Drive(ride.path);
        // Tests the centre of a box, with a margin of 0.1 so that slight sinking into a wall does
        // not count. There is no upper limit on y: a box in the air above the container is still
        // inside.
        auto inside = [](const glm::vec3& l) {
            return l.y > -0.1f && std::fabs(l.x) < HALF_X + 0.1f && std::fabs(l.z) < HALF_Z + 0.1f;
        };
        std::vector<glm::vec3> before;
        for (size_t i = 0; i < scene.cargo.size(); ++i) before.push_back(scene.Local(i));
        // Marks boxes already counted, so one that leaves, comes back and leaves again counts once
        // per ride.
        std::vector<bool> gone(scene.cargo.size(), false);
        int steps = static_cast<int>(ride.seconds / DT);
        for (int k = 0; k < steps; ++k) {
            // Only the Tick is timed; the checks on the boxes below stay out of the cost.
            double t0 = NowUs();
            rt.Tick(DT);
            total += NowUs() - t0;
            ++count;
            for (size_t i = 0; i < scene.cargo.size(); ++i) {
                glm::vec3 now = scene.Local(i);
                if (!gone[i] && inside(before[i]) && !inside(now)) {
                    gone[i] = true;
                    // A box that was below the wall tops both before and after the step must have
                    // gone through something: from x = 1.6 to 2.2 at y = 0.8 counts as passed. If
                    // either height is 2 or more, it counts as over the top.
                    if (before[i].y < HEIGHT && now.y < HEIGHT)
                        ++passed;
                    else
                        ++over;
                }
                before[i] = now;
            }
        }
        Physics::Uninstall();
    }
    rt.Clear();
    Physics::ResetSettings();
    usPerStep = total / count;
}

} // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is no number, so such an argument ends up as the minimum of 1
    // box, or 10 steps below.
    int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 48;
    int steps = argc > 2 ? std::max(10, std::atoi(argv[2])) : 500;
    Debug::SetStderrEnabled(false);
    // Supplies the sub-step and iteration counts for the bare side, so it follows the engine's
    // defaults, and marks the matching row of the second table.
    const PhysicsSettings defaults;

    // Alternate the two and keep each one's best run, so warm-up and frequency drift even out.
    double engineUs = 1e30, bareUs = 1e30;
    for (int round = 0; round < 3; ++round) {
        engineUs = std::min(engineUs, EngineCost(n, steps));
        bareUs = std::min(bareUs, BareCost(n, steps, defaults.substeps, defaults.solverIterations));
    }
    std::printf("physics step, %d boxes in a kinematic container at up to 100 u/s (%d sub-steps, %d iterations)\n", n,
                defaults.substeps, defaults.solverIterations);
    std::printf("  engine      %9.1f us/step (best of 3)\n", engineUs);
    std::printf("  bare Bullet %9.1f us/step\n", bareUs);
    std::printf("  ratio       %9.2f (engine / bare)\n\n", engineUs / bareUs);

    std::printf("harsh rides (hard stop, bumps, curve r=60, downhill to 200 u/s), 48 boxes:\n");
    std::printf("  substeps  (slice per u/s^2, 0: always) iterations  passed-through  over-the-top  us/step\n");
    struct Choice {
        int sub;
        float per;
    };
    // A slice value of 0 cuts every step into all its sub-steps; the last two choices set a
    // non-zero value with 4 sub-steps. Each choice runs with 4 and with 10 iterations, which makes
    // 12 rows, always with 48 boxes whatever the arguments say.
    for (Choice c : {Choice{1, 0}, Choice{2, 0}, Choice{4, 0}, Choice{8, 0}, Choice{4, 30}, Choice{4, 100}})
        for (int it : {4, 10}) {
            int passed = 0, over = 0;
            double us = 0;
            Through(c.sub, c.per, it, 48, passed, over, us);
            bool isDefault =
                c.sub == defaults.substeps && c.per == defaults.substepAcceleration && it == defaults.solverIterations;
            std::printf("  %8d %30.0f %10d %15d %13d %8.1f%s\n", c.sub, c.per, it, passed, over, us,
                        isDefault ? "  (default)" : "");
        }
    return 0;
}
