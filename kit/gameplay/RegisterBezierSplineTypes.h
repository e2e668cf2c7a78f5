#pragma once

namespace VTGameplay {

/// Registers the kit's Bezier spline and pattern movement components ("Spline",
/// "SplineDrawer", "SplinePlacer", "PatternMovement", "Pattern", "PatternDrawer") and their
/// enums with the content type registry. Called once by the kit's start-up registration.
void RegisterBezierSplineTypes();

} // namespace VTGameplay
