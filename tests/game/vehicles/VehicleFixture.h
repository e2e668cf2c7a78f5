#pragma once
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/spline/SplineContainer.h"
#include "game/flow/Track.h"
#include "game/vehicles/TrailerController.h"
#include "game/vehicles/TruckController.h"
#include "tests/support/HeadlessWorld.h"

/// A headless world at one physics step per frame (0.02 s), with a track spline built in code,
/// a Track over it and a truck made the way its template makes it: a root object with the
/// controller on a child. Events, input and single instances are clean for every test.
class VehicleTest : public ::testing::Test {
protected:
    static constexpr float DT = 0.02f;

    void SetUp() override;
    void TearDown() override;

    /// A spline through the given points (its own coordinates), on an object at the origin.
    engine::SplineContainer* MakeSpline(const std::vector<glm::vec3>& points, const std::vector<float>& rolls = {});
    /// Straight along +Z from the origin.
    engine::SplineContainer* MakeStraightSpline(float length) { return MakeSpline({{0, 0, 0}, {0, 0, length}}); }
    /// The level's track: finish at length - endPosition, station at length - stationPosition.
    Track* MakeTrack(engine::SplineContainer* spline, float endPosition, float stationPosition);
    /// A truck root with its controller on a child, set up as the game manager does (spline,
    /// tank, power, Setup) and run for one frame so it has started and sits on the spline.
    TruckController* MakeTruck(engine::SplineContainer* spline);
    /// A trailer root with its controller on a child, linked behind `inFront`.
    TrailerController* MakeTrailer(TruckController* truck, VehicleController* inFront);

    /// Holds or releases the screen from the next frame on.
    void Hold(bool held);
    void Step(int frames = 1) { m_world->Step(frames); }
    void Simulate(float seconds) { m_world->Simulate(seconds); }
    /// Steps until pred holds or `seconds` have passed; returns whether it held.
    template <class Pred>
    bool StepUntil(Pred pred, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / DT); ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    haul::test::HeadlessWorld& world() { return *m_world; }

    /// Registers every type the shipped templates use and reads content from the shipped assets.
    void UseShippedContent();

    /// Puts the truck into driving at a place and speed with a given fuel level.
    void Drive(TruckController* truck, float splinePos, float speed, float fuel);

private:
    std::unique_ptr<haul::test::HeadlessWorld> m_world;
};
