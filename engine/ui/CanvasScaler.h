#pragma once
#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

/// How a root canvas maps its units to screen pixels. With SCALE_WITH_SCREEN_SIZE the canvas is
/// laid out for the reference resolution and scaled to the screen: by width (match 0), by height
/// (match 1) or a logarithmic blend between them; EXPAND and SHRINK pick the smaller or larger of
/// the two factors instead, so the whole reference area stays visible (or the screen stays full).
class CanvasScaler : public Component {
public:
    enum class ScaleMode { CONSTANT_PIXEL_SIZE = 0, SCALE_WITH_SCREEN_SIZE = 1 };
    enum class ScreenMatchMode { MATCH_WIDTH_OR_HEIGHT = 0, EXPAND = 1, SHRINK = 2 };

    static void Reflect(TypeBuilder<CanvasScaler>& t);

    ScaleMode uiScaleMode() const { return m_uiScaleMode; }
    void SetUiScaleMode(ScaleMode m) { m_uiScaleMode = m; }
    glm::vec2 referenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(const glm::vec2& r) { m_referenceResolution = r; }
    ScreenMatchMode screenMatchMode() const { return m_screenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode m) { m_screenMatchMode = m; }
    float matchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float m) { m_matchWidthOrHeight = m; }
    /// The factor used in CONSTANT_PIXEL_SIZE mode.
    float scaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float f) { m_scaleFactor = f; }

    /// Screen pixels per canvas unit for a screen of the given size (always > 0).
    float ScaleFactorFor(const glm::vec2& screenSize) const;

private:
    ScaleMode m_uiScaleMode = ScaleMode::SCALE_WITH_SCREEN_SIZE;
    glm::vec2 m_referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode m_screenMatchMode = ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT;
    float m_matchWidthOrHeight = 0.0f;
    float m_scaleFactor = 1.0f;
};

} // namespace engine
