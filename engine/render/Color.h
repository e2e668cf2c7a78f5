/*
 * A constexpr value type for colours, with component-wise arithmetic, blending, conversion and
 * named constants. Lerp limits its blend factor, but sums, products and converted bytes may leave
 * 0..1 and are kept as they are.
 */
#pragma once
#include <glm/vec4.hpp>

namespace engine {

/// Linear RGBA colour, each channel nominally 0..1. Named colours are the engine's usual
/// ones (grey is 0.5, yellow is (1, 235/255, 4/255)).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
    // Explicit, so a plain vector does not turn into a colour unnoticed.
    explicit constexpr Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    constexpr glm::vec4 ToVec4() const { return {r, g, b, a}; }
    constexpr bool operator==(const Color&) const = default;

    // Scales alpha too, so halving an opaque colour gives alpha 0.5.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }

    /// Component-wise blend; t is clamped to 0..1.
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        // A channel going from 0.2 to 0.6 at t 0.25 gives 0.3.
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    /// From 8-bit channels.
    static constexpr Color FromBytes(int r8, int g8, int b8, int a8 = 255) {
        // No range check and no gamma conversion: 51 gives 0.2 and 510 gives 2.
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Alpha is 0 as well, unlike Black.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color Yellow() { return {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}; }
    static constexpr Color Cyan() { return {0, 1, 1, 1}; }
    static constexpr Color Magenta() { return {1, 0, 1, 1}; }
};

} // namespace engine
