#include "engine/ui/SafeArea.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/platform/Display.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void SafeArea::Reflect(TypeBuilder<SafeArea>& t) { t.Field("m_maxAspect", &SafeArea::m_maxAspect); }

Rect SafeArea::ContentRect(const UIPlacement& own) const {
    const Rect& r = own.rect;
    if (!(std::fabs(own.scale.x) > 0.0f) || !(std::fabs(own.scale.y) > 0.0f)) return r;
    // The safe area in the element's own units (a mirrored element swaps the ends).
    const Rect safe = Display::safeArea();
    glm::vec2 a = (safe.position() - own.origin) / own.scale;
    glm::vec2 b = (safe.position() + safe.size() - own.origin) / own.scale;
    float x0 = std::max(r.xMin(), std::fmin(a.x, b.x)), x1 = std::min(r.xMax(), std::fmax(a.x, b.x));
    float y0 = std::max(r.yMin(), std::fmin(a.y, b.y)), y1 = std::min(r.yMax(), std::fmax(a.y, b.y));
    if (x1 <= x0 || y1 <= y0) return r; // the element lies outside the safe area: nothing better to offer
    // The column's shape is measured on screen, where the scale of each axis applies.
    const float screenW = (x1 - x0) * std::fabs(own.scale.x), screenH = (y1 - y0) * std::fabs(own.scale.y);
    if (m_maxAspect > 0.0f && screenW > screenH * m_maxAspect) {
        const float w = screenH * m_maxAspect / std::fabs(own.scale.x);
        const float mid = (x0 + x1) * 0.5f;
        x0 = mid - w * 0.5f;
        x1 = mid + w * 0.5f;
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace engine
