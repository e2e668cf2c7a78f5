#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

/// A solid-colour image: a rectangle (optionally with rounded corners), an ellipse or a ring,
/// drawn whole (SIMPLE) or in part (FILLED: horizontal, vertical or radial by fillAmount).
class Image : public Graphic {
public:
    enum class Type { SIMPLE = 0, FILLED = 3 };
    using FillMethod = UIGeometry::FillMethod;
    using Shape = UIGeometry::Shape;

    static void Reflect(TypeBuilder<Image>& t);

    Type type() const { return m_type; }
    void SetType(Type t) { m_type = t; }
    FillMethod fillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod m) { m_fillMethod = m; }
    /// See UIGeometry::Fill for the meaning per method.
    int fillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int o) { m_fillOrigin = o; }
    /// 0..1 (values outside are clamped when drawn and when set).
    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float a);
    bool fillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool c) { m_fillClockwise = c; }
    Shape shape() const { return m_shape; }
    void SetShape(Shape s) { m_shape = s; }
    float cornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(float r) { m_cornerRadius = r; }
    float ringThickness() const { return m_ringThickness; }
    void SetRingThickness(float t) { m_ringThickness = t; }

    void PopulateMesh(UIMesh& mesh, const UIPlacement& placement, float alpha) const override;

private:
    Type m_type = Type::SIMPLE;
    FillMethod m_fillMethod = FillMethod::RADIAL_360;
    int m_fillOrigin = 0;
    float m_fillAmount = 1.0f;
    bool m_fillClockwise = true;
    Shape m_shape = Shape::RECTANGLE;
    float m_cornerRadius = 0.0f;   // canvas units
    float m_ringThickness = 0.25f; // fraction of the outer radius
};

} // namespace engine
