/*
 * Paints charts in software into an RGBA byte buffer. Lines, boxes and glyphs all reach it through
 * Blend, which clips to the image and mixes by coverage, so callers may pass coordinates outside
 * it. LineChart::Draw scans its series for their ranges, gets round ticks from NiceTicks, maps
 * data to pixels, then paints grid, axes, curves and legend in that order, since later strokes
 * cover earlier ones.
 */
#include "app/PlotImage.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/ui/Font.h"

PlotImage::PlotImage(int width, int height, Rgb bg) {
    m_pixels.width = width;
    m_pixels.height = height;
    m_pixels.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < m_pixels.rgba.size(); i += 4) {
        m_pixels.rgba[i] = bg.r;
        m_pixels.rgba[i + 1] = bg.g;
        m_pixels.rgba[i + 2] = bg.b;
        m_pixels.rgba[i + 3] = 255;
    }
}

void PlotImage::Blend(int x, int y, Rgb c, float a) {
    // Line passes a negative coverage for pixels outside its stroke, and they end here. Alpha is
    // left alone below, so it stays at the 255 the constructor wrote.
    if (x < 0 || y < 0 || x >= m_pixels.width || y >= m_pixels.height || a <= 0.0f) return;
    a = std::min(a, 1.0f);
    uint8_t* p = &m_pixels.rgba[(static_cast<size_t>(y) * m_pixels.width + x) * 4];
    // The difference is an int and may be negative. Ink 40 over white 255 at half coverage gives
    // 255 - 107.5 = 147.5, rounded to 148.
    p[0] = static_cast<uint8_t>(std::lround(p[0] + (c.r - p[0]) * a));
    p[1] = static_cast<uint8_t>(std::lround(p[1] + (c.g - p[1]) * a));
    p[2] = static_cast<uint8_t>(std::lround(p[2] + (c.b - p[2]) * a));
}

void PlotImage::FillRect(float x, float y, float w, float h, Rgb c) {
    for (int py = static_cast<int>(std::floor(y)); py < static_cast<int>(std::ceil(y + h)); ++py)
        for (int px = static_cast<int>(std::floor(x)); px < static_cast<int>(std::ceil(x + w)); ++px)
            Blend(px, py, c, 1.0f);
}

void PlotImage::Line(float x0, float y0, float x1, float y1, Rgb c, float width) {
    // Coverage by distance to the segment, over the segment's bounding box.
    const float half = width * 0.5f;
    const int minX = static_cast<int>(std::floor(std::min(x0, x1) - half - 1));
    const int maxX = static_cast<int>(std::ceil(std::max(x0, x1) + half + 1));
    const int minY = static_cast<int>(std::floor(std::min(y0, y1) - half - 1));
    const int maxY = static_cast<int>(std::ceil(std::max(y0, y1) + half + 1));
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    for (int py = std::max(minY, 0); py <= std::min(maxY, m_pixels.height - 1); ++py)
        for (int px = std::max(minX, 0); px <= std::min(maxX, m_pixels.width - 1); ++px) {
            const float cx = static_cast<float>(px) + 0.5f, cy = static_cast<float>(py) + 0.5f;
            // t is the pixel centre's projection on the segment, 0 at its start and 1 at its end.
            // A segment of no length keeps t at 0 and becomes a dot instead of dividing by zero.
            float t = len2 > 0.0f ? ((cx - x0) * dx + (cy - y0) * dy) / len2 : 0.0f;
            t = std::clamp(t, 0.0f, 1.0f);
            const float ex = x0 + t * dx - cx, ey = y0 + t * dy - cy;
            const float d = std::sqrt(ex * ex + ey * ey);
            // With width 2, half is 1: a centre 0.5 away gets coverage 1, one at 1.0 gets 0.5, and
            // one at 1.5 gets 0.
            Blend(px, py, c, half + 0.5f - d);
        }
}

float PlotImage::TextWidth(const std::string& text, int size) {
    engine::Font* font = engine::Font::Default();
    return font ? font->MeasureAdvance(engine::DecodeUtf8(text), size) : 0.0f;
}

bool PlotImage::Text(float x, float y, const std::string& text, int size, Rgb c, Align align) {
    engine::Font* font = engine::Font::Default();
    if (!font) return false;
    const std::u32string cps = engine::DecodeUtf8(text);
    const float w = font->MeasureAdvance(cps, size);
    // The pen is the left end of the text, so centred and right-aligned text must be measured
    // before the first glyph is drawn.
    float pen = align == Align::LEFT ? x : align == Align::CENTRE ? x - w * 0.5f : x - w;
    const float baseline = y + font->MetricsFor(static_cast<float>(size)).ascent;
    for (size_t i = 0; i < cps.size(); ++i) {
        const engine::Font::Glyph& g = font->GetGlyph(cps[i], size);
        if (g.visible) {
            const engine::UITexture& atlas = font->atlas();
            const int ax = static_cast<int>(std::lround(g.uv0.x * atlas.width));
            const int ay = static_cast<int>(std::lround(g.uv0.y * atlas.height));
            const int gw = static_cast<int>(std::lround(g.x1 - g.x0));
            const int gh = static_cast<int>(std::lround(g.y1 - g.y0));
            const int left = static_cast<int>(std::lround(pen + g.x0));
            const int top = static_cast<int>(std::lround(baseline - g.y1)); // the box's top, y up
            for (int row = 0; row < gh; ++row)
                for (int col = 0; col < gw; ++col) {
                    const int sx = ax + col, sy = ay + row;
                    if (sx >= atlas.width || sy >= atlas.height) continue;
                    const uint8_t cov = atlas.pixels[static_cast<size_t>(sy) * atlas.width + sx];
                    Blend(left + col, top + row, c, cov / 255.0f);
                }
        }
        pen += g.advance;
        if (i + 1 < cps.size()) pen += font->Kerning(cps[i], cps[i + 1], size);
    }
    return true;
}

// Ticks are the multiples of the step that lie inside the range. For 0 to 10.5 with count 6, raw
// is 1.75 and mag 1, so the step is 2 and the ticks are 0, 2, 4, 6, 8, 10.
std::vector<double> NiceTicks(double lo, double hi, int count) {
    std::vector<double> ticks;
    if (!(hi > lo)) hi = lo + 1.0;
    const double raw = (hi - lo) / std::max(count, 1);
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double step = mag;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * mag >= raw) {
            step = m * mag;
            break;
        }
    // The small tolerances keep a tick that falls on lo or hi when division or repeated addition
    // is off by a rounding error.
    for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + step * 1e-6; v += step) ticks.push_back(v);
    return ticks;
}

namespace {
std::string TickLabel(double v) {
    if (std::fabs(v) < 1e-9) v = 0.0; // no "-0"
    if (std::fabs(v) >= 10000.0) return fmt::format("{:.0f}k", v / 1000.0);
    if (std::fabs(v - std::round(v)) < 1e-6) return fmt::format("{:.0f}", v);
    return fmt::format("{:.1f}", v);
}
} // namespace

void LineChart::Draw(PlotImage& img, float left, float top, float width, float height) const {
    const PlotImage::Rgb ink{40, 40, 40}, grid{225, 225, 225};
    double xMin = 1e300, xMax = -1e300, yMax = 0.0;
    // y is indexed by the length of x, so a series needs at least as many y values as x values.
    for (const Series& s : series)
        for (size_t i = 0; i < s.x.size(); ++i) {
            xMin = std::min(xMin, s.x[i]);
            xMax = std::max(xMax, s.x[i]);
            yMax = std::max(yMax, s.y[i]);
        }
    // Without a single point the start values are still crossed, and the x axis falls back to 0 to
    // 1.
    if (xMin > xMax) xMin = 0.0, xMax = 1.0;
    std::vector<double> xt = NiceTicks(xMin, xMax, 10);
    // The 5% headroom can admit the next round value: a maximum of 9.8 gives 10.29, so the ticks
    // end at 10 rather than 8.
    std::vector<double> yt = NiceTicks(0.0, yMax * 1.05, 6);
    // front() and back() need a tick: with counts of 10 and 6 the step is at most 2.5 times raw,
    // so the range holds at least two.
    const double xLo = std::min(xMin, xt.front()), xHi = std::max(xMax, xt.back());
    const double yHi = std::max(yMax, yt.back());
    // Plot area inside the box: room for the title, tick labels and axis titles.
    const float pl = left + 70.0f, pt = top + 44.0f, pw = width - 90.0f, ph = height - 100.0f;
    auto X = [&](double v) { return pl + static_cast<float>((v - xLo) / (xHi - xLo)) * pw; };
    auto Y = [&](double v) { return pt + ph - static_cast<float>(v / yHi) * ph; };

    img.Text(left + width * 0.5f, top + 6.0f, title, 20, ink, PlotImage::Align::CENTRE);
    for (double v : yt) {
        img.Line(pl, Y(v), pl + pw, Y(v), grid, 1.0f);
        img.Line(pl - 5.0f, Y(v), pl, Y(v), ink, 1.0f);
        img.Text(pl - 8.0f, Y(v) - 8.0f, TickLabel(v), 14, ink, PlotImage::Align::RIGHT);
    }
    for (double v : xt) {
        img.Line(X(v), pt + ph, X(v), pt + ph + 5.0f, ink, 1.0f);
        img.Text(X(v), pt + ph + 8.0f, TickLabel(v), 14, ink, PlotImage::Align::CENTRE);
    }
    img.Line(pl, pt, pl, pt + ph, ink, 1.2f);
    img.Line(pl, pt + ph, pl + pw, pt + ph, ink, 1.2f);
    img.Text(pl + pw * 0.5f, pt + ph + 30.0f, xLabel, 15, ink, PlotImage::Align::CENTRE);
    img.Text(pl, pt - 20.0f, yLabel, 15, ink, PlotImage::Align::LEFT);

    for (const Series& s : series)
        for (size_t i = 1; i < s.x.size(); ++i) {
            if (s.steps) {
                // A step holds the old value up to the new x, then jumps: from (0, 1) to (10, 3)
                // it rises at x = 10.
                img.Line(X(s.x[i - 1]), Y(s.y[i - 1]), X(s.x[i]), Y(s.y[i - 1]), s.colour, 2.0f);
                img.Line(X(s.x[i]), Y(s.y[i - 1]), X(s.x[i]), Y(s.y[i]), s.colour, 2.0f);
            } else {
                img.Line(X(s.x[i - 1]), Y(s.y[i - 1]), X(s.x[i]), Y(s.y[i]), s.colour, 2.0f);
            }
        }
    // Legend, top left inside the plot area.
    float ly = pt + 8.0f;
    float boxW = 0.0f;
    for (const Series& s : series) boxW = std::max(boxW, img.TextWidth(s.name, 14));
    // Painted after the curves so they do not cross the names. The height allows 20 pixels per
    // series, matching the advance of ly.
    img.FillRect(pl + 8.0f, pt + 4.0f, boxW + 44.0f, 20.0f * static_cast<float>(series.size()) + 8.0f, {250, 250, 250});
    for (const Series& s : series) {
        img.Line(pl + 14.0f, ly + 8.0f, pl + 34.0f, ly + 8.0f, s.colour, 3.0f);
        img.Text(pl + 40.0f, ly, s.name, 14, ink);
        ly += 20.0f;
    }
}
