#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/HeadlessWorld.h"

class GameManager;
class OverheadCam2;
class TruckController;

/// The real game, headless, from the shipped content (scenes may be replaced in memory per
/// test): every type registered, single instances and static event lists reset, an empty
/// preferences store, fixed 1/60 s frames.
class GameFixture : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    /// Loads the main scene and runs one frame, in which the saved level registers.
    void Launch();
    void Step(int frames = 1);
    void Simulate(float seconds) { Step(static_cast<int>(seconds / DT + 0.5f)); }
    template <class Pred>
    bool RunUntil(Pred done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / DT); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    /// Holds or releases the primary pointer.
    void Hold(bool held);
    /// A press on the start screen.
    void Tap();

    GameManager* Gm();
    TruckController* Truck();
    OverheadCam2* Cam();

    std::unique_ptr<haul::test::HeadlessWorld> m_world;
};
