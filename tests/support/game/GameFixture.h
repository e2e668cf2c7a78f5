#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/game/GameFixtureBase.h"

class GameManager;
class OverheadCam2;
class TruckController;

/// The real game, headless, from the shipped content (scenes may be replaced in memory per
/// test): every type registered, single instances and static event lists reset, an empty
/// preferences store, fixed 1/60 s frames.
class GameFixture : public haul::test::GameFixtureBase {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Loads the main scene and runs one frame, in which the saved level registers.
    void Launch();

    OverheadCam2* Cam();
};
