/*
 * Checks the meshes built for filled UI shapes by measuring them instead of comparing vertices. A
 * shape is added to an empty mesh, then its total triangle area is compared with the share the
 * fill should leave, and its bounds show that the share lies in the right place. Rectangles run
 * through a table of fills; ellipses, rings and stars are held against their area formulas. The
 * last test goes through Image, which passes its fill on only in the filled type.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UIMesh.h"

using namespace engine;
using UIGeometry::FillMethod;

namespace {

// Starts inverted, so the first point taken in sets all four sides. With no points it stays
// inverted.
struct Box {
    float xMin = 1e9f, yMin = 1e9f, xMax = -1e9f, yMax = -1e9f;
};
Box BoundsOf(const UIMesh& m) {
    Box b;
    // Walks the indices and not the vertices, so a vertex that no triangle uses cannot widen the
    // box.
    for (uint32_t i : m.indices) {
        glm::vec2 p = m.vertices[i].position;
        b.xMin = std::min(b.xMin, p.x);
        b.yMin = std::min(b.yMin, p.y);
        b.xMax = std::max(b.xMax, p.x);
        b.yMax = std::max(b.yMax, p.y);
    }
    return b;
}

// In the cases below, origin 0 is the left for horizontal fills and the bottom for vertical and
// radial ones, 1 is the right, and 2 is the top of a radial fill.
struct FillCase {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float areaShare; // of the whole rectangle
    Box box;         // expected bounds when areaShare > 0
};

// Rectangle x 100..300, y 50..150 (200 x 100): radial fills are measured in its own square, so a
// quarter turn is exactly one quadrant even though it is not square.
const Rect RECT{100, 50, 200, 100};
// Bounds alone cannot tell some fills apart. Radial 0.125 is the triangle (200,100), (200,150),
// (300,150), with area 2500 of 20000, yet its bounds equal those of the full quadrant at 0.25;
// only the area share separates them.
const FillCase CASES[] = {
    {"horizontal 0", FillMethod::HORIZONTAL, 0, true, 0.0f, 0.0f, {}},
    {"horizontal 0.25 from the left", FillMethod::HORIZONTAL, 0, true, 0.25f, 0.25f, {100, 50, 150, 150}},
    {"horizontal 0.25 from the right", FillMethod::HORIZONTAL, 1, true, 0.25f, 0.25f, {250, 50, 300, 150}},
    {"horizontal 1", FillMethod::HORIZONTAL, 0, true, 1.0f, 1.0f, {100, 50, 300, 150}},
    {"vertical 0.25 from the bottom", FillMethod::VERTICAL, 0, true, 0.25f, 0.25f, {100, 50, 300, 75}},
    {"radial 0", FillMethod::RADIAL_360, 2, true, 0.0f, 0.0f, {}},
    {"radial 0.25 from the top, clockwise", FillMethod::RADIAL_360, 2, true, 0.25f, 0.25f, {200, 100, 300, 150}},
    {"radial 0.25 from the top, counter-clockwise",
     FillMethod::RADIAL_360,
     2,
     false,
     0.25f,
     0.25f,
     {100, 100, 200, 150}},
    {"radial 0.25 from the bottom, clockwise", FillMethod::RADIAL_360, 0, true, 0.25f, 0.25f, {100, 50, 200, 100}},
    {"radial 0.125 from the top: one triangle", FillMethod::RADIAL_360, 2, true, 0.125f, 0.125f, {200, 100, 300, 150}},
    {"radial 0.75 from the right", FillMethod::RADIAL_360, 1, true, 0.75f, 0.75f, {100, 50, 300, 150}},
    {"radial 1", FillMethod::RADIAL_360, 2, true, 1.0f, 1.0f, {100, 50, 300, 150}},
    {"radial above 1 is clamped", FillMethod::RADIAL_360, 2, true, 3.0f, 1.0f, {100, 50, 300, 150}},
    {"radial below 0 is clamped", FillMethod::RADIAL_360, 2, true, -1.0f, 0.0f, {}},
};

} // namespace

TEST(FillGeometry, FilledRectanglesCoverTheRightShareAndPlace) {
    const float whole = RECT.width * RECT.height;
    for (const FillCase& c : CASES) {
        SCOPED_TRACE(c.name);
        UIMesh mesh;
        // Fill takes the amount before the direction, the reverse of the columns in FillCase.
        UIGeometry::Fill fill{true, c.method, c.origin, c.amount, c.clockwise};
        UIGeometry::AddShape(mesh, RECT, UIGeometry::Shape::RECTANGLE, fill, Color::white());
        EXPECT_NEAR(mesh.Area() / whole, c.areaShare, 1e-4f);
        // An empty fill must add no triangles at all, not merely flat ones. Its bounds would be
        // the inverted start values, so they are not compared.
        if (c.areaShare == 0.0f) {
            EXPECT_TRUE(mesh.indices.empty());
            continue;
        }
        Box b = BoundsOf(mesh);
        EXPECT_NEAR(b.xMin, c.box.xMin, 1e-3f);
        EXPECT_NEAR(b.yMin, c.box.yMin, 1e-3f);
        EXPECT_NEAR(b.xMax, c.box.xMax, 1e-3f);
        EXPECT_NEAR(b.yMax, c.box.yMax, 1e-3f);
    }
}

TEST(FillGeometry, RingAndEllipseFillsSweepTheirArea) {
    const Rect square{0, 0, 100, 100};
    const float PI = 3.14159265f;
    for (float amount : {0.0f, 0.25f, 1.0f}) {
        SCOPED_TRACE(amount);
        UIMesh ellipse, ring;
        UIGeometry::Fill fill{true, FillMethod::RADIAL_360, 2, amount, true};
        UIGeometry::AddShape(ellipse, square, UIGeometry::Shape::ELLIPSE, fill, Color::white());
        UIGeometry::AddShape(ring, square, UIGeometry::Shape::RING, fill, Color::white(), 0.0f, 0.2f);
        // Polygon approximations of the circle lose well under 1% of the area.
        EXPECT_NEAR(ellipse.Area(), amount * PI * 50 * 50, 0.01f * PI * 2500);
        // A thickness of 0.2 takes 0.2 x 50 = 10 off the radius, hence the inner 40. The full ring
        // is about 2827 and the quarter about 707; the tolerance is 1% of the whole disc, about
        // 79, for every amount.
        EXPECT_NEAR(ring.Area(), amount * PI * (50 * 50 - 40 * 40), 0.01f * PI * 2500);
    }
}

TEST(FillGeometry, AStarHasFivePointsOneStraightUpAndAHalfFillCutsIt) {
    const Rect square{0, 0, 100, 100};
    UIMesh star, half;
    UIGeometry::AddShape(star, square, UIGeometry::Shape::STAR, {}, Color::white());
    // A regular pentagram of outer radius 50: five kites of 50 x 19.1 x sin 36 degrees.
    EXPECT_NEAR(star.Area(), 5.0f * 50.0f * 0.382f * 50.0f * 0.58779f, 1.0f);
    Box b = BoundsOf(star);
    EXPECT_NEAR(b.yMax, 100.0f, 1e-3f) << "the first point is at the top";
    // The lower points lie 36 degrees either side of straight down and cos 36 degrees is 0.80902,
    // so yMin is about 50 - 40.45 = 9.55.
    EXPECT_NEAR(b.yMin, 50.0f - 50.0f * 0.80902f, 1e-2f) << "the two lower points";
    EXPECT_NEAR(b.xMax - 50.0f, 50.0f - b.xMin, 1e-3f) << "symmetric";
    UIGeometry::Fill fill{true, FillMethod::HORIZONTAL, 0, 0.5f, true};
    UIGeometry::AddShape(half, square, UIGeometry::Shape::STAR, fill, Color::white());
    EXPECT_NEAR(half.Area(), 0.5f * star.Area(), 1.0f);
    // Its outline: the star less the star shrunk to (1 - thickness), with the same bounds.
    for (float thickness : {0.2f, 0.5f}) {
        SCOPED_TRACE(thickness);
        UIMesh outline;
        UIGeometry::AddShape(outline, square, UIGeometry::Shape::STAR_RING, {}, Color::white(), 0.0f, thickness);
        // Area goes with the square of the scale: thickness 0.2 leaves a hole of 0.8 x 0.8 = 0.64
        // and an outline of 0.36 of the star, thickness 0.5 an outline of 0.75.
        const float inside = (1.0f - thickness) * (1.0f - thickness);
        EXPECT_NEAR(outline.Area(), star.Area() * (1.0f - inside), 1.0f);
        const Box o = BoundsOf(outline);
        EXPECT_NEAR(o.yMax, b.yMax, 1e-3f);
        EXPECT_NEAR(o.yMin, b.yMin, 1e-2f);
        EXPECT_NEAR(o.xMax - o.xMin, b.xMax - b.xMin, 1e-2f);
    }
}

TEST(FillGeometry, ImageUsesItsFillOnlyWhenFilled) {
    Image image;
    image.SetFillMethod(FillMethod::HORIZONTAL);
    image.SetFillAmount(0.5f);
    UIPlacement placement;
    placement.origin = {100, 100};
    placement.rect = Rect(-50, -50, 100, 100);
    UIMesh simple, filled;
    image.PopulateMesh(simple, placement, 1.0f);
    image.SetType(Image::Type::FILLED);
    image.PopulateMesh(filled, placement, 0.5f);
    EXPECT_NEAR(simple.Area(), 10000.0f, 1e-2f);
    EXPECT_NEAR(filled.Area(), 5000.0f, 1e-2f);
    EXPECT_FLOAT_EQ(filled.vertices.front().color.a, 0.5f); // the group alpha reaches the vertices
    // NaN fails every ordered comparison, so a plain clamp could let it through into the geometry;
    // the setter has to turn it into 0.
    image.SetFillAmount(std::nanf(""));
    EXPECT_EQ(image.fillAmount(), 0.0f);
}
