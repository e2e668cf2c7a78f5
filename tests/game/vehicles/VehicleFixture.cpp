/*
 * Builds and clears the small world that vehicle tests run in. SetUp resets the shared state
 * around a new headless world, the Make helpers create a spline, track, truck or trailer in it,
 * and Drive puts a truck straight into motion. A spline must exist before the track or truck that
 * uses it, and a truck before its trailers.
 */
#include "tests/game/vehicles/VehicleFixture.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/spline/SplineTypes.h"
#include "engine/ui/UITypes.h"
#include "game/RegisterGameTypes.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/SplineCurve.h"
#include "game/cargo/CargoManager.h"
#include "game/session/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "tests/support/game/VehicleTestAccess.h"

void VehicleTest::SetUp() {
    GameplayEvents::ResetForTests();
    engine::Input::Reset();
    engine::Physics::ResetSettings();
    // The physics step and the world's frame both use DT, so one frame is one physics step of 0.02
    // s.
    engine::Time::SetFixedDeltaTime(DT);
    m_world = std::make_unique<haul::test::HeadlessWorld>(DT);
    Track::ResetForTests();
    CargoManager::ResetForTests();
    GameManager::ResetForTests();
}

void VehicleTest::TearDown() {
    // The world goes down first; then events and held input are reset so that neither carries over
    // into the next test.
    m_world.reset();
    GameplayEvents::ResetForTests();
    engine::Input::Reset();
}

engine::SplineContainer* VehicleTest::MakeSpline(const std::vector<glm::vec3>& points,
                                                 const std::vector<float>& rolls) {
    std::vector<engine::SplineKnot> knots;
    // Missing rolls count as 0 and surplus ones are ignored: three points with rolls {5} give 5, 0
    // and 0.
    for (size_t i = 0; i < points.size(); ++i) knots.emplace_back(points[i], i < rolls.size() ? rolls[i] : 0.0f);
    auto* spline = engine::GameObject::Create("Spline")->AddComponent<engine::SplineContainer>();
    spline->SetCurve(engine::SplineCurve(std::move(knots)));
    return spline;
}

Track* VehicleTest::MakeTrack(engine::SplineContainer* spline, float endPosition, float stationPosition) {
    auto* track = engine::GameObject::Create("Track")->AddComponent<Track>();
    track->m_trackSpline = spline;
    track->m_endPosition = endPosition;
    track->m_stationPosition = stationPosition;
    return track;
}

TruckController* VehicleTest::MakeTruck(engine::SplineContainer* spline) {
    engine::GameObject* root = engine::GameObject::Create("Truck");
    engine::GameObject* body = engine::GameObject::Create("Body", root->transform());
    auto* truck = body->AddComponent<TruckController>();
    truck->SetSpline(spline);
    // Tank and power are passed as 0 here; a test that needs a certain fuel level sets it through
    // Drive.
    truck->SetMaxFuel(0.0f);
    truck->SetPower(0.0f);
    truck->Setup();
    Step();
    return truck;
}

TrailerController* VehicleTest::MakeTrailer(TruckController* truck, VehicleController* inFront) {
    engine::GameObject* root = engine::GameObject::Create("Trailer");
    engine::GameObject* body = engine::GameObject::Create("Body", root->transform());
    auto* trailer = body->AddComponent<TrailerController>();
    // The vehicle in front may be the truck or another trailer, which is how longer chains are
    // built. No frame is run here, unlike in MakeTruck.
    trailer->Setup(truck, inFront);
    return trailer;
}

void VehicleTest::UseShippedContent() {
    // The types have to be registered before a template that names them is loaded.
    engine::RegisterRenderTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterSplineTypes();
    engine::RegisterUITypes();
    RegisterGameTypes();
    engine::AssetDatabase::SetRoot(HAUL_ASSETS_DIR);
}

void VehicleTest::Hold(bool held) { engine::Input::SetHeld(engine::InputChannel::Scripted, held); }

void VehicleTest::Drive(TruckController* truck, float splinePos, float speed, float fuel) {
    // The start event goes out first, so the position, speed and fuel set below are the last
    // values written.
    GameplayEvents::SendGameStartedEvent();
    VehicleTestAccess::SetMotion(*truck, splinePos, speed);
    VehicleTestAccess::SetFuel(*truck, fuel);
}
