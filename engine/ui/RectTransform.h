#pragma once
#include <glm/vec2.hpp>

#include "engine/render/Rect.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

/// Where a UI element sits on screen, after its parents' layout and scale: the pixel position of
/// its pivot, the accumulated scale, and its own rectangle relative to the pivot (own units).
struct UIPlacement {
    glm::vec2 origin{0.0f};
    glm::vec2 scale{1.0f};
    Rect rect; // x, y relative to the pivot, as rect() reports
    /// Where its children are anchored when that is not all of `rect` (a SafeArea's content).
    Rect content;
    bool hasContent = false;

    /// The rectangle its children's anchors refer to (own units, relative to the pivot).
    const Rect& ContentRect() const { return hasContent ? content : rect; }

    /// The element's rectangle in screen pixels (bottom-left origin), scale applied.
    Rect ScreenRect() const;
    /// A point of the element's own space (relative to its pivot) in screen pixels.
    glm::vec2 ToScreen(const glm::vec2& local) const { return origin + local * scale; }
};

/// Layout of a UI element inside its parent's rectangle, attached next to the object's Transform.
/// The parent is the nearest ancestor with a RectTransform; a root canvas takes the whole screen
/// (divided by its scaler's factor). Anchors are fractions of the parent's rectangle (of its safe
/// part when the parent has a SafeArea, unless the child stretches over all of it); the
/// anchored position is the pivot's offset from the anchor point (interpolated between the
/// anchors by the pivot); the size is the anchors' span plus sizeDelta.
///
/// The object's Transform supplies only the hierarchy, the sibling order (later siblings draw on
/// top) and the scale (localScale x, y about the pivot); its position and rotation are not used
/// for UI. Units are canvas units: screen pixels divided by the canvas scale factor.
class RectTransform : public Component {
public:
    enum class Axis { HORIZONTAL = 0, VERTICAL = 1 };
    enum class Edge { LEFT = 0, RIGHT = 1, TOP = 2, BOTTOM = 3 };

    static void Reflect(TypeBuilder<RectTransform>& t);

    glm::vec2 anchorMin() const { return m_anchorMin; }
    glm::vec2 anchorMax() const { return m_anchorMax; }
    glm::vec2 anchoredPosition() const { return m_anchoredPosition; }
    glm::vec2 sizeDelta() const { return m_sizeDelta; }
    glm::vec2 pivot() const { return m_pivot; }
    void SetAnchorMin(const glm::vec2& v) { m_anchorMin = v; }
    void SetAnchorMax(const glm::vec2& v) { m_anchorMax = v; }
    void SetAnchoredPosition(const glm::vec2& v) { m_anchoredPosition = v; }
    void SetSizeDelta(const glm::vec2& v) { m_sizeDelta = v; }
    void SetPivot(const glm::vec2& v) { m_pivot = v; }

    /// Lower-left and upper-right corners relative to the anchor corners.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void SetOffsetMin(const glm::vec2& v);
    void SetOffsetMax(const glm::vec2& v);

    /// The element's rectangle in its own units, relative to its pivot (x = -pivot.x * width).
    Rect rect() const;
    /// Makes the size along one axis `size`, keeping the anchors and the pivot's place.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors both ends of one axis to a parent edge, `inset` in from it, with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    /// Scale about the pivot (the Transform's local scale).
    glm::vec2 localScale() const;
    void SetLocalScale(const glm::vec2& s);

    /// Nearest ancestor's RectTransform, or null for a root element.
    RectTransform* parentRect() const;
    /// Full placement on screen, computed from the root down (O(depth)).
    UIPlacement placement() const;
    /// Placement given the parent's placement (what a top-down walk uses).
    UIPlacement PlaceIn(const UIPlacement& parent) const;
    /// Screen rectangle in pixels (bottom-left origin).
    Rect GetScreenRect() const { return placement().ScreenRect(); }
    /// Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(glm::vec2 corners[4]) const;
    /// Whether a screen point (pixels) lies inside the element's scaled rectangle.
    bool ContainsScreenPoint(const glm::vec2& screenPoint) const;

private:
    /// Placement of a root element: a root canvas covers the screen; anything else stands at the
    /// screen's lower-left corner with its own size.
    UIPlacement RootPlacement() const;
    /// Adds the content rectangle of a SafeArea on this element.
    UIPlacement WithContent(UIPlacement p) const;

    glm::vec2 m_anchorMin{0.5f, 0.5f};
    glm::vec2 m_anchorMax{0.5f, 0.5f};
    glm::vec2 m_anchoredPosition{0.0f, 0.0f};
    glm::vec2 m_sizeDelta{100.0f, 100.0f};
    glm::vec2 m_pivot{0.5f, 0.5f};
};

/// The RectTransform of `go`, added when missing (UI components call this when created).
RectTransform* RequireRectTransform(GameObject* go);

} // namespace engine
