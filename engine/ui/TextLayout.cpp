/*
 * Lays out text in two stages. Building flattens the runs into one character list, breaks it into
 * lines of indices into that list, measures each line and then places the glyphs by alignment.
 * Emitting turns the placed glyphs into textured quads at a given corner. Positions are in pixels
 * with y up, so lines further down have more negative baselines.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/UIMesh.h"

namespace engine {

namespace {
constexpr float ITALIC_SHEAR = 0.2f;

// One character with everything its run decided, so that lines can mix fonts, sizes and colours
// and still be measured character by character.
struct Char {
    char32_t cp;
    Font* font;
    int px;
    Color color;
    bool italic;
    float advance;
    Font::Metrics metrics;
};

// Kerning exists only within one font at one size, so pairs across a style change get none.
float Kern(const Char& a, const Char& b) {
    if (a.font != b.font || a.px != b.px) return 0.0f;
    return a.font->Kerning(a.cp, b.cp, a.px);
}

float WidthOf(const std::vector<Char>& chars, const std::vector<size_t>& line) {
    float w = 0.0f;
    for (size_t i = 0; i < line.size(); ++i) {
        w += chars[line[i]].advance;
        if (i + 1 < line.size()) w += Kern(chars[line[i]], chars[line[i + 1]]);
    }
    return w;
}
} // namespace

TextLayout::Result TextLayout::Build(const std::vector<TextRun>& runs, const Settings& s,
                                     const std::function<Font*(bool)>& fontFor) {
    Result result;
    std::vector<Char> chars;
    Font::Metrics baseMetrics;
    bool haveBase = false;
    for (const TextRun& run : runs) {
        Font* font = fontFor(run.bold);
        if (!font) continue;
        // Glyphs come in whole pixel sizes: size 14 at 1.5 pixels per unit gives 21. The clamp
        // keeps tiny text at 1 pixel and bounds huge text at 1024.
        int px = std::clamp(static_cast<int>(std::lround(run.size * s.pixelsPerUnit)), 1, 1024);
        Font::Metrics m = font->MetricsFor(static_cast<float>(px));
        // The first run that has a font supplies the height of lines without characters.
        if (!haveBase) {
            baseMetrics = m;
            haveBase = true;
        }
        for (char32_t cp : run.text) {
            // Dropped so that "\r\n" breaks the line once and draws nothing extra.
            if (cp == U'\r') continue;
            float adv = cp == U'\n' ? 0.0f : font->GetGlyph(cp, px).advance;
            chars.push_back({cp, font, px, run.color, run.italic, adv, m});
        }
    }
    if (chars.empty()) return result;

    // Break into lines: at newlines, and (when wrapping) before the word that would overflow.
    std::vector<std::vector<size_t>> lines;
    std::vector<size_t> cur;
    float curWidth = 0.0f;
    // A position within cur, not within chars; -1 means the current line has no space to break at.
    long lastSpace = -1;
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::WRAP && s.width > 0.0f;
    for (size_t k = 0; k < chars.size(); ++k) {
        const Char& c = chars[k];
        if (c.cp == U'\n') {
            lines.push_back(cur);
            cur.clear();
            curWidth = 0.0f;
            lastSpace = -1;
            continue;
        }
        float w = c.advance + (cur.empty() ? 0.0f : Kern(chars[cur.back()], c));
        // A space never starts a new line; it may hang past the edge and is trimmed later. The
        // check for a non-empty line puts at least one character on each wrapped line, even in a
        // very narrow box.
        if (wrap && !cur.empty() && c.cp != U' ' && curWidth + w > s.width + 0.01f) {
            if (lastSpace >= 0) {
                // The space at the break goes to neither line: "ab cd" with lastSpace 2 splits
                // into "ab" and "cd", and the current character then joins "cd".
                std::vector<size_t> head(cur.begin(), cur.begin() + lastSpace);
                std::vector<size_t> tail(cur.begin() + lastSpace + 1, cur.end());
                lines.push_back(std::move(head));
                cur = std::move(tail);
            } else {
                // A single word wider than the box is split just before the character that does
                // not fit.
                lines.push_back(cur);
                cur.clear();
            }
            lastSpace = -1;
            // The line now starts elsewhere, so its width and the kerning against its last
            // character have to be worked out again.
            curWidth = WidthOf(chars, cur);
            w = c.advance + (cur.empty() ? 0.0f : Kern(chars[cur.back()], c));
        }
        if (c.cp == U' ') lastSpace = static_cast<long>(cur.size());
        cur.push_back(k);
        curWidth += w;
    }
    // Also runs when cur is empty, so text ending in a newline gets a blank last line.
    lines.push_back(cur);

    // Vertical metrics per line; truncation keeps only lines that fit entirely.
    struct LineInfo {
        std::vector<size_t>* chars;
        float ascent, descent, height, width;
    };
    std::vector<LineInfo> infos;
    float total = 0.0f;
    for (auto& line : lines) {
        Font::Metrics m = line.empty() ? baseMetrics : chars[line.front()].metrics;
        // The tallest character sets the metrics for the whole line.
        for (size_t idx : line) {
            const Font::Metrics& cm = chars[idx].metrics;
            if (cm.LineHeight() > m.LineHeight()) m = cm;
        }
        float lineHeight = m.LineHeight() * s.lineSpacing;
        // Descent is negative below the baseline, so this is the line's own extent without line
        // spacing. Even the first line is dropped if it does not fit.
        if (s.verticalOverflow == VerticalWrapMode::TRUNCATE && total + (m.ascent - m.descent) > s.height + 0.5f) break;
        // Trailing spaces do not count for alignment.
        while (!line.empty() && chars[line.back()].cp == U' ') line.pop_back();
        // Keeps a pointer into lines, which must therefore not grow or shrink from here on.
        infos.push_back({&line, m.ascent, m.descent, lineHeight, WidthOf(chars, line)});
        total += lineHeight;
    }

    // The anchor values run row by row in threes: MIDDLE_RIGHT is 5, so column 2 and row 1.
    int column = static_cast<int>(s.alignment) % 3;
    int row = static_cast<int>(s.alignment) / 3;
    float top = 0.0f;
    // With height 100 and total 40 the text starts 30 down. Text taller than the box gives a
    // negative start and spills out equally above and below.
    if (row == 1) top = (s.height - total) * 0.5f;
    if (row == 2) top = s.height - total;
    result.height = total;
    for (const LineInfo& info : infos) {
        float x = 0.0f;
        if (column == 1) x = (s.width - info.width) * 0.5f;
        if (column == 2) x = s.width - info.width;
        float baseline = -(top + info.ascent);
        Line out;
        out.firstGlyph = result.glyphs.size();
        out.width = info.width;
        out.height = info.height;
        const auto& line = *info.chars;
        for (size_t i = 0; i < line.size(); ++i) {
            const Char& c = chars[line[i]];
            result.glyphs.push_back({c.font, c.cp, c.px, {x, baseline}, c.color, c.italic});
            x += c.advance;
            if (i + 1 < line.size()) x += Kern(c, chars[line[i + 1]]);
        }
        out.glyphCount = result.glyphs.size() - out.firstGlyph;
        result.lines.push_back(out);
        result.width = std::max(result.width, info.width);
        top += info.height;
    }
    return result;
}

void TextLayout::Emit(UIMesh& mesh, const Result& layout, const glm::vec2& topLeft, float alphaFactor,
                      const Color& tint) {
    for (const PlacedGlyph& pg : layout.glyphs) {
        // Blanks have already moved the pen during layout and need no quad.
        if (pg.codepoint == U' ' || pg.codepoint == U'\t') continue;
        const Font::Glyph& g = pg.font->GetGlyph(pg.codepoint, pg.pixelSize);
        if (!g.visible) continue;
        // Whole-pixel pens keep the rasterised glyphs crisp.
        glm::vec2 pen(std::round(topLeft.x + pg.pen.x), std::round(topLeft.y + pg.pen.y));
        Color c = pg.color * tint;
        c.a *= alphaFactor;
        // The slant grows with height above the baseline: a top edge at 10 shifts right by 2,
        // while a part below the baseline shifts left.
        float shearTop = pg.italic ? g.y1 * ITALIC_SHEAR : 0.0f;
        float shearBottom = pg.italic ? g.y0 * ITALIC_SHEAR : 0.0f;
        const UITexture* tex = &pg.font->atlas();
        // The v coordinates are swapped against y: bottom corners take uv1.y and top corners
        // uv0.y.
        UIVertex bl{{pen.x + g.x0 + shearBottom, pen.y + g.y0}, {g.uv0.x, g.uv1.y}, c};
        UIVertex br{{pen.x + g.x1 + shearBottom, pen.y + g.y0}, {g.uv1.x, g.uv1.y}, c};
        UIVertex tr{{pen.x + g.x1 + shearTop, pen.y + g.y1}, {g.uv1.x, g.uv0.y}, c};
        UIVertex tl{{pen.x + g.x0 + shearTop, pen.y + g.y1}, {g.uv0.x, g.uv0.y}, c};
        mesh.AddQuad(bl, br, tr, tl, tex);
    }
}

} // namespace engine
