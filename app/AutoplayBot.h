#pragma once
#include <string>

#include <glm/vec2.hpp>

class TruckController;
namespace engine {
class GameObject;
}
namespace UI {
class Screen;
}

/// Plays the real game through its input: buys upgrades on the start screen and presses it,
/// holds the screen to drive, releases where coasting is wiser, and answers the end-of-level
/// screens. Runs before every frame, feeding engine::Input on its own channel.
class AutoplayBot {
public:
    void BeforeFrame();

    /// Level-ground coasting distance from speed v under the truck's friction
    /// (max(friction * v, minFriction) of deceleration).
    static float CoastDistance(float v, float friction, float minFriction);
    /// The driving decision for one frame.
    static bool ShouldHold(float distanceToFinish, float speed, float gradient, float friction, float minFriction);

    /// Where a press reaches the screen's touch area (nothing drawn above it), in pixels.
    static bool FindTouchPoint(const UI::Screen* screen, glm::vec2& out);
    /// The centre of the screen's button whose click calls `method`, when a press there reaches it.
    static bool FindButtonPoint(const UI::Screen* screen, const std::string& method, glm::vec2& out);
    /// The same among the buttons at or below `root` (a pop-up's object, say).
    static bool FindButtonPoint(const engine::GameObject* root, const std::string& method, glm::vec2& out);

private:
    /// On the start screen: presses the upgrade card of the cheapest fuel or power upgrade the
    /// bank can pay for, as a player spends coins before a drive (offline earnings are no use
    /// to a bot that never leaves). False when there is nothing to buy.
    bool BuyUpgrade(const UI::Screen* screen, float shown);
    /// Presses the screen's touch area (empty method) or button once it has been up `delay`
    /// seconds, again when a press did not take.
    void Answer(const UI::Screen* screen, float shown, float delay, const std::string& method);
    void PressAt(glm::vec2 pixels);
    void Hold(bool held);
    static bool TopHitBelongsTo(glm::vec2 pixels, const engine::GameObject* target);

    const void* m_topScreen = nullptr; // identity only: which screen was on top last frame
    float m_topSince = 0.0f;
    float m_pressedAt = -1.0f; // game time of the last press on this screen, -1 for none
    bool m_warned = false;
    bool m_pressing = false;
};
