/*
 * Turns a list of points into a camera-facing ribbon of coloured triangles. WorldPoints gives both
 * the bounds and the geometry their points, already in world space and closed if looped, and
 * AppendGeometry widens them for one eye position, so its result holds for that view only. Enabled
 * renderers are kept in a shared list.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
std::vector<LineRenderer*>& Enabled() {
    static std::vector<LineRenderer*> v;
    return v;
}

glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
    float l = glm::length(v);
    return l > 1e-8f ? v / l : fallback;
}
} // namespace

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) count = 0;
    // Copied before the resize; growing from 3 to 5 points repeats the third one twice.
    glm::vec3 fill = m_positions.empty() ? glm::vec3(0.0f) : m_positions.back();
    m_positions.resize(static_cast<size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, const glm::vec3& p) {
    if (index >= 0 && index < positionCount()) m_positions[static_cast<size_t>(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? m_positions[static_cast<size_t>(index)] : glm::vec3(0.0f);
}

float LineRenderer::WidthAt(float t) const {
    // A curve with keys replaces the start and end widths. Otherwise widths 1 and 3 at t = 0.5
    // give 2, before the multiplier.
    float w = m_widthCurve.Length() > 0 ? m_widthCurve.Evaluate(t) : m_startWidth + (m_endWidth - m_startWidth) * t;
    return std::max(0.0f, w * m_widthMultiplier);
}

std::vector<glm::vec3> LineRenderer::WorldPoints() const {
    std::vector<glm::vec3> pts = m_positions;
    if (!m_useWorldSpace) {
        glm::mat4 m = transform()->localToWorldMatrix();
        for (auto& p : pts) p = glm::vec3(m * glm::vec4(p, 1.0f));
    }
    // Repeating the first point adds the closing segment; two points would only retrace their
    // line.
    if (m_loop && pts.size() > 2) pts.push_back(pts.front());
    return pts;
}

Bounds LineRenderer::bounds() const {
    auto pts = WorldPoints();
    if (pts.empty()) return Bounds(transform()->position(), glm::vec3(0.0f));
    Bounds b(pts[0], glm::vec3(0.0f));
    for (const auto& p : pts) b.Encapsulate(p);
    b.Expand(std::max(m_startWidth, m_endWidth) * m_widthMultiplier);
    return b;
}

void LineRenderer::AppendGeometry(const glm::vec3& viewPosition, std::vector<ColorVertex>& out) const {
    auto pts = WorldPoints();
    const size_t n = pts.size();
    if (n < 2) return;
    std::vector<float> along(n, 0.0f);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::length(pts[i] - pts[i - 1]);
    // If all points coincide the length is 0, and dividing by 1 instead keeps t at 0 rather than
    // NaN.
    const float total = along.back() > 0 ? along.back() : 1.0f;
    // Without a material the line shows its own colours untinted.
    const Material* mat = sharedMaterial();
    const glm::vec4 tint = mat ? mat->m_color.ToVec4() : glm::vec4(1.0f);

    // Each point gets a left/right pair offset across the averaged direction, facing the eye.
    std::vector<ColorVertex> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        glm::vec3 prev = i > 0 ? pts[i] - pts[i - 1] : glm::vec3(0.0f);
        glm::vec3 next = i + 1 < n ? pts[i + 1] - pts[i] : glm::vec3(0.0f);
        // Normalising first gives both segments equal weight whatever their lengths. At an end, or
        // beside a duplicate point, the missing direction is zero and the other decides; exact
        // reversals cancel and fall back to X.
        glm::vec3 dir = SafeNormalize(SafeNormalize(prev, {}) + SafeNormalize(next, {}), {1, 0, 0});
        glm::vec3 toEye = SafeNormalize(viewPosition - pts[i], {0, 1, 0});
        // When the line points at the eye the cross product vanishes, so the up axis stands in,
        // then X for a vertical line.
        glm::vec3 side = SafeNormalize(glm::cross(dir, toEye), SafeNormalize(glm::cross(dir, {0, 1, 0}), {1, 0, 0}));
        float t = along[i] / total;
        float half = WidthAt(t) * 0.5f;
        glm::vec4 c = Color::Lerp(m_startColor, m_endColor, t).ToVec4() * tint;
        left[i] = {pts[i] - side * half, c};
        right[i] = {pts[i] + side * half, c};
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        // Two triangles per segment, so 4 points append 18 vertices after whatever out already
        // holds.
        out.insert(out.end(), {left[i], right[i], right[i + 1]});
        out.insert(out.end(), {left[i], right[i + 1], left[i + 1]});
    }
}

void LineRenderer::OnEnable() { Enabled().push_back(this); }

void LineRenderer::OnDisable() {
    auto& v = Enabled();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<LineRenderer*>& LineRenderer::enabledRenderers() { return Enabled(); }

} // namespace engine
