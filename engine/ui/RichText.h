#pragma once
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

/// A stretch of text with one style.
struct TextRun {
    std::u32string text;
    Color color;
    bool bold = false;
    bool italic = false;
    float size = 0.0f; // font size in canvas units
};

/// Splits markup into styled runs. Tags: <b>…</b>, <i>…</i>, <color=#RRGGBB[AA]>/<color=name>…
/// </color> and <size=N>…</size>, nested. A tag that is malformed, unknown or closes something
/// not open is kept as plain text, as is everything when `rich` is false.
class RichText {
public:
    static std::vector<TextRun> Parse(const std::string& utf8, bool rich, const TextRun& base);
    /// "#RRGGBB", "#RRGGBBAA" or a colour name (white, black, red, green, blue, yellow, grey,
    /// gray, cyan, magenta, orange, clear). False when unreadable.
    static bool ParseColor(const std::string& text, Color& out);
};

} // namespace engine
