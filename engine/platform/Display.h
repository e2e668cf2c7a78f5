#pragma once
#include "engine/render/Rect.h"

namespace engine {

/// Size of the drawable area in pixels (the window's back buffer, or the configured size in
/// headless runs). Origin of screen coordinates is the bottom-left corner. Not a page of the
/// game's interface: that is UI::Screen (game/ui/Screen.h).
///
/// The safe area is the part of it that no notch, rounded corner or system bar covers: the
/// screen less an inset along each edge. Insets are kept as shares of the screen's width
/// (left, right) and height (top, bottom), so they stay right when the size is set after
/// them; a desktop window has none unless a test or the command line gives some.
class Display {
public:
    static int width() { return s_width; }
    static int height() { return s_height; }
    /// Set by the window on open and resize, and by headless runners from the options.
    static void SetSize(int w, int h) {
        s_width = w > 0 ? w : 1;
        s_height = h > 0 ? h : 1;
    }

    /// Where the host can draw at fewer pixels than the screen has and stretch the picture (a
    /// browser's canvas): the screen's own pixels per point; 0 where it cannot (then density is
    /// always 1).
    static float pixelsPerPoint() { return s_pixelsPerPoint; }
    /// The share of the screen's own pixel density the drawable has (1: every pixel).
    static float density() { return s_density; }
    /// The drawable's width at density 1.
    static int fullWidth() { return s_fullWidth > 0 ? s_fullWidth : s_width; }
    /// Set by a window that can lower its density, with every size change.
    static void SetDensity(float pixelsPerPoint, float density, int fullWidth);
    /// Density 1 on a screen that cannot change it (what a run starts with).
    static void ResetDensity();

    /// Insets as shares of the screen (each clamped to 0..0.45; NaN counts as 0).
    static void SetSafeAreaInsets(float left, float top, float right, float bottom);
    /// Insets in pixels of the current size (the command line's and the page's unit).
    static void SetSafeAreaInsetsPixels(float left, float top, float right, float bottom);
    /// The safe area in pixels (bottom-left origin); the whole screen without insets.
    static Rect safeArea();
    /// No insets (what a run starts with).
    static void ResetSafeArea();

private:
    static inline int s_width = 540;
    static inline int s_height = 960;
    static inline float s_pixelsPerPoint = 0.0f;
    static inline float s_density = 1.0f;
    static inline int s_fullWidth = 0;
    static inline float s_left = 0.0f;
    static inline float s_top = 0.0f;
    static inline float s_right = 0.0f;
    static inline float s_bottom = 0.0f;
};

} // namespace engine
