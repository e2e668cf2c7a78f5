/*
 * Follows text from markup to drawable quads: rich text is split into styled runs, UTF-8 is
 * decoded to code points, lines are wrapped and aligned, and a mesh is built from the glyphs. The
 * parsing and decoding tests need no canvas or font. The layout tests share a fixture that makes a
 * canvas and skips when the default font is absent. The last test covers the errors reported when
 * a font cannot be loaded.
 */
#include <gtest/gtest.h>

#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIMesh.h"
#include "tests/support/UITestSupport.h"

using namespace engine;
using ui_test::UITest;

namespace {

// Keeps one byte per code point, so a new case with text beyond ASCII would compare wrongly.
std::string Utf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) out += static_cast<char>(c); // the cases below are ASCII
    return out;
}

} // namespace

// A valid tag ends the current run and starts one in the new style, and no empty runs are
// expected. An unknown tag, a bad colour or a closing tag with nothing open stays in the text, and
// an unclosed tag lasts to the end.
TEST(RichText, TagsStyleRunsAndBadTagsStayAsText) {
    struct Case {
        const char* markup;
        bool rich;
        std::vector<std::string> texts;
        std::vector<bool> bold;
    };
    const Case cases[] = {
        {"plain", true, {"plain"}, {false}},
        {"a <b>bold</b> word", true, {"a ", "bold", " word"}, {false, true, false}},
        {"<b>a <i>b</i></b>", true, {"a ", "b"}, {true, true}},
        {"<b>unclosed", true, {"unclosed"}, {true}},
        {"closing </b> not open", true, {"closing </b> not open"}, {false}},
        {"<wave>x</wave>", true, {"<wave>x</wave>"}, {false}},
        {"<color=nope>x</color>", true, {"<color=nope>x</color>"}, {false}},
        {"<b>off</b>", false, {"<b>off</b>"}, {false}},
        {"3 < 4 > 2", true, {"3 < 4 > 2"}, {false}},
    };
    // The style a run has where no tag changes it. It is set apart from the tag values below, so a
    // tag that was ignored would show.
    TextRun base;
    base.color = Color::white();
    base.size = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        auto runs = RichText::Parse(c.markup, c.rich, base);
        std::vector<std::string> texts;
        std::vector<bool> bold;
        for (auto& r : runs) {
            texts.push_back(Utf8(r.text));
            bold.push_back(r.bold);
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(bold, c.bold);
    }
    auto runs = RichText::Parse("<color=#FF000080>red</color><size=20>small</size>", true, base);
    // Fatal on a mismatch, because the lines below index both runs.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].color, Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(runs[1].size, 20.0f);
    // The closing tag has to restore the base colour for the following run.
    EXPECT_EQ(runs[1].color, Color::white());
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9"), U"a\u00E9");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "b"),
              U"\uFFFDb");
    // The two bytes left of a three-byte sequence give one replacement character, not two.
    EXPECT_EQ(DecodeUtf8("c\xE2\x82"), U"c\uFFFD"); // cut short at the end
}

class TextLayoutTest : public UITest {
protected:
    // A skip here keeps the test body from running, so the tests can use the font and the canvas
    // without checking them.
    void SetUp() override {
        UITest::SetUp();
        if (!Font::Default()) GTEST_SKIP() << "DejaVu Sans is not installed (package fonts-dejavu-core)";
        m_canvas = MakeCanvas();
    }
    Text* MakeText(const std::string& s, glm::vec2 size, TextAnchor align) {
        auto* rt = MakeRect(m_canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->SetText(s);
        t->SetFontSize(40);
        t->SetAlignment(align);
        return t;
    }
    Canvas* m_canvas = nullptr;
};

TEST_F(TextLayoutTest, WrapsAtSpacesAndAlignsEachLine) {
    Text* t = MakeText("LEVEL 12 COMPLETE", {240, 200}, TextAnchor::MIDDLE_CENTER);
    auto placement = t->rectTransform()->placement();
    TextLayout::Result layout = t->Layout(placement);
    ASSERT_EQ(layout.lines.size(), 2u); // "LEVEL 12" / "COMPLETE": the whole string is wider than 240
    // Five letters, a space and two digits: the inner space counts as a glyph, while the space at
    // the line break belongs to neither line's expected text.
    EXPECT_EQ(layout.lines[0].glyphCount, 8u);
    EXPECT_LE(layout.width, 240.0f);
    for (const auto& line : layout.lines) {
        float left = layout.glyphs[line.firstGlyph].pen.x;
        EXPECT_NEAR(left, (240.0f - line.width) / 2, 0.5f); // centred
    }
    // Middle alignment: the block sits in the vertical middle of the box.
    float firstBaseline = -layout.glyphs.front().pen.y;
    // Pen y runs negative downwards from the top of the box, hence the sign change above. The
    // first of two baselines must lie in the upper half of the text block.
    EXPECT_GT(firstBaseline, (200.0f - layout.height) / 2);
    EXPECT_LT(firstBaseline, (200.0f - layout.height) / 2 + layout.height / 2);

    t->SetHorizontalOverflow(HorizontalWrapMode::OVERFLOW);
    EXPECT_EQ(t->Layout(placement).lines.size(), 1u);
    // Overflow is still on, so these lines come from the newlines alone, and the empty one counts.
    t->SetText("one\ntwo\n\nfour");
    EXPECT_EQ(t->Layout(placement).lines.size(), 4u);
}

TEST_F(TextLayoutTest, GlyphsScaleWithTheCanvasAndSitInsideTheBox) {
    Text* t = MakeText("$245", {400, 100}, TextAnchor::UPPER_RIGHT);
    t->SetColor(Color(1, 1, 0, 1));
    UIMesh full;
    t->PopulateMesh(full, t->rectTransform()->placement(), 1.0f);
    ASSERT_EQ(full.indices.size(), 4u * 6u); // one quad per glyph
    // The glyphs share one atlas texture, so a single draw command is enough.
    ASSERT_EQ(full.commands.size(), 1u);
    EXPECT_EQ(full.commands[0].texture, &Font::Default()->atlas());
    // Vertices are compared with the screen rectangle, so the mesh has to be in screen pixels, not
    // canvas units.
    Rect box = t->rectTransform()->GetScreenRect();
    float right = 0, top = -1e9f;
    for (auto& v : full.vertices) {
        EXPECT_GE(v.position.x, box.xMin());
        right = std::max(right, v.position.x);
        top = std::max(top, v.position.y);
        EXPECT_EQ(v.color, Color(1, 1, 0, 1));
    }
    EXPECT_NEAR(right, box.xMax(), 4.0f); // right-aligned
    EXPECT_LE(top, box.yMax() + 1.0f);

    // On a half-size screen the same text is laid out at half the pixel size.
    Display::SetSize(540, 960);
    UIMesh half;
    // The placement is fetched again because the one used for the first mesh belongs to the larger
    // screen.
    t->PopulateMesh(half, t->rectTransform()->placement(), 1.0f);
    auto width = [](const UIMesh& m) {
        float lo = 1e9f, hi = -1e9f;
        for (auto& v : m.vertices) {
            lo = std::min(lo, v.position.x);
            hi = std::max(hi, v.position.x);
        }
        return hi - lo;
    };
    EXPECT_NEAR(width(half), width(full) / 2, 3.0f);
}

TEST(FontFile, MissingOrBrokenFilesAreReportedByName) {
    std::string error;
    EXPECT_EQ(Font::FromFile("/nonexistent/Font.ttf", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/Font.ttf"), std::string::npos);
    // A text file that can be opened, so the failure comes from its contents and not from a
    // missing path.
    EXPECT_EQ(Font::FromFile("/etc/passwd", error), nullptr);
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}
