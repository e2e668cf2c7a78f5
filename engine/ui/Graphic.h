#pragma once
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

template <class T>
class TypeBuilder;
class Canvas;
struct UIMesh;

/// Base of everything drawn on a canvas (images, texts, invisible hit areas). A graphic fills
/// its RectTransform's rectangle; with raycastTarget it also catches pointer presses there.
/// The drawn colour is color × tint (the tint is set by selectables to show their state) with
/// alpha multiplied by the CanvasGroups above.
class Graphic : public Component {
public:
    static void Reflect(TypeBuilder<Graphic>& t);

    void Awake() override;

    Color color() const { return m_color; }
    void SetColor(const Color& c) { m_color = c; }
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool v) { m_raycastTarget = v; }
    /// Colour multiplier for state display (pressed, disabled); white by default.
    Color tint() const { return m_tint; }
    void SetTint(const Color& c) { m_tint = c; }

    RectTransform* rectTransform() const;
    /// The nearest canvas above (or on) this object, or null when outside any canvas.
    Canvas* canvas() const;

    /// Appends this graphic's triangles for the given placement; `alpha` is the CanvasGroup
    /// factor. Called once per drawn frame (and by tests, headless).
    virtual void PopulateMesh(UIMesh& mesh, const UIPlacement& placement, float alpha) const = 0;
    /// Whether a screen point inside the rectangle counts as a hit (the whole rectangle here).
    virtual bool IsRaycastLocationValid(const glm::vec2& /*screenPoint*/, const UIPlacement& /*placement*/) const {
        return true;
    }
    /// False for graphics that only catch presses and draw nothing.
    virtual bool drawsAnything() const { return true; }

protected:
    /// The colour to put on vertices: color × tint, alpha × group alpha.
    Color VertexColor(float groupAlpha) const;

    Color m_color = Color::white();
    bool m_raycastTarget = true;
    Color m_tint = Color::white();
};

} // namespace engine
