/*
 * Draws the fuel level by scaling one part of the bar, and does nothing when that part is absent.
 */
#include "game/ui/FuelBar.h"

#include "engine/assets/FieldCodec.h"
#include "engine/scene/Transform.h"

void FuelBar::Reflect(engine::TypeBuilder<FuelBar>& t) { t.Field("m_inner", &FuelBar::m_inner); }

void FuelBar::Show(float fullness) {
    engine::RectTransform* inner = m_inner.Get();
    if (!inner) return;
    glm::vec3 scale = inner->transform()->localScale();
    // Not clamped here: 0.5 draws half the width.
    scale.x = fullness;
    inner->transform()->SetLocalScale(scale);
}
