#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Screenshot.h"

/// A small raster for charts written as PNG: lines, boxes and text in the engine's UI font.
/// Pixel coordinates run from the top-left corner.
class PlotImage {
public:
    struct Rgb {
        uint8_t r = 0, g = 0, b = 0;
    };
    enum class Align { LEFT, CENTRE, RIGHT };

    PlotImage(int width, int height, Rgb background = {255, 255, 255});

    void FillRect(float x, float y, float w, float h, Rgb c);
    /// A line `width` pixels thick, with soft edges.
    void Line(float x0, float y0, float x1, float y1, Rgb c, float width = 1.5f);
    /// Text with its top edge at y; false when no font could be loaded.
    bool Text(float x, float y, const std::string& text, int pixelSize, Rgb c, Align align = Align::LEFT);
    float TextWidth(const std::string& text, int pixelSize);

    int Width() const { return m_pixels.width; }
    int Height() const { return m_pixels.height; }
    const engine::Screenshot::Pixels& Pixels() const { return m_pixels; }
    bool WritePNG(const std::string& path) const { return engine::Screenshot::WritePNG(path, m_pixels); }

private:
    void Blend(int x, int y, Rgb c, float coverage);
    engine::Screenshot::Pixels m_pixels;
};

/// A line chart in a rectangle of a PlotImage: frame, ticks at round values with their labels,
/// axis titles, a legend, and one polyline (or staircase) per series.
struct LineChart {
    struct Series {
        std::string name;
        PlotImage::Rgb colour;
        std::vector<double> x, y;
        bool steps = false; // a value held until the next point (upgrade levels)
    };
    std::string title, xLabel, yLabel;
    std::vector<Series> series;

    /// Draws into the box (left, top, width, height); the axes span the data, from 0 up.
    void Draw(PlotImage& image, float left, float top, float width, float height) const;
};

/// Round tick values covering [lo, hi] (steps of 1, 2 or 5 times a power of ten).
std::vector<double> NiceTicks(double lo, double hi, int approxCount);
