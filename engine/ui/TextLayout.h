#pragma once
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/RichText.h"

namespace engine {

class Font;
struct UIMesh;

enum class TextAnchor {
    UPPER_LEFT = 0,
    UPPER_CENTER = 1,
    UPPER_RIGHT = 2,
    MIDDLE_LEFT = 3,
    MIDDLE_CENTER = 4,
    MIDDLE_RIGHT = 5,
    LOWER_LEFT = 6,
    LOWER_CENTER = 7,
    LOWER_RIGHT = 8,
};
enum class HorizontalWrapMode { WRAP = 0, OVERFLOW = 1 };
enum class VerticalWrapMode { TRUNCATE = 0, OVERFLOW = 1 };

/// Lays styled runs out in a box and turns them into glyph quads. All lengths in screen pixels:
/// callers convert canvas units with the element's scale, so glyphs rasterise at the size shown.
class TextLayout {
public:
    struct Settings {
        float width = 0.0f;
        float height = 0.0f;
        float pixelsPerUnit = 1.0f; // run sizes are canvas units; this converts to pixels
        TextAnchor alignment = TextAnchor::UPPER_LEFT;
        HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::WRAP;
        VerticalWrapMode verticalOverflow = VerticalWrapMode::OVERFLOW;
        float lineSpacing = 1.0f;
    };
    struct PlacedGlyph {
        Font* font = nullptr;
        char32_t codepoint = 0;
        int pixelSize = 0;
        glm::vec2 pen{0.0f}; // baseline position, relative to the box's top-left, y up (so <= 0)
        Color color;
        bool italic = false;
    };
    struct Line {
        size_t firstGlyph = 0;
        size_t glyphCount = 0;
        float width = 0.0f;
        float height = 0.0f;
    };
    struct Result {
        std::vector<PlacedGlyph> glyphs;
        std::vector<Line> lines;
        float width = 0.0f;  // widest line
        float height = 0.0f; // all kept lines
    };

    /// `fontFor(bold)` gives the font of a style (may return null: those runs are skipped).
    static Result Build(const std::vector<TextRun>& runs, const Settings& s, const std::function<Font*(bool)>& fontFor);
    /// Appends quads for a laid-out text; `topLeft` is the box's top-left corner in pixels.
    static void Emit(UIMesh& mesh, const Result& layout, const glm::vec2& topLeft, float alphaFactor,
                     const Color& tint);
};

} // namespace engine
