// Fonts cut to the game's texts draw what they lack from a fallback font, also one that arrives
// after the game has started.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/LateFiles.h"
#include "engine/ui/Font.h"
#include "tests/support/Process.h"

namespace fs = std::filesystem;
using engine::Font;

namespace {

const std::string FULL = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string SUBSET = std::string(HAUL_SUBSET_FONT_DIR) + "/DejaVuSans.ttf";
constexpr uint32_t IN_SUBSET = U'A';
constexpr uint32_t OUTSIDE = 0x0416; // Cyrillic Zhe: in DejaVu Sans, in no text of the game
constexpr int PX = 32;

// A failed load is reported here without ending the test, and null is returned, so SetUp asserts
// on both fonts before it uses them.
std::unique_ptr<Font> Load(const std::string& path) {
    std::string error;
    auto font = Font::FromFile(path, error);
    EXPECT_NE(font, nullptr) << error;
    return font;
}

class FontFallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the null fonts are never touched.
        if (!fs::exists(FULL)) GTEST_SKIP() << "DejaVu Sans is not installed (package fonts-dejavu-core)";
        engine::LateFiles::Clear();
        m_full = Load(FULL);
        m_subset = Load(SUBSET);
        ASSERT_TRUE(m_full && m_subset);
        // This code point is for private use, so the font has no glyph for it and the advance
        // measured is that of the box.
        m_box = m_subset->GetGlyph(0x10FFFD, PX).advance; // the missing-glyph box
        // The tests recognise the box by its advance alone. If the real glyph were equally wide,
        // they could not tell the two apart.
        ASSERT_NE(m_full->GetGlyph(OUTSIDE, PX).advance, m_box);
    }
    void TearDown() override { engine::LateFiles::Clear(); }
    std::unique_ptr<Font> m_full, m_subset;
    float m_box = 0.0f;
};

TEST_F(FontFallbackTest, TheSubsetIsSmallAndDrawsWhatItLacksFromTheFallback) {
    EXPECT_LT(fs::file_size(SUBSET) * 5, fs::file_size(FULL));
    EXPECT_EQ(m_subset->GetGlyph(IN_SUBSET, PX).advance, m_full->GetGlyph(IN_SUBSET, PX).advance);
    EXPECT_EQ(m_subset->GetGlyph(OUTSIDE, PX).advance, m_box) << "without a fallback: the box";

    // A separate font gets the fallback, so m_subset stays without one.
    auto cut = Load(SUBSET);
    cut->SetFallback(FULL);
    const Font::Glyph& g = cut->GetGlyph(OUTSIDE, PX);
    EXPECT_TRUE(g.visible);
    EXPECT_EQ(g.advance, m_full->GetGlyph(OUTSIDE, PX).advance);
    EXPECT_EQ(g.x1 - g.x0, m_full->GetGlyph(OUTSIDE, PX).x1 - m_full->GetGlyph(OUTSIDE, PX).x0);
    EXPECT_EQ(cut->GetGlyph(IN_SUBSET, PX).advance, m_full->GetGlyph(IN_SUBSET, PX).advance);
}

TEST_F(FontFallbackTest, ALateFallbackIsWaitedForAndTheBlankGlyphsAreDrawnWhenItComes) {
    enum class End { ARRIVES, FETCH_OVER };
    for (End end : {End::ARRIVES, End::FETCH_OVER}) {
        SCOPED_TRACE(end == End::ARRIVES ? "arrives" : "fetch over");
        haul::test::TempDir dir;
        const std::string late = (fs::path(dir.path()) / "DejaVuSans.ttf").string();
        // The path is announced before SetFallback names it, so the absent file counts as on its
        // way and not as missing.
        engine::LateFiles::Expect({late}, 60.0);
        auto cut = Load(SUBSET);
        cut->SetFallback(late);
        const Font::Glyph waiting = cut->GetGlyph(OUTSIDE, PX);
        EXPECT_FALSE(waiting.visible) << "blank while the font is on its way";
        // Nothing has arrived yet at this frame, so the atlas id read after it is the baseline: a
        // later change can only come from the copy or from Settle.
        cut->BeginFrame();
        const uint64_t atlas = cut->atlas().id;
        // Nobody tells the font about the copy; the next BeginFrame has to notice the file itself.
        if (end == End::ARRIVES) fs::copy_file(FULL, late);
        if (end == End::FETCH_OVER) engine::LateFiles::Settle();
        cut->BeginFrame();
        // The blank glyph was already handed out, so both endings need a new atlas, even the one
        // that only swaps the blank for the box.
        EXPECT_NE(cut->atlas().id, atlas) << "drawn again";
        const Font::Glyph& now = cut->GetGlyph(OUTSIDE, PX);
        if (end == End::ARRIVES) {
            EXPECT_TRUE(now.visible);
            EXPECT_EQ(now.advance, m_full->GetGlyph(OUTSIDE, PX).advance);
        } else {
            EXPECT_EQ(now.advance, m_box) << "the wait is over: the box";
        }
    }
}

} // namespace
