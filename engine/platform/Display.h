#pragma once

namespace engine {

/// Size of the drawable area in pixels (the window's back buffer, or the configured size in
/// headless runs). Origin of screen coordinates is the bottom-left corner. Not a page of the
/// game's interface: that is UI::Screen (game/ui/Screen.h).
class Display {
public:
    static int width() { return s_width; }
    static int height() { return s_height; }
    /// Set by the window on open and resize, and by headless runners from the options.
    static void SetSize(int w, int h) {
        s_width = w > 0 ? w : 1;
        s_height = h > 0 ? h : 1;
    }

private:
    static inline int s_width = 540;
    static inline int s_height = 960;
};

} // namespace engine
