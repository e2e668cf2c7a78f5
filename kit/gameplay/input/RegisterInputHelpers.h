#pragma once

namespace VTGameplay {

/// Registers the kit's input helpers for content (TouchArea, SwipeDetector, InfinityControls).
void RegisterInputHelpers();

} // namespace VTGameplay
