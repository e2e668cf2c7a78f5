/*
 * Gives drawable components their rectangle, canvas and final colour; the canvas is looked up on
 * each call, so reparenting needs no notification.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("m_color", &Graphic::m_color).Field("m_raycastTarget", &Graphic::m_raycastTarget);
}

void Graphic::Awake() { RequireRectTransform(gameObject()); }

RectTransform* Graphic::rectTransform() const { return RequireRectTransform(gameObject()); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

// Alphas multiply: colour 0.8, tint 0.5 and group 0.5 give 0.2.
Color Graphic::VertexColor(float groupAlpha) const {
    Color c = m_color * m_tint;
    c.a *= groupAlpha;
    return c;
}

} // namespace engine
