#pragma once

class TruckController;

/// Plays the real game through its input: presses the start screen, holds the screen to drive,
/// releases where coasting is wiser, and answers the end-of-level screens. Runs before every
/// frame, feeding engine::Input on its own channel.
class AutoplayBot {
public:
    void BeforeFrame();

    /// Level-ground coasting distance from speed v under the truck's friction
    /// (max(friction * v, minFriction) of deceleration).
    static float CoastDistance(float v, float friction, float minFriction);
    /// The driving decision for one frame.
    static bool ShouldHold(float distanceToFinish, float speed, float gradient, float friction, float minFriction);

private:
    void Press();
    void Hold(bool held);

    const void* m_topScreen = nullptr;  // identity only: which screen was on top last frame
    float m_topSince = 0.0f;
    bool m_pressing = false;
    bool m_answered = false;
};
