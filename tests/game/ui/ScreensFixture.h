#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "tests/support/game/GameFixtureBase.h"

class GameManager;
class TruckController;
namespace UI {
class Screen;
}
namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

/// Lookups inside screens for tests.
struct ScreensTestAccess {
    /// The first object named `name` below the screen's root (depth first), or null.
    static engine::GameObject* Find(const UI::Screen* screen, const std::string& name);
    /// The first object named `name` at or below `root` (depth first), or null.
    static engine::GameObject* FindDeep(engine::GameObject* root, const std::string& name);
};

/// The real game, headless, with physics, from the shipped content (documents may be replaced in memory
/// before Launch), with the UI event system routing the pointer as in the app: types
/// registered, every single instance and static event list reset, an empty preferences store,
/// a 540 x 960 screen. Records gameplay events as "Name" or "Name args" lines.
class ScreensTest : public haul::test::GameFixtureBase {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Loads the main scene and runs one frame, in which the level registers.
    void Launch();
    /// A press of one frame and its release the next, at a screen point (pixels, bottom-left).
    void TapAt(glm::vec2 pixels);
    /// The centre of a UI element on screen (pixels, bottom-left).
    static glm::vec2 CentreOf(const engine::RectTransform* rt);
    static engine::GameObject* FindDeep(engine::GameObject* root, const std::string& name) {
        return ScreensTestAccess::FindDeep(root, name);
    }

    /// Tank and pay tables for the level in play: every level's coin value is `coinValue`, a
    /// failure pays `lossShare` of it. Call before Launch.
    void UseEconomy(float coinValue, float lossShare);
    /// Launches, presses start and waits until the gameplay screen is on top and has run a frame.
    void StartDriving();
    /// Puts the truck at `share` of the way to the finish (it keeps its state).
    void PlaceTruckAt(float share);

    UI::Screen* TopScreen();
    template <class T>
    T* TopScreenAs() {
        return dynamic_cast<T*>(TopScreen());
    }
    int CountOf(const std::string& event) const;

    std::unique_ptr<engine::EventSystem> m_events;
    std::vector<std::string> m_eventLog;
};
