/*
 * Resolves anchors, pivot, offsets and sizes into a pixel origin, a scale and a pivot-relative
 * rectangle. placement() climbs through parentRect() to a root, RootPlacement() starts the chain
 * there, and PlaceIn() adds one level at a time on the way back. WithContent() ends both steps,
 * since the next level down may anchor to the safe part instead of the whole rectangle. No result
 * is stored, so a query such as rect() repeats the climb, while a top-down walk can call PlaceIn()
 * with the placement it already holds.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/platform/Display.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SafeArea.h"

namespace engine {

// With origin x 100, scale x -2 and a rect from -10 to 10, the ends map to 120 and 80, giving x 80
// and width 40.
Rect UIPlacement::ScreenRect() const {
    glm::vec2 a = ToScreen({rect.x, rect.y});
    glm::vec2 b = ToScreen({rect.xMax(), rect.yMax()});
    // A negative scale mirrors the element; the screen rectangle stays well-formed.
    return Rect(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("m_anchorMin", &RectTransform::m_anchorMin)
        .Field("m_anchorMax", &RectTransform::m_anchorMax)
        .Field("m_anchoredPosition", &RectTransform::m_anchoredPosition)
        .Field("m_sizeDelta", &RectTransform::m_sizeDelta)
        .Field("m_pivot", &RectTransform::m_pivot);
}

// The pivot splits sizeDelta around the position: position 10, sizeDelta 100 and pivot 0.5 give
// offsets -40 and 60.
glm::vec2 RectTransform::offsetMin() const { return m_anchoredPosition - m_sizeDelta * m_pivot; }
glm::vec2 RectTransform::offsetMax() const { return m_anchoredPosition + m_sizeDelta * (glm::vec2(1.0f) - m_pivot); }

// Leaves offsetMax() where it was: the position gains exactly what the smaller sizeDelta takes
// from the upper corner. From offsets -40 and 60 with pivot 0.5, setting -20 gives sizeDelta 80
// and position 20, so the upper offset is still 60.
void RectTransform::SetOffsetMin(const glm::vec2& v) {
    glm::vec2 offset = v - offsetMin();
    m_sizeDelta -= offset;
    m_anchoredPosition += offset * (glm::vec2(1.0f) - m_pivot);
}

void RectTransform::SetOffsetMax(const glm::vec2& v) {
    glm::vec2 offset = v - offsetMax();
    m_sizeDelta += offset;
    m_anchoredPosition += offset * m_pivot;
}

// Ancestors without a RectTransform are skipped, so their scale does not enter the layout either.
RectTransform* RectTransform::parentRect() const {
    if (!gameObject()) return nullptr;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) return rt;
    return nullptr;
}

Rect RectTransform::rect() const { return placement().rect; }

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    RectTransform* parent = parentRect();
    glm::vec2 parentSize = parent ? parent->rect().size() : glm::vec2(0.0f);
    if (!parent && gameObject() && GetComponent<Canvas>()) return; // a root canvas is sized by the screen
    // The anchors already supply their share of the parent's size: for size 150 in a parent 400
    // wide with anchors 0.25 and 0.75, sizeDelta becomes 150 - 200 = -50.
    m_sizeDelta[i] = size - parentSize[i] * (m_anchorMax[i] - m_anchorMin[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::TOP || edge == Edge::BOTTOM) ? 1 : 0;
    bool end = edge == Edge::TOP || edge == Edge::RIGHT;
    float anchor = end ? 1.0f : 0.0f;
    m_anchorMin[axis] = anchor;
    m_anchorMax[axis] = anchor;
    m_sizeDelta[axis] = size;
    // With both anchors on one edge their span is zero, so only the pivot's distance from that
    // edge is left. RIGHT with inset 10, size 100 and pivot 0.5 gives -10 - 50 = -60.
    m_anchoredPosition[axis] = end ? -inset - size * (1.0f - m_pivot[axis]) : inset + size * m_pivot[axis];
}

glm::vec2 RectTransform::localScale() const {
    glm::vec3 s = transform()->localScale();
    return {s.x, s.y};
}

void RectTransform::SetLocalScale(const glm::vec2& s) {
    glm::vec3 cur = transform()->localScale();
    transform()->SetLocalScale({s.x, s.y, cur.z});
}

UIPlacement RectTransform::RootPlacement() const {
    UIPlacement p;
    glm::vec2 scale = localScale();
    if (auto* canvas = GetComponent<Canvas>()) {
        // A root canvas covers the screen whatever its own fields say.
        glm::vec2 screen(static_cast<float>(Display::width()), static_cast<float>(Display::height()));
        float factor = canvas->scaleFactor();
        // Dividing by the factor here and scaling by it in p.scale cancel out: a 1920 pixel screen
        // at factor 2 is 960 units wide.
        glm::vec2 size = screen / factor;
        p.scale = glm::vec2(factor) * scale;
        p.origin = screen * m_pivot;
        p.rect = Rect(-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y);
        return WithContent(p);
    }
    // Without a parent rectangle the anchors have nothing to refer to and are ignored; the
    // position counts from the screen's lower-left corner.
    p.scale = scale;
    p.origin = m_anchoredPosition;
    p.rect = Rect(-m_pivot.x * m_sizeDelta.x, -m_pivot.y * m_sizeDelta.y, m_sizeDelta.x, m_sizeDelta.y);
    return WithContent(p);
}

// Must come after origin, scale and rect are set, because SafeArea::ContentRect() reads all three.
UIPlacement RectTransform::WithContent(UIPlacement p) const {
    if (const auto* safe = GetComponent<SafeArea>(); safe && safe->enabled()) {
        p.content = safe->ContentRect(p);
        p.hasContent = true;
    }
    return p;
}

UIPlacement RectTransform::PlaceIn(const UIPlacement& parent) const {
    // A backdrop (stretched over all of its parent) covers the whole parent, safe or not.
    const bool backdrop = m_anchorMin == glm::vec2(0.0f) && m_anchorMax == glm::vec2(1.0f);
    const Rect& pr = backdrop ? parent.rect : parent.ContentRect();
    glm::vec2 pMin(pr.x, pr.y);
    glm::vec2 pSize(pr.width, pr.height);
    glm::vec2 aMin = pMin + m_anchorMin * pSize;
    glm::vec2 aMax = pMin + m_anchorMax * pSize;
    glm::vec2 size = (aMax - aMin) + m_sizeDelta;
    // For a parent spanning -200 to 200, anchors 0.25 and 0.75, sizeDelta -50, position 10 and
    // pivot 0.5, the anchors land at -100 and 100, the size is 150 and the pivot sits at 10.
    glm::vec2 pivotInParent = aMin + (aMax - aMin) * m_pivot + m_anchoredPosition;
    UIPlacement p;
    p.origin = parent.ToScreen(pivotInParent);
    p.scale = parent.scale * localScale();
    p.rect = Rect(-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y);
    return WithContent(p);
}

UIPlacement RectTransform::placement() const {
    // A root canvas ignores any UI parents it might have; nested canvases are laid out normally.
    if (auto* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return RootPlacement();
    RectTransform* parent = parentRect();
    if (!parent) return RootPlacement();
    return PlaceIn(parent->placement());
}

// The order follows the element's own axes, so under a negative scale corners[0] is not the
// lower-left one on screen.
void RectTransform::GetWorldCorners(glm::vec2 corners[4]) const {
    UIPlacement p = placement();
    const Rect& r = p.rect;
    corners[0] = p.ToScreen({r.xMin(), r.yMin()});
    corners[1] = p.ToScreen({r.xMin(), r.yMax()});
    corners[2] = p.ToScreen({r.xMax(), r.yMax()});
    corners[3] = p.ToScreen({r.xMax(), r.yMin()});
}

// Borders count as inside, so a point on an edge shared by two elements is in both.
bool RectTransform::ContainsScreenPoint(const glm::vec2& screenPoint) const {
    Rect r = GetScreenRect();
    return screenPoint.x >= r.xMin() && screenPoint.x <= r.xMax() && screenPoint.y >= r.yMin() &&
           screenPoint.y <= r.yMax();
}

// An existing component is reused, so repeated calls do not add another; a null object gives null.
RectTransform* RequireRectTransform(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

} // namespace engine
