#pragma once
#include <functional>

#include "app/AppOptions.h"

/// The windowed frame loop: opens the window (opts.width x opts.height, opts.vsync), installs
/// the OpenGL render system as a Runtime subsystem, and runs frames until something ends it.
///
/// Each frame, in this order:
///   1. window events (quit, focus and pause, resize, mouse / touch / Space into engine::Input),
///      then hooks.poll() (paused or not: what must be able to end the run at any time, such as
///      a signal, asks Application::Quit() here);
///      while the application is paused (window minimised, hidden or unfocused) no frames run,
///      as on a phone, and nothing below is called;
///   2. hooks.frameDone(): false ends the loop (the headless loop's "after frame" check: frame
///      and time limits, level counts, signals); called before every frame, the first included;
///   3. hooks.beforeFrame(): feed scripted or bot input here;
///   4. Runtime::Tick(dt), dt the measured wall time of the last frame, clamped to 0..0.1 s, or
///      opts.windowFixedDt when that is set (1/60 s for the first frame); the tick fixes the
///      frame's input first (and runs the Runtime's input hook: recording, replay), and draws;
///   5. on frame opts.screenshotFrame (counted from 1) with opts.screenshotFile set: the frame
///      is written as PNG; the loop then ends unless opts.frames or opts.seconds asks for more;
///      F12 writes "<data dir>/screenshots/haul-<date>-<time>.png";
///   6. the frame is presented at the start of the next frame's drawing (inside the next
///      tick, after its simulation; the last one when the loop ends), so the GL fills it while
///      the simulation runs; with vsync the display paces frames, without it
///      Application::targetFrameRate() does (when positive).
/// The loop also ends when Application::quitRequested() is set (window closed). The caller
/// runs the quit sequence afterwards; the window is closed on return.
///
/// Returns 0 after a normal end, 1 when the requested screenshot could not be written, and
/// WINDOW_UNAVAILABLE when no window or GL 3.3 context could be made (nothing ran; the caller
/// may fall back to the headless loop).
struct WindowLoopHooks {
    std::function<bool()> frameDone;
    std::function<void()> beforeFrame;
    std::function<void()> poll;
};

constexpr int WINDOW_UNAVAILABLE = 3;

int RunWindowed(const AppOptions& opts, const WindowLoopHooks& hooks);
/// Same, with only the end check.
int RunWindowed(const AppOptions& opts, const std::function<bool()>& frameDone);

/// True when a windowed run is possible: not --headless, a display is named and SDL's video
/// starts.
bool WindowedRunPossible(const AppOptions& opts);
