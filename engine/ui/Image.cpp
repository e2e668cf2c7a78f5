/*
 * Converts an image's stored settings into a single UIGeometry::AddShape call, in screen pixels.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/UIMesh.h"

namespace engine {

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Base<Graphic>()
        .Field("m_type", &Image::m_type)
        .Field("m_fillMethod", &Image::m_fillMethod)
        .Field("m_fillOrigin", &Image::m_fillOrigin)
        .Field("m_fillAmount", &Image::m_fillAmount)
        .Field("m_fillClockwise", &Image::m_fillClockwise)
        .Field("m_shape", &Image::m_shape)
        .Field("m_cornerRadius", &Image::m_cornerRadius)
        .Field("m_ringThickness", &Image::m_ringThickness);
}

// NaN is tested first because std::clamp would let it through.
void Image::SetFillAmount(float a) { m_fillAmount = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f); }

void Image::PopulateMesh(UIMesh& mesh, const UIPlacement& placement, float alpha) const {
    UIGeometry::Fill fill;
    fill.enabled = m_type == Type::FILLED;
    fill.method = m_fillMethod;
    fill.origin = m_fillOrigin;
    // The field is also reflected, so its value may not have come through SetFillAmount.
    fill.amount = std::isnan(m_fillAmount) ? 0.0f : m_fillAmount;
    fill.clockwise = m_fillClockwise;
    // The smaller axis scale keeps corners round under uneven scaling: radius 10 at scale (2, 3)
    // becomes 20 pixels. The ring thickness is a fraction and needs no scaling.
    float pixelsPerUnit = std::min(std::fabs(placement.scale.x), std::fabs(placement.scale.y));
    UIGeometry::AddShape(mesh, placement.ScreenRect(), m_shape, fill, VertexColor(alpha),
                         m_cornerRadius * pixelsPerUnit, m_ringThickness);
}

} // namespace engine
