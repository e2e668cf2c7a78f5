#pragma once

namespace engine {

/// Registers the UI and UI-animation component types, their enums and structs for content
/// (RectTransform, Canvas, CanvasScaler, CanvasGroup, Image, Text, RaycastArea, Selectable,
/// Button, UIAnimator, Animator). Call once at start-up, before content loads.
void RegisterUITypes();

} // namespace engine
