#pragma once
#include <glm/vec2.hpp>

namespace engine {

template <class T>
class TypeBuilder;

/// Axis-aligned rectangle: x, y of its lower-left corner, then width and height. Camera
/// viewports use normalised units (0..1 of the screen); pixel rectangles count from the
/// bottom-left of the window.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) {}

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr glm::vec2 position() const { return {x, y}; }
    constexpr glm::vec2 size() const { return {width, height}; }
    constexpr glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool Contains(const glm::vec2& p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool operator==(const Rect&) const = default;

    static void Reflect(TypeBuilder<Rect>& t);
};

} // namespace engine
