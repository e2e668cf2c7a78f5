/*
 * Bridges a text component to the layout code: its settings become a base style, the markup parser
 * splits the string into runs, and the layout places them in the element's screen rectangle.
 * Drawing repeats this whole path on each mesh build, as nothing is cached here.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Font.h"
#include "engine/ui/UIMesh.h"

namespace engine {

Text::Text() { m_raycastTarget = false; }

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Base<Graphic>()
        .Field("m_text", &Text::m_text)
        .Field("m_fontSize", &Text::m_fontSize)
        .Field("m_fontStyle", &Text::m_fontStyle)
        .Field("m_alignment", &Text::m_alignment)
        .Field("m_richText", &Text::m_richText)
        .Field("m_lineSpacing", &Text::m_lineSpacing)
        .Field("m_horizontalOverflow", &Text::m_horizontalOverflow)
        .Field("m_verticalOverflow", &Text::m_verticalOverflow);
}

std::vector<TextRun> Text::Runs() const {
    TextRun base;
    base.color = m_color; // a <color> tag replaces it for its run
    base.bold = m_fontStyle == FontStyle::BOLD || m_fontStyle == FontStyle::BOLD_AND_ITALIC;
    base.italic = m_fontStyle == FontStyle::ITALIC || m_fontStyle == FontStyle::BOLD_AND_ITALIC;
    // A zero or negative font size counts as 1, so the base size is always positive.
    base.size = static_cast<float>(m_fontSize > 0 ? m_fontSize : 1);
    return RichText::Parse(m_text, m_richText, base);
}

TextLayout::Result Text::Layout(const UIPlacement& placement) const {
    Rect r = placement.ScreenRect();
    TextLayout::Settings s;
    s.width = r.width;
    s.height = r.height;
    // The absolute value keeps glyph sizes positive under a mirrored scale. Only the vertical
    // scale counts, so uneven scaling does not stretch the letters.
    s.pixelsPerUnit = std::fabs(placement.scale.y);
    s.alignment = m_alignment;
    s.horizontalOverflow = m_horizontalOverflow;
    s.verticalOverflow = m_verticalOverflow;
    s.lineSpacing = m_lineSpacing;
    return TextLayout::Build(Runs(), s, [](bool bold) { return Font::Default(bold); });
}

glm::vec2 Text::preferredSize() const {
    // The box stays at zero size and the scale at 1, so the result is in canvas units. Both
    // overflow modes are needed: truncation would drop lines against the zero height.
    TextLayout::Settings s;
    s.horizontalOverflow = HorizontalWrapMode::OVERFLOW;
    s.verticalOverflow = VerticalWrapMode::OVERFLOW;
    s.lineSpacing = m_lineSpacing;
    TextLayout::Result r = TextLayout::Build(Runs(), s, [](bool bold) { return Font::Default(bold); });
    return {r.width, r.height};
}

void Text::PopulateMesh(UIMesh& mesh, const UIPlacement& placement, float alpha) const {
    if (m_text.empty()) return;
    TextLayout::Result layout = Layout(placement);
    Rect r = placement.ScreenRect();
    // The layout's pens are relative to the top-left corner with y up, hence xMin and yMax. The
    // tint is applied here and does not affect the layout.
    TextLayout::Emit(mesh, layout, {r.xMin(), r.yMax()}, alpha, m_tint);
}

} // namespace engine
