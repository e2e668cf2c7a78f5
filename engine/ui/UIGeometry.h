#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/Color.h"
#include "engine/render/Rect.h"

namespace engine {

struct UIMesh;

/// Pure geometry for UI images: outline shapes cut by a fill region, as triangles in pixels.
namespace UIGeometry {

enum class Shape { RECTANGLE = 0, ELLIPSE = 1, RING = 2, STAR = 3, STAR_RING = 4 };
enum class FillMethod { HORIZONTAL = 0, VERTICAL = 1, RADIAL_360 = 4 };

/// Fill origins: HORIZONTAL 0 = left, 1 = right; VERTICAL 0 = bottom, 1 = top;
/// RADIAL_360 0 = bottom, 1 = right, 2 = top, 3 = left (the direction the sweep starts from).
struct Fill {
    bool enabled = false;
    FillMethod method = FillMethod::RADIAL_360;
    int origin = 0;
    float amount = 1.0f;   // clamped to 0..1
    bool clockwise = true; // radial only
};

/// Triangles of `shape` over `rect` (screen pixels), cut to the filled part.
///   RECTANGLE: the rectangle, with corners rounded by cornerRadius pixels (0 = sharp).
///   ELLIPSE: the ellipse inscribed in the rectangle.
///   RING: the ellipse minus an inner ellipse whose radii are (1 - ringThickness) of the outer.
///   STAR: a five-pointed star inscribed in the rectangle's ellipse, one point straight up.
///   STAR_RING: that star's outline: the star minus the star shrunk by (1 - ringThickness).
/// A radial fill sweeps an angle about the rectangle's centre measured in the rectangle's own
/// normalised square (so amount 0.25 is exactly one quadrant, whatever the aspect).
void AddShape(UIMesh& mesh, const Rect& rect, Shape shape, const Fill& fill, const Color& color,
              float cornerRadius = 0.0f, float ringThickness = 0.25f);

/// A convex polygon clipped to the half-plane dot(n, p) <= d (Sutherland–Hodgman, one edge).
std::vector<glm::vec2> ClipHalfPlane(const std::vector<glm::vec2>& polygon, const glm::vec2& n, float d);

} // namespace UIGeometry
} // namespace engine
