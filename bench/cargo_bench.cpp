// Physics step cost of the real game with a loaded truck against bare Bullet, in one run.
//
// The game: the haul app, headless, autoplay, on a bench level (a long flat track with gentle
// bends, ground under it) whose solo truck's container stacks N cargo boxes of 0.38 in layers
// (small enough that 200 fit below the wall tops: the load stays aboard, so both sides keep
// the same work); 30 s of game time from the launch. A recorder in the scene notes, every physics step, the container's
// pose and which boxes the game removed (fallen away); at the first step it notes every box's
// pose and shape and the container's colliders.
//
// The baselines: a bare Bullet world with the same bodies and shapes (kinematic floor, walls and
// counter trigger; dynamic boxes; the ground), the same gravity, friction and sleep threshold,
// replaying the recorded container trajectory and removals step by step:
// - own: the game's solver iterations and sub-steps (counted from the container's speed
//   change as the engine counts them), and the engine's kinematic slices;
// - plain: one Bullet step per physics step with Bullet's default solver iterations.
//
// Printed per N: microseconds of CPU time per physics step of the whole game loop (every
// frame's work, divided by the physics steps in the window) and of the bare replays, their
// ratios, and the boxes each side kept in the container.
// Target: at N = 100 the game costs at most 1.15 times plain Bullet.
//   bench_cargo_bench [repeats=5] [N ...]
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/AppOptions.h"
#include "core/Bootstrap.h"
#include "core/CoreEvents.h"
#include "core/ServiceHub.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/cargo/CargoVolume.h"
#include "game/economy/UpgradeManager.h"
#include "game/session/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/Track.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/ScreenManager.h"
#include "game/vehicles/Truck.h"
#include "kit/gameplay/input/TouchArea.h"
#include "savedata/SimpleBank.h"
#include "tests/support/game/GameStatics.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr float GAME_SECONDS = 30.0f;
constexpr float BOX_SIDE = 0.38f;

/// CPU time of this process: the machine may be shared, and time other processes take from it
/// would fall on either side at random.
double NowUs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// ------------------------------------------------------------------ content

/// The bench level: 4 km of flat track with wide bends and a ground collider under all of it
/// (the finish is far beyond the 30 s; no track pieces), and the bench truck with N boxes.
json BenchLevel(int n) {
    json knots = json::array();
    for (int i = 0; i <= 40; ++i) {
        float z = 100.0f * static_cast<float>(i);
        float x = i < 3 ? 0.0f : 60.0f * std::sin(static_cast<float>(i - 3) * 0.35f);
        knots.push_back({{"position", {x, 0, z}}});
    }
    json objects = json::array();
    objects.push_back({{"name", "Track"},
                       {"components",
                        {{{"type", "SplineContainer"}, {"id", "spline"}, {"fields", {{"m_curve", {{"knots", knots}}}}}},
                         {{"type", "Track"},
                          {"fields",
                           {{"m_startPosition", 45},
                            {"m_endPosition", 60},
                            {"m_stationPosition", 25},
                            {"m_trackSpline", {{"ref", "spline"}}}}}}}}});
    objects.push_back({{"name", "Level"},
                       {"components",
                        {{{"type", "Level"},
                          {"fields",
                           {{"m_trackSpline", {{"ref", "spline"}}},
                            {"m_truckType", {{"asset", "templates/BenchTruck"}}},
                            {"m_cargoPrefabs", {{{"asset", "templates/BenchBox"}}}},
                            {"m_cargoQuantity", n}}}}}}});
    objects.push_back({{"name", "Ground"},
                       {"position", {0, -0.5, 2000}},
                       {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {600, 1, 4400}}}}}}}});
    return {{"objects", objects}};
}

/// The shipped truck without trailers, its container stacking the boxes in whole layers of
/// 5 x 5 (N = 25) or 5 x 10 cells of 0.4 (N = 50, 100 in two layers, 200 in four): a load that
/// rests flat below the wall tops and stays aboard.
json BenchTruck(int n) {
    const float depth = n <= 25 ? 2.0f : 4.0f, height = 1.0f;
    return {
        {"root",
         {{"template", "templates/Truck"},
          {"overrides",
           {{"Truck", {{"m_numTrailers", 0}}},
            // No fuel burnt: the 30 s window would outlast the first tank.
            {"truckController", {{"m_rateOfFuelBurn", 0}}},
            {"cargoVolume", {{"m_spawnMode", "pyramid"}}},
            {"containerVolume", {{"center", {0, BOX_SIDE / 2 + height / 2, 0}}, {"size", {2.0, height, depth}}}}}}}}};
}

/// A cargo box: the small crate at BOX_SIDE, so that 200 of them fit in the container.
json BenchBox() {
    return {{"root",
             {{"name", "BenchBox"},
              {"layer", "Cargo"},
              {"scale", {BOX_SIDE, BOX_SIDE, BOX_SIDE}},
              {"components",
               {{{"type", "MeshRenderer"},
                 {"fields", {{"m_mesh", "Cube"}, {"m_material", {{"asset", "data/cargo/CrateSmall"}}}}}},
                {{"type", "BoxCollider"}},
                {{"type", "Rigidbody"}, {"fields", {{"mass", 0.3}}}},
                {{"type", "CargoItem"}}}}}}};
}

void Write(const fs::path& file, const json& doc) { std::ofstream(file) << doc.dump(1) << "\n"; }

// ------------------------------------------------------------------ the game

/// A rigid pose as the engine's physics keeps it, with the engine's own arithmetic, so the bare
/// replay is handed the very same numbers.
struct Pose {
    glm::vec3 p{0.0f};
    glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
};
Pose Mul(const Pose& a, const Pose& b) { return {a.p + a.q * b.p, glm::normalize(a.q * b.q)}; }
Pose Inverse(const Pose& a) {
    glm::quat iq = glm::inverse(a.q);
    return {iq * -a.p, iq};
}
bool Same(const Pose& a, const Pose& b) {
    const float e = 1e-6f;
    glm::vec3 d = a.p - b.p;
    return glm::dot(d, d) <= e * e && std::fabs(std::fabs(glm::dot(a.q, b.q)) - 1.0f) <= e;
}
Pose Lerp(const Pose& a, const Pose& b, float t) {
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    return {a.p + (b.p - a.p) * t, glm::slerp(a.q, b.q, t)};
}

struct BoxRecord {
    glm::vec3 half{0.0f};
    float mass = 0.0f;
    bool trigger = false;
    Pose pose; // the simulation pose it starts from
};

struct Recording {
    std::vector<BoxRecord> parts; // the container's colliders (kinematic)
    std::vector<BoxRecord> cargo;
    std::vector<std::vector<Pose>> partPoses; // per step, each part's pose for that step
    std::vector<std::vector<int>> removed;    // per step: cargo removed before it
    int cargoStep = -1;                       // the step the cargo joined
    int floorPart = -1;                       // which part is the container's floor
    std::vector<glm::vec3> cargoAtEnd;        // where the game's boxes were after the last step
    double gameUs = 0.0;
    int liveAtEnd = 0;
    int inTruckAtEnd = 0;
    size_t WindowSteps() const { return cargoStep < 0 ? 0 : partPoses.size() - static_cast<size_t>(cargoStep); }
};

/// The shape's pose as the engine places a collider: its object's pose moved by the scaled center.
Pose ShapePose(engine::BoxCollider* box) {
    engine::Transform* t = box->transform();
    Pose p{t->position(), t->rotation()};
    p.p += p.q * (box->center() * t->lossyScale());
    return p;
}

BoxRecord Box(engine::BoxCollider* box) {
    BoxRecord r;
    glm::vec3 half = glm::abs(box->size() * box->transform()->lossyScale()) * 0.5f;
    r.half = half;
    r.trigger = box->isTrigger();
    r.pose = ShapePose(box);
    return r;
}

/// Notes, every physics step (after the truck has placed its body, before the physics step),
/// the container colliders' poses, the cargo that joined and the cargo the game removed.
struct Recorder : engine::Component {
    Recording* rec = nullptr;
    engine::Ref<engine::Transform> container;
    std::vector<engine::Ref<engine::BoxCollider>> parts;
    std::vector<engine::Ref<CargoItem>> items;
    std::vector<bool> gone;

    void FixedUpdate() override {
        engine::Transform* c = container.Get();
        if (!c) return;
        if (parts.empty())
            for (engine::BoxCollider* box : c->gameObject()->GetComponentsInChildren<engine::BoxCollider>()) {
                if (!box->enabled()) continue; // the spawn box takes no part in physics
                if (box->gameObject()->name() == "Floor") rec->floorPart = static_cast<int>(parts.size());
                parts.emplace_back(box);
                rec->parts.push_back(Box(box));
            }
        if (rec->cargoStep < 0 && CargoManager::Instance()->ListedCount() > 0) {
            rec->cargoStep = static_cast<int>(rec->partPoses.size());
            for (const auto& ref : CargoManager::Instance()->Cargos()) {
                CargoItem* item = ref.Get();
                BoxRecord r = Box(item->GetComponent<engine::BoxCollider>());
                r.mass = item->Body()->mass();
                // A one-collider body sits at its object's pose times the collider's place in it.
                Pose object{item->transform()->position(), item->transform()->rotation()};
                r.pose = Mul(object, Mul(Inverse(object), r.pose));
                rec->cargo.push_back(r);
                items.emplace_back(item);
                gone.push_back(false);
            }
        }
        std::vector<int> removed;
        for (size_t i = 0; i < items.size(); ++i)
            if (!gone[i] && !items[i]) {
                gone[i] = true;
                removed.push_back(static_cast<int>(i));
            }
        rec->removed.push_back(removed);
        std::vector<Pose> poses;
        for (const auto& box : parts) poses.push_back(ShapePose(box.Get()));
        rec->partPoses.push_back(poses);
    }
};

Recording RunGame(const fs::path& assets, const fs::path& data, int n) {
    Write(assets / "templates/BenchTruck.json", BenchTruck(n));
    Write(assets / "templates/BenchBox.json", BenchBox());
    Write(assets / "scenes/Level01.json", BenchLevel(n));
    fs::remove_all(data);
    fs::create_directories(data);
    haul::test::ResetGameStatics();
    AppOptions opts;
    opts.headless = true;
    opts.autoplay = true;
    opts.dataDir = data.string();
    opts.assetsDir = assets.string();
    Recording rec;
    Recorder* recorder = nullptr;
    double last = NowUs();
    {
        App app(opts);
        app.AddFrameHook([&] {
            double now = NowUs();
            if (rec.cargoStep >= 0) rec.gameUs += now - last;
            GameManager* gm = GameManager::Existing();
            if (!recorder && gm && gm->GetTruck()) {
                recorder = engine::GameObject::Create("Recorder")->AddComponent<Recorder>();
                recorder->rec = &rec;
                recorder->container = gm->GetTruck()->GetComponentInChildren<CargoVolume>()->transform();
            }
            bool go = engine::Time::time() < GAME_SECONDS;
            if (!go && CargoManager::HasInstance()) {
                for (const auto& ref : CargoManager::Instance()->Cargos()) rec.liveAtEnd += ref.Get() != nullptr;
                rec.inTruckAtEnd = CargoManager::Instance()->NumberOfItemsInTruck();
                if (recorder)
                    for (const auto& item : recorder->items)
                        rec.cargoAtEnd.push_back(item ? item->transform()->position() : glm::vec3(NAN));
            }
            last = NowUs();
            return go;
        });
        app.Run();
    }
    haul::test::ResetGameStatics();
    return rec;
}

// ------------------------------------------------------------------ bare Bullet

class SteppingWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void StepOnce(btScalar dt) {
        applyGravity();
        internalSingleStepSimulation(dt);
        clearForces();
    }
};

/// Pairs need a dynamic body on one side (the engine's filter does the same for these bodies).
struct DynamicPairs : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        auto dyn = [](btBroadphaseProxy* p) {
            auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
            return !o->isStaticOrKinematicObject();
        };
        return dyn(a) || dyn(b);
    }
};

btScalar Mean(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar MeanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
btTransform Bt(const Pose& p) { return btTransform(btQuaternion(p.q.x, p.q.y, p.q.z, p.q.w), Bt(p.p)); }

struct BareRun {
    double us = 0.0; // spent on the steps from the cargo's first on
    int kept = 0;    // boxes in the container after the last step
};

/// Replays the recording with up to `sub` steps per physics step and `iterations` solver
/// iterations. With `perAcceleration` > 0 a step has one slice per that much speed change of
/// the container's solid parts (u/s^2), as the engine counts them; otherwise always `sub`.
BareRun RunBare(const Recording& rec, int sub, int iterations, float perAcceleration) {
    const engine::PhysicsSettings& s = engine::Physics::settings();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SteppingWorld world(&dispatcher, &broadphase, &solver, &config);
    DynamicPairs filter;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setForceUpdateAllAabbs(false);
    world.setGravity(Bt(s.gravity));
    world.getSolverInfo().m_numIterations = std::max(1, iterations);
    gCalculateCombinedFrictionCallback = &Mean;
    gCalculateCombinedRestitutionCallback = &MeanRestitution;

    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto make = [&](const BoxRecord& r) {
        shapes.push_back(std::make_unique<btBoxShape>(Bt(r.half)));
        btBoxShape* shape = shapes.back().get();
        shape->setMargin(std::min(0.04f, std::min({r.half.x, r.half.y, r.half.z}) * 0.5f));
        btVector3 inertia(0, 0, 0);
        if (r.mass > 0) shape->calculateLocalInertia(r.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(r.mass, nullptr, shape, inertia);
        ci.m_friction = s.defaultFriction;
        ci.m_restitution = s.defaultBounciness;
        bodies.push_back(std::make_unique<btRigidBody>(ci));
        btRigidBody* b = bodies.back().get();
        b->setWorldTransform(Bt(r.pose));
        b->setInterpolationWorldTransform(Bt(r.pose));
        return b;
    };
    BoxRecord ground;
    ground.half = {300, 0.5f, 2200};
    ground.pose.p = {0, -0.5f, 2000};
    world.addRigidBody(make(ground), -1, -1);

    struct Part {
        btRigidBody* body;
        Pose last;
        bool moving = false;
        bool trigger = false;
        btVector3 velocity{0, 0, 0};
    };
    std::vector<Part> parts;
    for (size_t i = 0; i < rec.parts.size(); ++i) {
        BoxRecord r = rec.parts[i];
        r.pose = rec.partPoses[0][i];
        btRigidBody* b = make(r);
        int flags =
            btCollisionObject::CF_KINEMATIC_OBJECT | (r.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
        b->setCollisionFlags(b->getCollisionFlags() | flags);
        b->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(b, -1, -1);
        parts.push_back({b, r.pose, false, r.trigger});
    }
    std::vector<btRigidBody*> cargo;

    const float dt = engine::Time::fixedDeltaTime();
    const float maxW = 7.0f; // the rigid bodies' default angular speed limit
    double t0 = 0.0;
    for (size_t step = 0; step < rec.partPoses.size(); ++step) {
        if (static_cast<int>(step) == rec.cargoStep) {
            t0 = NowUs();
            for (const BoxRecord& r : rec.cargo) {
                btRigidBody* b = make(r);
                b->setSleepingThresholds(s.sleepVelocity, s.sleepVelocity);
                b->setDamping(0, 0);
                b->forceActivationState(ACTIVE_TAG);
                b->setDeactivationTime(0);
                world.addRigidBody(b, -1, -1);
                cargo.push_back(b);
            }
        }
        for (int i : rec.removed[step]) world.removeRigidBody(cargo[static_cast<size_t>(i)]);
        btVector3 lin[16], ang[16];
        float acceleration = 0.0f;
        for (size_t i = 0; i < parts.size(); ++i) {
            Part& p = parts[i];
            const Pose& target = rec.partPoses[step][i];
            bool moving = !Same(p.last, target);
            btVector3 before = p.moving ? p.velocity : btVector3(0, 0, 0);
            p.velocity = btVector3(0, 0, 0);
            if (moving) {
                btTransformUtil::calculateVelocity(Bt(p.last), Bt(target), dt, lin[i], ang[i]);
                p.velocity = lin[i];
            } else if (p.moving) {
                p.body->setLinearVelocity(btVector3(0, 0, 0));
                p.body->setAngularVelocity(btVector3(0, 0, 0));
            }
            p.moving = moving;
            if (!p.trigger) acceleration = std::max(acceleration, (p.velocity - before).length() / dt);
        }
        int slices = sub;
        if (perAcceleration > 0.0f)
            slices = std::clamp(static_cast<int>(std::ceil(acceleration / perAcceleration)), 1, sub);
        const float h = dt / static_cast<float>(slices);
        for (int k = 0; k < slices; ++k) {
            float a = static_cast<float>(k) / static_cast<float>(slices);
            for (size_t i = 0; i < parts.size(); ++i) {
                Part& p = parts[i];
                if (!p.moving) continue;
                btTransform pose = Bt(Lerp(p.last, rec.partPoses[step][i], a));
                p.body->setWorldTransform(pose);
                p.body->setInterpolationWorldTransform(pose);
                p.body->setLinearVelocity(lin[i]);
                p.body->setAngularVelocity(ang[i]);
            }
            world.StepOnce(h);
            for (btRigidBody* b : cargo) {
                if (!b->isInWorld()) continue;
                btVector3 w = b->getAngularVelocity();
                if (w.length2() > maxW * maxW) b->setAngularVelocity(w * (maxW / w.length()));
            }
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            Part& p = parts[i];
            if (!p.moving) continue;
            const Pose& target = rec.partPoses[step][i];
            p.body->setWorldTransform(Bt(target));
            p.body->setInterpolationWorldTransform(Bt(target));
            p.last = target;
        }
    }
    BareRun run;
    run.us = NowUs() - t0;
    // Kept: above the floor, inside its outline and below twice the wall tops.
    if (rec.floorPart >= 0) {
        const size_t f = static_cast<size_t>(rec.floorPart);
        const BoxRecord& floor = rec.parts[f];
        const Pose at = rec.partPoses.back()[f];
        for (btRigidBody* b : cargo) {
            if (!b->isInWorld()) continue;
            btVector3 p = b->getWorldTransform().getOrigin();
            glm::vec3 l = glm::inverse(at.q) * (glm::vec3(p.x(), p.y(), p.z()) - at.p);
            run.kept += std::fabs(l.x) < floor.half.x && std::fabs(l.z) < floor.half.z && l.y > 0 && l.y < 3.2f;
        }
    }
    if (std::getenv("CARGO_BENCH_FIDELITY") && rec.cargoAtEnd.size() == cargo.size()) {
        double sum = 0, worst = 0;
        int n = 0;
        for (size_t i = 0; i < cargo.size(); ++i) {
            if (!cargo[i]->isInWorld() || std::isnan(rec.cargoAtEnd[i].x)) continue;
            btVector3 p = cargo[i]->getWorldTransform().getOrigin();
            double d = glm::length(glm::vec3(p.x(), p.y(), p.z()) - rec.cargoAtEnd[i]);
            sum += d;
            worst = std::max(worst, d);
            ++n;
        }
        std::printf("    bare vs game positions after the last step: mean %.4f, worst %.4f (%d boxes)\n",
                    n ? sum / n : 0.0, worst, n);
    }
    for (auto& b : bodies)
        if (b->isInWorld()) world.removeRigidBody(b.get());
    return run;
}

} // namespace

int main(int argc, char** argv) {
    // bench_cargo_bench [repeats=5] [N ...]: each side runs `repeats` times, alternating, and the
    // fastest run of each counts (other processes only ever add time).
    int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i) counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty()) counts = {25, 50, 100, 200};
    engine::Debug::SetStderrEnabled(std::getenv("CARGO_BENCH_LOG") != nullptr);

    const fs::path root = fs::temp_directory_path() / ("haul_cargo_bench_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets");
    fs::copy(HAUL_ASSETS_DIR, root / "assets", fs::copy_options::recursive);

    std::printf("cargo boxes in the truck's container, %.0f s of autoplay; bare Bullet replays the container's path\n",
                GAME_SECONDS);
    std::printf("(fastest of %d alternating runs per side)\n", repeats);
    engine::Physics::LoadProjectSettings((root / "assets").string());
    std::printf(
        "game: the whole game loop; own: bare Bullet with the game's settings (up to %d steps per physics step,\n"
        "one more per %.0f u/s^2 of the container's speed change, %d solver iterations);\n"
        "plain: bare Bullet, one step per physics step, Bullet's default iterations (%d)\n",
        engine::Physics::settings().substeps, engine::Physics::settings().substepAcceleration,
        engine::Physics::settings().solverIterations, btContactSolverInfo().m_numIterations);
    std::printf("%6s %7s %10s %10s %10s %10s %10s %10s %8s %8s\n", "boxes", "steps", "game kept", "own kept",
                "plain kept", "game us", "own us", "plain us", "vs own", "vs plain");
    int failures = 0;
    for (int n : counts) {
        Recording rec;
        double gameUs = 0, ownUs = 0, plainUs = 0;
        int ownKept = 0, plainKept = 0;
        for (int r = 0; r < repeats; ++r) {
            Recording run = RunGame(root / "assets", root / "data", n);
            if (run.cargoStep < 0) break;
            if (r == 0 || run.gameUs < gameUs) gameUs = run.gameUs;
            if (r == 0) rec = std::move(run);
            // Bare Bullet with the project's physics settings, as the game ran with.
            engine::Physics::LoadProjectSettings((root / "assets").string());
            const engine::PhysicsSettings& s = engine::Physics::settings();
            BareRun own = RunBare(rec, std::max(1, s.substeps), s.solverIterations, s.substepAcceleration);
            BareRun plain = RunBare(rec, 1, btContactSolverInfo().m_numIterations, 0.0f);
            if (r == 0 || own.us < ownUs) ownUs = own.us;
            if (r == 0 || plain.us < plainUs) plainUs = plain.us;
            ownKept = own.kept;
            plainKept = plain.kept;
        }
        if (rec.cargoStep < 0) {
            std::printf("%6d  (no cargo was recorded)\n", n);
            ++failures;
            continue;
        }
        double steps = static_cast<double>(rec.WindowSteps());
        double game = gameUs / steps, own = ownUs / steps, plain = plainUs / steps;
        std::printf("%6d %7zu %10d %10d %10d %10.1f %10.1f %10.1f %8.2f %8.2f%s\n", n, rec.WindowSteps(),
                    rec.inTruckAtEnd, ownKept, plainKept, game, own, plain, game / own, game / plain,
                    n == 100 ? "  (target vs plain <= 1.15)" : "");
        std::fflush(stdout);
    }
    fs::remove_all(root);
    return failures == 0 ? 0 : 1;
}
