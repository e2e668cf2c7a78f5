#pragma once
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {

class Graphic;

/// One graphic as laid out this frame.
struct UIElement {
    Graphic* graphic = nullptr;
    UIPlacement placement;
    float alpha = 1.0f;         // product of the CanvasGroups above
    bool blocksRaycasts = true; // no CanvasGroup above turns raycasts off
};

/// Every active, enabled graphic of every active root canvas, in drawing order: root canvases
/// by sorting order, then depth-first through each tree in sibling order (a parent before its
/// children). Hit tests read it backwards (top-most first). Layout is computed top-down once.
class UIElementList {
public:
    static void Collect(std::vector<UIElement>& out);
};

} // namespace engine
