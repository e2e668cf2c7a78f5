#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Rect.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class TypeBuilder;
class CanvasScaler;

/// The root of a UI tree, drawn over the 3D view (screen-space overlay). A root canvas covers
/// the whole screen; its size in canvas units is the screen size divided by its CanvasScaler's
/// factor. A canvas below another canvas is laid out and drawn as part of its root's tree.
/// Root canvases draw in order of sortingOrder (higher on top), ties in the order they were
/// enabled; inside a canvas, later siblings draw on top of earlier ones.
class Canvas : public Component {
public:
    static void Reflect(TypeBuilder<Canvas>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

    /// True when no ancestor has a Canvas.
    bool isRootCanvas() const;
    /// The top-most canvas among this one and its ancestors.
    Canvas* rootCanvas() const;
    /// Screen pixels per canvas unit (the root's scaler factor, 1 without a scaler).
    float scaleFactor() const;
    /// The canvas's size in canvas units (screen size / scale factor for a root canvas).
    glm::vec2 size() const;
    /// The screen area in pixels (x, y, width, height).
    Rect pixelRect() const;

    /// Root canvases that are active and enabled, in drawing order (bottom first).
    static std::vector<Canvas*> ActiveRootCanvases();

private:
    int m_sortingOrder = 0;
};

} // namespace engine
