/*
 * Builds small level scenes as JSON text in memory, loads them through the scene manager and
 * checks where the track lays its start, finish, station and buffer. Piece templates are
 * registered first, then a scene that refers to them is loaded, and one frame later the track can
 * be asked for its distances and its placed children. Later tests use the same scenes for the
 * finish check, the fireworks, the time limit and the swapping of scenarios. The spline is
 * straight along +Z, so a piece's z is its distance along the track and expected values can be
 * worked out by hand.
 */
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldCodec.h"
#include "engine/scene/Scene.h"
#include "engine/spline/SplineContainer.h"
#include "game/flow/CargoBin.h"
#include "game/flow/FinishingLine.h"
#include "game/session/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Level.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/Track.h"
#include "game/vehicles/TruckController.h"
#include "kit/gameplay/utils/SceneHelper.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

using State = TruckController::TruckState;

/// Small piece templates, so the test can find each placed piece by name.
void DefinePieces() {
    // The name in each template matters: a placed copy is looked up by that name with "(Clone)"
    // added.
    for (const char* piece : {"Start", "Finish", "Buffer"})
        engine::AssetDatabase::SetInMemory(std::string("templates/test/") + piece,
                                           std::string(R"({"root": {"name": ")") + piece + R"("}})");
    // The shipped truck with its own tank and power (no upgrade data is loaded here).
    engine::AssetDatabase::SetInMemory("templates/test/Truck", R"({"root": {"template": "templates/Truck",
        "overrides": {"Truck": {"m_numTrailers": 0}, "truckController": {"m_maxFuel": 1000, "m_power": 20}}}})");
    // The bin sits two levels below the station's root, so the track has to search down the
    // hierarchy to find it.
    engine::AssetDatabase::SetInMemory("templates/test/Station", R"({"root": {"name": "Station", "children": [
        {"name": "Platform", "children": [{"name": "Bin", "components": [{"type": "CargoBin"}]}]}]}})");
}

/// A level scene on a straight track of `length` units along +Z with the given track fields
/// (a JSON object text without braces).
std::string LevelScene(float length, const std::string& trackFields) {
    // The curve has two knots, at 0 and at `length`. The comma after m_trackSpline is already
    // written, so `trackFields` has to hold at least one field for the text to stay valid JSON.
    return R"({"objects": [
      {"id": "spline", "name": "Spline", "components": [{"type": "SplineContainer",
        "fields": {"m_curve": {"knots": [{"position": [0, 0, 0]}, {"position": [0, 0, )" +
           std::to_string(length) + R"(]}]}}}]},
      {"name": "Track", "components": [{"type": "Track", "fields": {"m_trackSpline": {"ref": "spline"}, )" +
           trackFields + R"(}}]},
      {"name": "Level", "components": [{"type": "Level",
        "fields": {"m_trackSpline": {"ref": "spline"}, "m_truckType": {"asset": "templates/test/Truck"}}}]}
    ]})";
}

// The start position counts from the beginning of the spline, while the end and station positions
// count back from its far end. On a track of 600 that puts the start at 30, the finish at 500 and
// the station at 540.
const std::string ALL_PIECES = R"("m_startLinePrefab": {"asset": "templates/test/Start"}, "m_startPosition": 30,
    "m_endLinePrefab": {"asset": "templates/test/Finish"}, "m_stationPrefab": {"asset": "templates/test/Station"},
    "m_bufferPrefab": {"asset": "templates/test/Buffer"}, "m_endPosition": 100, "m_stationPosition": 60)";

class TrackLayoutTest : public FlowTest {
protected:
    // The templates have to be registered before a test loads a scene that refers to them by asset
    // path.
    void SetUp() override {
        FlowTest::SetUp();
        DefinePieces();
    }
    /// Loads the level scene on its own (the game manager comes into being on demand) and runs
    /// the frame in which the level registers and the track is laid.
    void LoadLevel(const std::string& scene) {
        // The asset is stored under "scenes/" but loaded by its bare name. A failed ASSERT returns
        // from this helper alone, and the calling test carries on.
        engine::AssetDatabase::SetInMemory("scenes/TestLevel", scene);
        ASSERT_NE(engine::SceneManager::LoadScene("TestLevel", engine::LoadSceneMode::Additive), nullptr);
        Step();
    }
    // Null when the piece was not laid, which the tests use to check for absence. A level has to
    // be loaded first, since the search starts at the current Track.
    engine::Transform* Piece(const std::string& name) { return Track::Instance()->transform()->Find(name + "(Clone)"); }
    /// Distance along the straight test track of a placed piece.
    float DistanceOf(engine::Transform* piece) { return piece->position().z; }
};

TEST_F(TrackLayoutTest, PiecesStandAtTheirDistancesAlongTheTrack) {
    LoadLevel(LevelScene(600, ALL_PIECES));
    Track* track = Track::Instance();
    // 600 - 100 = 500. The station stands at 600 - 60 = 540, which leaves the 40 between finish
    // and station checked below.
    EXPECT_FLOAT_EQ(track->FinishPos(), 500.0f);
    EXPECT_FLOAT_EQ(track->StartPos(), 60.0f); // the station distance, counted from the end
    EXPECT_FLOAT_EQ(track->DistanceFromFinishLineToStation(), 40.0f);
    ASSERT_NE(Piece("Start"), nullptr);
    ASSERT_NE(Piece("Finish"), nullptr);
    ASSERT_NE(Piece("Station"), nullptr);
    ASSERT_NE(Piece("Buffer"), nullptr);
    EXPECT_NEAR(DistanceOf(Piece("Start")), 30.0f, 1e-3f);
    // The finishing-line object stands the game manager's adjustment (8) past the finish.
    EXPECT_NEAR(DistanceOf(Piece("Finish")), 508.0f, 1e-3f);
    EXPECT_NEAR(DistanceOf(Piece("Station")), 540.0f, 1e-3f);
    EXPECT_NEAR(DistanceOf(Piece("Buffer")), 600.0f, 1e-3f);
    ASSERT_NE(track->CargoBin(), nullptr);
    EXPECT_EQ(track->CargoBin()->gameObject()->name(), "Bin");
    EXPECT_EQ(track->Station(), Piece("Station")->gameObject());
}

// A buffer is laid only behind a station: the first case names a buffer but no station and gets
// neither. The second names a station alone and gets it, with its cargo bin, and no buffer.
TEST_F(TrackLayoutTest, StationAndBufferAreOptionalInThatOrder) {
    struct Case {
        const char* name;
        std::string fields;
        bool station, buffer;
    };
    const std::string lines = R"("m_startLinePrefab": {"asset": "templates/test/Start"},
        "m_endLinePrefab": {"asset": "templates/test/Finish"}, "m_endPosition": 100, "m_stationPosition": 60)";
    for (const Case& c : std::vector<Case>{
             {"no station", lines + R"(, "m_bufferPrefab": {"asset": "templates/test/Buffer"})", false, false},
             {"station only", lines + R"(, "m_stationPrefab": {"asset": "templates/test/Station"})", true, false},
         }) {
        SCOPED_TRACE(c.name);
        LoadLevel(LevelScene(600, c.fields));
        EXPECT_EQ(Piece("Station") != nullptr, c.station);
        EXPECT_EQ(Track::Instance()->CargoBin() != nullptr, c.station);
        EXPECT_EQ(Piece("Buffer") != nullptr, c.buffer);
        EXPECT_NE(Piece("Finish"), nullptr);
        // The unload is asynchronous. The extra frame lets the old track go before the next case
        // loads its own and asks for Track::Instance().
        engine::SceneManager::UnloadSceneAsync("TestLevel");
        Step();
    }
}

TEST_F(TrackLayoutTest, DistancesPastTheEndsPlaceAtTheEnds) {
    // A finish past the end (negative end distance) and a start before the start.
    LoadLevel(LevelScene(300, R"("m_startLinePrefab": {"asset": "templates/test/Start"}, "m_startPosition": -20,
        "m_endLinePrefab": {"asset": "templates/test/Finish"}, "m_endPosition": -50)"));
    // Unclamped, the start would be at -20 and the finish at 300 + 50 = 350, with the adjustment
    // on top. Both are held to the spline's range of 0 to 300.
    EXPECT_NEAR(DistanceOf(Piece("Start")), 0.0f, 1e-3f);
    EXPECT_NEAR(DistanceOf(Piece("Finish")), 300.0f, 1e-3f);
}

TEST_F(TrackLayoutTest, TruckExactlyAtTheFinishHasNotFinishedUntilItPassesIt) {
    // The truck is set up at 50, which is exactly the finish of this track.
    LoadLevel(LevelScene(600, R"("m_endPosition": 550, "m_stationPosition": 500)"));
    // The finish is at 600 - 550 = 50, equal to the truck's own distance. Without thrust the truck
    // stays there through the half second, so the comparison is tested at equality: finishing
    // needs a distance greater than the finish, not one equal to it.
    TruckController* truck = TruckCtl();
    ASSERT_NE(truck, nullptr);
    GameplayEvents::SendGameStartedEvent();
    Simulate(0.5f);
    EXPECT_FLOAT_EQ(truck->DistanceAlongSpline(), Track::Instance()->FinishPos());
    EXPECT_FALSE(truck->HasFinished());
    Hold(true);
    ASSERT_TRUE(RunUntil([&] { return truck->HasFinished(); }, 2.0f));
    EXPECT_GT(truck->DistanceAlongSpline(), 50.0f);
}

TEST_F(TrackLayoutTest, EachLoadRegistersItsLevelOnce) {
    LoadLevel(LevelScene(600, ALL_PIECES));
    // A second of further frames must add no report to the one made on loading.
    Simulate(1.0f);
    EXPECT_EQ(Gm()->LevelReports().size(), 1u);
    EXPECT_EQ(Gm()->CurrentLevel(), engine::FindObjectOfType<Level>());
}

TEST_F(TrackLayoutTest, FireworksSwitchOnWithTheEventAndTheFinishingLineSwitch) {
    // Replaces the plain finish from SetUp, so it has to come before the level is loaded. A and B
    // belong to the Fireworks component and Own to the FinishingLine, which lets the test tell the
    // two switches apart.
    engine::AssetDatabase::SetInMemory("templates/test/Finish", R"({"root": {"name": "Finish",
        "components": [{"type": "FinishingLine", "fields": {"m_fireworks": {"ref": "own"}}},
                       {"type": "Fireworks", "fields": {"m_fireworks": [{"ref": "a"}, {"ref": "b"}]}}],
        "children": [{"id": "a", "name": "A", "active": false}, {"id": "b", "name": "B", "active": false},
                     {"id": "own", "name": "Own", "active": false}]}})");
    LoadLevel(LevelScene(600, ALL_PIECES));
    engine::Transform* finish = Piece("Finish");
    ASSERT_NE(finish, nullptr);
    auto active = [&](const char* n) { return finish->Find(n)->gameObject()->activeSelf(); };
    EXPECT_FALSE(active("A"));
    // The event reaches the Fireworks component and switches on A and B, but leaves the finishing
    // line's own object alone.
    Track::Instance()->ShowFireworks();
    EXPECT_TRUE(active("A"));
    EXPECT_TRUE(active("B"));
    EXPECT_FALSE(active("Own"));
    finish->gameObject()->GetComponent<FinishingLine>()->StartFireworks();
    EXPECT_TRUE(active("Own"));
    // StartFireworks switched on Own directly: the one event counted is that of ShowFireworks.
    EXPECT_EQ(CountOf(m_events, "FireworksEvent"), 1);
}

TEST_F(TrackLayoutTest, QuickDeliveryIsMeasuredFromTheFirstThrust) {
    LoadLevel(LevelScene(600, ALL_PIECES));
    Gm()->TruckHasStartedMoving();
    // The level's limit is 0: met only in the same instant as the first thrust.
    EXPECT_TRUE(Gm()->IsWithinTimeLimit());
    Step();
    EXPECT_FALSE(Gm()->IsWithinTimeLimit());
}

// Past the end of the list the index wraps within the last fifteen names. With thirty names, 30
// gives 15 + (30 - 30) % 15 = S15, 44 gives S29 and 45 is back at S15. A negative index gives the
// first name.
TEST(ScenarioNames, LevelIndicesMapInsideTheListThenCycleThroughTheLastFifteen) {
    std::vector<std::string> thirty;
    for (int i = 0; i < 30; ++i) thirty.push_back("S" + std::to_string(i));
    struct Case {
        int index;
        const char* expected;
    };
    for (const Case& c :
         std::vector<Case>{{0, "S0"}, {29, "S29"}, {30, "S15"}, {31, "S16"}, {44, "S29"}, {45, "S15"}, {-3, "S0"}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ScenarioManager::ScenarioNameForIndex(thirty, c.index), c.expected);
    }
    // A shorter list cycles through all of its names.
    std::vector<std::string> four = {"A", "B", "C", "D"};
    // With four names the cycle is four long: 4 wraps to 0 and 7 to 3. An empty list gives an
    // empty name instead of an index out of range.
    EXPECT_EQ(ScenarioManager::ScenarioNameForIndex(four, 4), "A");
    EXPECT_EQ(ScenarioManager::ScenarioNameForIndex(four, 7), "D");
    EXPECT_EQ(ScenarioManager::ScenarioNameForIndex({}, 3), "");
}

TEST_F(TrackLayoutTest, ScenarioLoadsSwapLevelScenes) {
    engine::AssetDatabase::SetInMemory("scenes/TestA", LevelScene(400, ALL_PIECES));
    engine::AssetDatabase::SetInMemory("scenes/TestB", LevelScene(500, ALL_PIECES));
    ASSERT_NE(GameManager::Instance(), nullptr); // with no names listed yet it loads nothing
    ScenarioManager* scenarios = ScenarioManager::Instance();
    // The names are filled in after the game manager exists, so the loads below are the ones this
    // test asks for.
    scenarios->m_scenarioNames = {"TestA", "TestB"};
    m_world->ClearLog();
    scenarios->LoadScenario(0);
    EXPECT_TRUE(m_world->LogContains("currentlyLoadedSceneratio = "));
    // The logged name is the scenario being left, so loading TestB logs TestA.
    scenarios->LoadScenario(1);
    EXPECT_TRUE(m_world->LogContains("currentlyLoadedSceneratio = TestA"));
    // The outgoing scene is gone after the next frame, hence the step before looking it up.
    Step();
    EXPECT_EQ(engine::SceneManager::GetSceneByName("TestA"), nullptr);
    EXPECT_NE(engine::SceneManager::GetSceneByName("TestB"), nullptr);
    EXPECT_EQ(scenarios->CurrentScenario(), "TestB");

    // A missing scene is logged and leaves no scenario current.
    scenarios->LoadScenario(std::string("NoSuchLevel"));
    Step();
    EXPECT_EQ(scenarios->CurrentScenario(), "");
    // The previous level is unloaded even though its successor could not be found.
    EXPECT_EQ(engine::SceneManager::GetSceneByName("TestB"), nullptr);

    // So is a malformed one, with the file and the place of the fault, and the game goes on.
    engine::AssetDatabase::SetInMemory("scenes/Broken",
                                       R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    m_world->ClearLog();
    scenarios->LoadScenario(std::string("Broken"));
    Step();
    EXPECT_EQ(scenarios->CurrentScenario(), "");
    EXPECT_TRUE(m_world->LogContains("Level scene 'Broken' could not be loaded"));
    EXPECT_TRUE(m_world->LogContains("objects[0].components[0].type"));
    // A failed load must not block later ones: a valid scenario loads normally afterwards.
    scenarios->LoadScenario(0);
    Step();
    EXPECT_EQ(scenarios->CurrentScenario(), "TestA");
}

// Validity asks whether the scene exists as an asset, not whether it is loaded. That is why TestA
// is valid while unloading it still returns false, and why the same unload succeeds once it has
// been loaded.
TEST_F(TrackLayoutTest, SceneHelperLoadsOnlyScenesThatExist) {
    engine::AssetDatabase::SetInMemory("scenes/TestA", LevelScene(400, ALL_PIECES));
    EXPECT_TRUE(VTGameplay::SceneHelper::IsSceneValid("TestA"));
    EXPECT_FALSE(VTGameplay::SceneHelper::IsSceneValid("NoSuchLevel"));
    EXPECT_FALSE(VTGameplay::SceneHelper::LoadSceneByName("NoSuchLevel", engine::LoadSceneMode::Additive));
    EXPECT_FALSE(VTGameplay::SceneHelper::UnloadScene("TestA")); // valid but not loaded
    EXPECT_TRUE(VTGameplay::SceneHelper::LoadSceneByName("TestA", engine::LoadSceneMode::Additive));
    EXPECT_TRUE(VTGameplay::SceneHelper::UnloadScene("TestA"));
    Step();
    EXPECT_EQ(engine::SceneManager::GetSceneByName("TestA"), nullptr);
}

} // namespace
