#pragma once

namespace engine {

/// Keeps the screen from dimming and locking while the player is busy without touching it
/// (holding to drive counts as no input to a phone's screen timeout). In a browser the page
/// holds a screen wake lock while this is on and the tab is shown; a desktop's window already
/// keeps the screen saver away, so there it only remembers the wish.
class ScreenWake {
public:
    /// Called every frame with the wish; the page hears only the changes.
    static void SetKeepAwake(bool on);
    static bool keepAwake() { return s_on; }

private:
    static inline bool s_on = false;
};

} // namespace engine
