/*
 * Builds the world, tracks and trains that the train tests share. SetUp starts a game world with
 * real physics and records the name of every traced gameplay event in m_events. The Make functions
 * turn a few numbers into splines and a track, SpawnTrain sets a train up on one, and StartDriving
 * and PlaceTrain bring it to the state a test needs.
 */
#include "tests/game/train/TrainFixture.h"

#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/SplineCurve.h"
#include "game/flow/GameplayEvents.h"
#include "tests/support/game/GameStatics.h"
#include "tests/game/train/TrainTestAccess.h"

void TrainTest::SetUp() {
    StartGameWorld();
    engine::Physics::Install(); // derailed cars fall under the real physics
    GameplayEvents::SetTraceHook([this](const char* name, const nlohmann::json&) { m_events.emplace_back(name); });
}

void TrainTest::TearDown() { EndGameWorld(); }

void TrainTest::FreshWorld() {
    // The old world goes before the physics is uninstalled, and the new one exists before it is
    // installed again. Trains and splines from before this call must not be used after it.
    m_world.reset();
    engine::Physics::Uninstall();
    m_world = std::make_unique<haul::test::HeadlessWorld>(DT);
    engine::Physics::Install();
    m_events.clear();
}

engine::SplineContainer* TrainTest::MakeSpline(const std::vector<glm::vec3>& points) {
    std::vector<engine::SplineKnot> knots;
    for (const glm::vec3& p : points) knots.emplace_back(p, 0.0f);
    auto* spline = engine::GameObject::Create("Spline")->AddComponent<engine::SplineContainer>();
    spline->SetCurve(engine::SplineCurve(std::move(knots)));
    return spline;
}

engine::SplineContainer* TrainTest::MakeBend(float lead, float radius, float degrees, float tail) {
    std::vector<glm::vec3> points;
    // Stops short of lead because the arc's first point lies exactly there; including it would put
    // two knots in one place.
    for (float z = 0.0f; z < lead; z += 20.0f) points.emplace_back(0.0f, 0.0f, z);
    // One knot for every 7.5 degrees, so 120 degrees gives 16 steps; short arcs still get at least
    // 3.
    const int steps = std::max(3, static_cast<int>(degrees / 7.5f));
    const float a = glm::radians(degrees);
    for (int i = 0; i <= steps; ++i) {
        const float t = a * static_cast<float>(i) / static_cast<float>(steps);
        // The arc leaves the +Z straight and curves towards +X about the centre (radius, 0, lead).
        points.emplace_back(radius - radius * std::cos(t), 0.0f, lead + radius * std::sin(t));
    }
    const glm::vec3 end = points.back();
    // The heading at the end of the arc, so the tail continues without a kink; after 90 degrees it
    // points along +X.
    const glm::vec3 dir(std::sin(a), 0.0f, std::cos(a));
    for (float s = 20.0f; s <= tail; s += 20.0f) points.push_back(end + dir * s);
    return MakeSpline(points);
}

Track* TrainTest::MakeTrack(engine::SplineContainer* spline, float endPosition, float stationPosition) {
    auto* track = engine::GameObject::Create("Track")->AddComponent<Track>();
    track->m_trackSpline = spline;
    track->m_endPosition = endPosition;
    track->m_stationPosition = stationPosition;
    return track;
}

Train* TrainTest::SpawnTrain(engine::SplineContainer* spline, float fuel, float power) {
    engine::Prefab prefab = engine::AssetDatabase::LoadTemplate("templates/train/Train");
    engine::GameObject* go = engine::Instantiate(prefab);
    Train* train = go ? go->GetComponent<Train>() : nullptr;
    if (!train) return nullptr;
    // The spline, tank and power must be in place before Setup runs. The single step afterwards
    // lets the train update once before a test reads it.
    train->SetSpline(spline);
    train->SetMaxFuel(fuel);
    train->SetPower(power);
    train->Setup();
    Step();
    return train;
}

void TrainTest::StartDriving() const { GameplayEvents::SendGameStartedEvent(); }

void TrainTest::PlaceTrain(Train* train, float front, float speed) const {
    float p = front;
    for (int i = 0; i < train->CarCount(); ++i) {
        // The value given is the first car's own position, its middle and not its nose. The others
        // follow at the regular spacing, so the next step finds no drift to correct.
        train->GetCar(i)->SetPosition(p);
        p -= train->CarSize + train->CarGap;
    }
    TrainTestAccess::SetSpeed(*train, speed);
}
