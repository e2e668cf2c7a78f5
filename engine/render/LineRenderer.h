#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Renderer.h"

namespace engine {

template <class T>
class TypeBuilder;

/// Draws a polyline as a flat ribbon that turns to face the camera, unlit, coloured from
/// m_startColor to m_endColor along its length and tinted by the material colour (if any).
/// Width at a point: m_widthMultiplier times m_widthCurve at the point's share (0..1) of the
/// line's length, or, without a curve, m_startWidth blended to m_endWidth.
class LineRenderer : public Renderer {
public:
    /// Points in world space when m_useWorldSpace, else in the object's local space.
    std::vector<glm::vec3> m_positions;
    bool m_useWorldSpace = true;
    /// Joins the last point back to the first.
    bool m_loop = false;
    float m_startWidth = 0.1f;
    float m_endWidth = 0.1f;
    float m_widthMultiplier = 1.0f;
    AnimationCurve m_widthCurve;
    Color m_startColor = Color::white();
    Color m_endColor = Color::white();

    int positionCount() const { return static_cast<int>(m_positions.size()); }
    /// Grows with copies of the last point (or the origin) or shrinks from the end.
    void SetPositionCount(int count);
    /// Out-of-range indices are ignored (reads give the origin).
    void SetPosition(int index, const glm::vec3& p);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::vector<glm::vec3> points) { m_positions = std::move(points); }

    /// Width at share t (0..1) of the length.
    float WidthAt(float t) const;

    Bounds bounds() const override;

    /// Appends the ribbon (two triangles per segment) facing `viewPosition`; material tint
    /// applied. Fewer than two points append nothing.
    void AppendGeometry(const glm::vec3& viewPosition, std::vector<ColorVertex>& out) const;

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<LineRenderer*>& enabledRenderers();

    static void Reflect(TypeBuilder<LineRenderer>& t);

private:
    std::vector<glm::vec3> WorldPoints() const;
};

} // namespace engine
