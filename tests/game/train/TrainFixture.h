#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/spline/SplineContainer.h"
#include "game/flow/Track.h"
#include "game/train/Train.h"
#include "tests/support/game/GameFixtureBase.h"

/// A headless world with the shipped content registered (the train template comes from
/// assets/templates/train), tracks built in code, and the gameplay events recorded by name.
/// Frames of 1/60 s; the physics step is 0.02 s.
class TrainTest : public haul::test::GameFixtureBase {
protected:
    void SetUp() override;
    void TearDown() override;

    /// An empty scene again (for tables of cases that each need their own track and train).
    void FreshWorld();
    /// A spline through the given points, on an object at the origin.
    engine::SplineContainer* MakeSpline(const std::vector<glm::vec3>& points);
    /// Straight along +Z from the origin.
    engine::SplineContainer* MakeStraight(float length) { return MakeSpline({{0, 0, 0}, {0, 0, length}}); }
    /// A straight of `lead` along +Z, then an arc of `radius` turning right (towards +X) by
    /// `degrees`, then a straight of `tail`. The arc's centre is ArcCentre(radius, lead).
    engine::SplineContainer* MakeBend(float lead, float radius, float degrees, float tail);
    static glm::vec3 ArcCentre(float radius, float lead) { return {radius, 0.0f, lead}; }
    /// The level's track over the spline: finish at length - endPosition.
    Track* MakeTrack(engine::SplineContainer* spline, float endPosition, float stationPosition);

    /// The shipped train, set up as its owner does and run for one frame.
    Train* SpawnTrain(engine::SplineContainer* spline, float fuel = 1000.0f, float power = 20.0f);
    /// Sends the game-start event: the train drives.
    void StartDriving() const;
    /// Puts every car of the train at `front` for the front car (nose to tail) with `speed`.
    void PlaceTrain(Train* train, float front, float speed) const;

    std::vector<std::string> m_events;
};
