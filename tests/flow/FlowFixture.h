#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/HeadlessWorld.h"

class GameManager;
class TruckController;
namespace UI {
class Screen;
}

/// The real game, headless, from the shipped content (scenes may be replaced in memory per
/// test): types registered, every single instance and static event list reset, an empty
/// preferences store. Records the screen operations and gameplay events as "op path" and
/// "Event args" lines.
class FlowTest : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    /// Loads the main scene (the boot runs and the game manager loads the saved level) and runs
    /// one frame, in which the level registers.
    void Launch();
    void Step(int frames = 1);
    void Simulate(float seconds);
    /// Steps until `done` holds or `maxSeconds` of game time have passed; returns whether it held.
    template <class Pred>
    bool RunUntil(Pred done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / DT); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    /// Holds or releases the primary pointer (the truck reads it).
    void Hold(bool held);
    /// A press on the start screen's touch area.
    void Tap();

    GameManager* Gm();
    TruckController* TruckCtl();
    UI::Screen* TopScreen();
    template <class T>
    T* TopScreenAs() {
        return dynamic_cast<T*>(TopScreen());
    }
    int CountOf(const std::vector<std::string>& lines, const std::string& line) const;
    /// Empties the recorded screens and events.
    void ClearRecords();

    std::unique_ptr<haul::test::HeadlessWorld> m_world;
    std::vector<std::string> m_screens;
    std::vector<std::string> m_events;
};
