#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"

namespace engine {

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.Field("m_uiScaleMode", &CanvasScaler::m_uiScaleMode)
        .Field("m_referenceResolution", &CanvasScaler::m_referenceResolution)
        .Field("m_screenMatchMode", &CanvasScaler::m_screenMatchMode)
        .Field("m_matchWidthOrHeight", &CanvasScaler::m_matchWidthOrHeight)
        .Field("m_scaleFactor", &CanvasScaler::m_scaleFactor);
}

float CanvasScaler::ScaleFactorFor(const glm::vec2& screenSize) const {
    constexpr float MIN_FACTOR = 1e-4f;
    if (m_uiScaleMode == ScaleMode::CONSTANT_PIXEL_SIZE) return std::max(MIN_FACTOR, m_scaleFactor);
    // A degenerate reference resolution would divide by zero; treat it as the screen itself.
    glm::vec2 ref = m_referenceResolution;
    if (!(ref.x > 0.0f) || !(ref.y > 0.0f) || !(screenSize.x > 0.0f) || !(screenSize.y > 0.0f)) return 1.0f;
    float byWidth = screenSize.x / ref.x;
    float byHeight = screenSize.y / ref.y;
    float factor = 1.0f;
    switch (m_screenMatchMode) {
    case ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT: {
        // Blending in log space makes match 0.5 the geometric mean, so doubling one side
        // and halving the other leaves the factor unchanged.
        float m = std::clamp(m_matchWidthOrHeight, 0.0f, 1.0f);
        factor = std::exp2(std::log2(byWidth) * (1.0f - m) + std::log2(byHeight) * m);
        break;
    }
    case ScreenMatchMode::EXPAND: factor = std::min(byWidth, byHeight); break;
    case ScreenMatchMode::SHRINK: factor = std::max(byWidth, byHeight); break;
    }
    return std::max(MIN_FACTOR, factor);
}

} // namespace engine
