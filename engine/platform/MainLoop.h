#pragma once
#include <functional>

namespace engine {

/// Runs `frame` until it returns false. On the desktop a plain loop that returns when it ends.
/// In a browser each call is one animation frame of the page (the browser paces the frames and
/// stops them while the tab is hidden), and this call never returns: the page keeps running the
/// frames after the caller's code is left behind, so everything `frame` uses must live on the
/// heap, not in the caller's stack frame.
void RunMainLoop(std::function<bool()> frame);

/// True where the host paces frames itself (a browser), so a loop must never sleep or block.
bool MainLoopPacedByHost();

/// Shows the scale and quality the 3D scene is drawn at, and the drawable's pixels per point,
/// to the host: in a browser the page reads them as haul.renderScale, haul.renderQuality
/// ('high', 'low') and haul.pixelsPerPoint (its ?fps counter shows them); nothing on the desktop.
void ReportRenderLevelToHost(float scale, bool lowQuality, float pixelsPerPoint);

} // namespace engine
