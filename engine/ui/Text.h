#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

/// A text label in the engine's UI font (DejaVu Sans; bold style uses DejaVu Sans Bold).
/// fontSize is in canvas units (so it scales with the canvas); text is laid out inside the
/// element's rectangle by alignment, wrapped at spaces when horizontalOverflow is WRAP.
/// With richText, <b>, <i>, <color=…> and <size=…> tags style parts of the text.
/// Unlike images, texts do not catch pointer presses unless raycastTarget is set.
class Text : public Graphic {
public:
    enum class FontStyle { NORMAL = 0, BOLD = 1, ITALIC = 2, BOLD_AND_ITALIC = 3 };

    Text();
    static void Reflect(TypeBuilder<Text>& t);

    const std::string& text() const { return m_text; }
    void SetText(const std::string& t) { m_text = t; }
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int s) { m_fontSize = s; }
    FontStyle fontStyle() const { return m_fontStyle; }
    void SetFontStyle(FontStyle s) { m_fontStyle = s; }
    TextAnchor alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor a) { m_alignment = a; }
    bool supportRichText() const { return m_richText; }
    void SetSupportRichText(bool r) { m_richText = r; }
    float lineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float s) { m_lineSpacing = s; }
    HorizontalWrapMode horizontalOverflow() const { return m_horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m) { m_horizontalOverflow = m; }
    VerticalWrapMode verticalOverflow() const { return m_verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m) { m_verticalOverflow = m; }

    /// The laid-out text for a placement (pixels). Empty when no font is available.
    TextLayout::Result Layout(const UIPlacement& placement) const;
    /// Width and height of the text in canvas units without wrapping.
    glm::vec2 preferredSize() const;

    void PopulateMesh(UIMesh& mesh, const UIPlacement& placement, float alpha) const override;

private:
    std::vector<TextRun> Runs() const;

    std::string m_text;
    int m_fontSize = 14;
    FontStyle m_fontStyle = FontStyle::NORMAL;
    TextAnchor m_alignment = TextAnchor::UPPER_LEFT;
    bool m_richText = true;
    float m_lineSpacing = 1.0f;
    HorizontalWrapMode m_horizontalOverflow = HorizontalWrapMode::WRAP;
    VerticalWrapMode m_verticalOverflow = VerticalWrapMode::OVERFLOW;
};

} // namespace engine
