#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/game/GameFixtureBase.h"

class GameManager;
class TruckController;
namespace UI {
class Screen;
}

/// The real game, headless, from the shipped content (scenes may be replaced in memory per
/// test): types registered, every single instance and static event list reset, an empty
/// preferences store. Records the screen operations and gameplay events as "op path" and
/// "Event args" lines.
class FlowTest : public haul::test::GameFixtureBase {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Loads the main scene (the boot runs and the game manager loads the saved level) and runs
    /// one frame, in which the level registers.
    void Launch();

    UI::Screen* TopScreen();
    template <class T>
    T* TopScreenAs() {
        return dynamic_cast<T*>(TopScreen());
    }
    int CountOf(const std::vector<std::string>& lines, const std::string& line) const;
    /// Empties the recorded screens and events.
    void ClearRecords();

    std::vector<std::string> m_screens;
    std::vector<std::string> m_events;
};
