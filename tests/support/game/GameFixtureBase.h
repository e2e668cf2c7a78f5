#pragma once
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "tests/support/HeadlessWorld.h"

class GameManager;
class TruckController;

namespace haul::test {

/// Frame stepping shared by the fixtures that boot the real game: frames of 1/60 s (each tick
/// fixes the pointer input first). Derived fixtures create m_world in their SetUp.
class GameFixtureBase : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    void Step(int frames = 1) { m_world->Step(frames); }
    void Simulate(float seconds) { Step(static_cast<int>(std::lround(seconds / DT))); }
    /// Steps until `done` holds or `maxSeconds` of game time have passed; returns whether it held.
    template <class Pred>
    bool RunUntil(Pred done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / DT); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    /// A fresh headless world over the shipped content: physics steps of 0.02 s with the default
    /// settings, the game's statics reset, an empty preferences store.
    void StartGameWorld();
    /// Drops the world and what the game left behind in statics, physics, content and preferences.
    void EndGameWorld();

    /// Holds or releases the primary pointer (through the scripted channel, as a finger would).
    static void Hold(bool held);
    /// A press on the start screen's touch area.
    static void Tap();
    static GameManager* Gm();
    static TruckController* TruckCtl();
    /// Launches the shipped game (main scene, then the saved level `levelIndex`) and runs one frame.
    void LaunchGame(int levelIndex);
    /// Presses the start screen and lets it hand over to the gameplay screen.
    void TapStart();

    std::unique_ptr<HeadlessWorld> m_world;
};

} // namespace haul::test
