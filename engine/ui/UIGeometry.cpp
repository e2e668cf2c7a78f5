/*
 * Builds the triangles of solid-coloured UI shapes, whole or partly filled. AddShape() takes the
 * shape as convex pieces and the fill as convex regions, clips each piece against each region and
 * hands the remainder to Emit(), which fans it into triangles. Convexity is the rule that holds
 * this together: a half-plane cut keeps a convex polygon convex, and a fan from the first point is
 * right for such a polygon. Pieces meet only along their edges, as do regions, so a translucent
 * colour is not blended twice. A new shape or fill method has to keep both properties.
 */
#include "engine/ui/UIGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UIMesh.h"

namespace engine::UIGeometry {

namespace {
constexpr float PI = 3.14159265358979f;
// One segment spans 5 degrees. The inner and outer outlines of a ring are paired point by point,
// so both need this same count.
constexpr int ELLIPSE_SEGMENTS = 72;
constexpr int CORNER_SEGMENTS = 8;

using Polygon = std::vector<glm::vec2>;

// The normal need not have unit length. To keep x >= 150, both sides are negated: n = (-1, 0), d =
// -150. A Region is the intersection of its half-planes, so one with no half-planes keeps
// everything.
struct HalfPlane {
    glm::vec2 n;
    float d; // keeps points with dot(n, p) <= d
};
using Region = std::vector<HalfPlane>;

// Points run counter-clockwise from angle 0 and the first is not repeated at the end, so users of
// the outline wrap the index themselves.
Polygon EllipsePolygon(const Rect& r, float scale) {
    Polygon p;
    glm::vec2 c = r.center();
    glm::vec2 radius = r.size() * 0.5f * scale;
    p.reserve(ELLIPSE_SEGMENTS);
    for (int i = 0; i < ELLIPSE_SEGMENTS; ++i) {
        float a = 2.0f * PI * static_cast<float>(i) / ELLIPSE_SEGMENTS;
        p.emplace_back(c.x + std::cos(a) * radius.x, c.y + std::sin(a) * radius.y);
    }
    return p;
}

Polygon RoundedRectPolygon(const Rect& r, float radius) {
    // A 100 by 40 rectangle asked for radius 30 gets 20, which turns its short ends into half
    // circles. The upper bound must not be negative; AddShape() ensures that by rejecting empty
    // rectangles.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    if (radius <= 0.0f) return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    Polygon p;
    const glm::vec2 centres[4] = {{r.xMax() - radius, r.yMin() + radius},
                                  {r.xMax() - radius, r.yMax() - radius},
                                  {r.xMin() + radius, r.yMax() - radius},
                                  {r.xMin() + radius, r.yMin() + radius}};
    // The centres are listed in the order of the quarter turns, starting at -90 degrees with the
    // lower right corner. Another order would make the outline cross itself.
    for (int corner = 0; corner < 4; ++corner) {
        float start = -0.5f * PI + 0.5f * PI * static_cast<float>(corner);
        // Both ends of the arc are included, 9 points per corner; the straight sides arise from
        // joining one arc's last point to the next one's first.
        for (int i = 0; i <= CORNER_SEGMENTS; ++i) {
            float a = start + 0.5f * PI * static_cast<float>(i) / CORNER_SEGMENTS;
            p.emplace_back(centres[corner].x + std::cos(a) * radius, centres[corner].y + std::sin(a) * radius);
        }
    }
    return p;
}

/// Five kites from the centre, one per point: each is convex, so the fill's clipping applies.
std::vector<Polygon> StarPieces(const Rect& r) {
    constexpr int POINTS = 5;
    constexpr float INNER = 0.382f; // the regular pentagram's inner radius over its outer one
    const glm::vec2 c = r.center();
    const glm::vec2 radius = r.size() * 0.5f;
    auto at = [&](float a, float scale) {
        return glm::vec2(c.x + std::cos(a) * radius.x * scale, c.y + std::sin(a) * radius.y * scale);
    };
    std::vector<Polygon> kites;
    kites.reserve(POINTS);
    // The geometry's y grows upwards (as the fills' origins say): the first point is at 90 degrees.
    for (int i = 0; i < POINTS; ++i) {
        // Tips fall at 90, 162, 234, 306 and 378 degrees, with the notches 36 degrees to either
        // side. Neighbouring kites share a notch and the edge from it to the centre.
        const float tip = 0.5f * PI + 2.0f * PI * static_cast<float>(i) / POINTS;
        const float half = PI / POINTS;
        kites.push_back({c, at(tip - half, INNER), at(tip, 1.0f), at(tip + half, INNER)});
    }
    return kites;
}

/// The band between the star and the star shrunk by (1 - thickness) about its centre: a
/// trapezoid per edge of its outline, each convex.
std::vector<Polygon> StarRingPieces(const Rect& r, float thickness) {
    constexpr int POINTS = 5;
    constexpr float INNER = 0.382f;
    const float shrink = 1.0f - std::clamp(thickness, 0.0f, 1.0f);
    // At full thickness there is no hole and the inner edges would collapse into the centre, so
    // the whole star is used.
    if (shrink <= 0.0f) return StarPieces(r);
    const glm::vec2 c = r.center();
    const glm::vec2 radius = r.size() * 0.5f;
    // Even corners are tips and odd ones notches, 36 degrees apart. Corner 10 is at 450 degrees,
    // the same place as corner 0, so the last trapezoid closes the band without wrapping the
    // index.
    auto at = [&](int corner, float scale) {
        const float a = 0.5f * PI + PI * static_cast<float>(corner) / POINTS;
        const float k = (corner % 2 == 0 ? 1.0f : INNER) * scale;
        return glm::vec2(c.x + std::cos(a) * radius.x * k, c.y + std::sin(a) * radius.y * k);
    };
    std::vector<Polygon> band;
    band.reserve(2 * POINTS);
    for (int i = 0; i < 2 * POINTS; ++i)
        band.push_back({at(i, shrink), at(i, 1.0f), at(i + 1, 1.0f), at(i + 1, shrink)});
    return band;
}

/// The shape as convex pieces.
std::vector<Polygon> ShapePieces(const Rect& r, Shape shape, float cornerRadius, float ringThickness) {
    switch (shape) {
    case Shape::RECTANGLE: return {RoundedRectPolygon(r, cornerRadius)};
    case Shape::ELLIPSE: return {EllipsePolygon(r, 1.0f)};
    case Shape::STAR: return StarPieces(r);
    case Shape::STAR_RING: return StarRingPieces(r, ringThickness);
    // A ring is not convex, so it is cut into one quad per segment. Thickness 0.25 puts the inner
    // outline at 0.75 of the outer radius.
    case Shape::RING: {
        float inner = 1.0f - std::clamp(ringThickness, 0.0f, 1.0f);
        if (inner <= 0.0f) return {EllipsePolygon(r, 1.0f)};
        Polygon outerP = EllipsePolygon(r, 1.0f);
        Polygon innerP = EllipsePolygon(r, inner);
        std::vector<Polygon> quads;
        quads.reserve(ELLIPSE_SEGMENTS);
        for (int i = 0; i < ELLIPSE_SEGMENTS; ++i) {
            int j = (i + 1) % ELLIPSE_SEGMENTS;
            quads.push_back({innerP[static_cast<size_t>(i)], outerP[static_cast<size_t>(i)],
                             outerP[static_cast<size_t>(j)], innerP[static_cast<size_t>(j)]});
        }
        return quads;
    }
    }
    return {};
}

glm::vec2 Dir(float degrees) {
    float a = degrees * PI / 180.0f;
    return {std::cos(a), std::sin(a)};
}

/// The filled part as convex regions; an empty list means nothing is filled, a list holding
/// one empty region means everything is.
std::vector<Region> FillRegions(const Rect& r, const Fill& fill) {
    if (!fill.enabled) return {Region{}};
    float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (!(amount > 0.0f)) return {};
    if (amount >= 1.0f) return {Region{}};
    switch (fill.method) {
    case FillMethod::HORIZONTAL:
        // Filling from the right edge: for x from 0 to 200 and amount 0.25 this keeps x >= 150.
        // Any origin other than 1 fills from the left and would keep x <= 50.
        if (fill.origin == 1) return {{{{-1.0f, 0.0f}, -(r.xMax() - amount * r.width)}}};
        return {{{{1.0f, 0.0f}, r.xMin() + amount * r.width}}};
    case FillMethod::VERTICAL:
        if (fill.origin == 1) return {{{{0.0f, -1.0f}, -(r.yMax() - amount * r.height)}}};
        return {{{{0.0f, 1.0f}, r.yMin() + amount * r.height}}};
    case FillMethod::RADIAL_360: {
        static constexpr float ORIGIN_ANGLE[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
        // Origins 0 to 3 start at the bottom, right, top and left; values outside are clamped.
        // Origin 2, clockwise, at amount 0.25 starts at 90 with sweep 90, so the range is 0 to 90
        // degrees: from the top to the right.
        float start = ORIGIN_ANGLE[std::clamp(fill.origin, 0, 3)];
        float sweep = amount * 360.0f;
        // As a counter-clockwise range [lo, lo + sweep].
        float lo = fill.clockwise ? start - sweep : start;
        glm::vec2 c = r.center();
        glm::vec2 half = r.size() * 0.5f;
        if (!(half.x > 0.0f) || !(half.y > 0.0f)) return {};
        // A half-plane through the centre in the normalised square, taken back to pixels.
        auto through = [&](glm::vec2 nUnit) {
            glm::vec2 n(nUnit.x / half.x, nUnit.y / half.y);
            return HalfPlane{n, n.x * c.x + n.y * c.y};
        };
        std::vector<Region> regions;
        // Wedges of at most 90 degrees are convex: two half-planes each.
        for (float a0 = lo; a0 < lo + sweep - 1e-4f; a0 += 90.0f) {
            float a1 = std::min(a0 + 90.0f, lo + sweep);
            glm::vec2 d0 = Dir(a0), d1 = Dir(a1);
            // The first half-plane keeps what lies counter-clockwise of d0, the second what lies
            // clockwise of d1. For 0 and 90 degrees they reduce to y >= 0 and x >= 0 from the
            // centre.
            regions.push_back({through({d0.y, -d0.x}), through({-d1.y, d1.x})});
        }
        return regions;
    }
    }
    return {Region{}};
}

// A polygon of n points becomes n - 2 triangles; a remainder with fewer than 3 points has no area
// and is dropped.
void Emit(UIMesh& mesh, const Polygon& poly, const Color& color) {
    if (poly.size() < 3) return;
    UIVertex v0{poly[0], {0.0f, 0.0f}, color};
    for (size_t i = 1; i + 1 < poly.size(); ++i)
        mesh.AddTriangle(v0, UIVertex{poly[i], {0.0f, 0.0f}, color}, UIVertex{poly[i + 1], {0.0f, 0.0f}, color});
}
} // namespace

// Walks the edges, keeping points on the inner side and adding one where an edge crosses the line.
// A convex polygon gains at most one point, hence the reserve; an empty one comes back empty.
std::vector<glm::vec2> ClipHalfPlane(const std::vector<glm::vec2>& polygon, const glm::vec2& n, float d) {
    std::vector<glm::vec2> out;
    size_t count = polygon.size();
    out.reserve(count + 1);
    for (size_t i = 0; i < count; ++i) {
        const glm::vec2& a = polygon[i];
        const glm::vec2& b = polygon[(i + 1) % count];
        float da = n.x * a.x + n.y * a.y - d;
        float db = n.x * b.x + n.y * b.y - d;
        if (da <= 0.0f) out.push_back(a);
        // The strict tests leave out an end lying on the line, which was or will be kept as a
        // point itself and would otherwise appear twice. They also make da and db differ in sign,
        // so the division below is never by zero.
        if ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f)) {
            // From x = 0 to x = 40 with the limit at 30, da is -30 and db is 10, so t is 0.75 and
            // the new point is at 30.
            float t = da / (da - db);
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

void AddShape(UIMesh& mesh, const Rect& rect, Shape shape, const Fill& fill, const Color& color, float cornerRadius,
              float ringThickness) {
    // Written as negated comparisons so that a NaN size is rejected along with zero and negative
    // ones.
    if (!(rect.width > 0.0f) || !(rect.height > 0.0f)) return;
    std::vector<Region> regions = FillRegions(rect, fill);
    if (regions.empty()) return;
    for (const Polygon& piece : ShapePieces(rect, shape, cornerRadius, ringThickness)) {
        for (const Region& region : regions) {
            // A fresh copy per region, since clipping for one wedge must not eat into what the
            // next one receives.
            Polygon p = piece;
            for (const HalfPlane& h : region) {
                p = ClipHalfPlane(p, h.n, h.d);
                if (p.size() < 3) break;
            }
            Emit(mesh, p, color);
        }
    }
}

} // namespace engine::UIGeometry
