/*
 * Rasterises TrueType glyphs through stb_truetype into one coverage atlas per font and decodes
 * UTF-8 text into the codepoints that index them. GetGlyph is the centre: it looks in the glyph
 * cache, picks this font or its fallback, finds room with Pack and draws the bitmap. When a glyph
 * can't be drawn yet, GetGlyph only sets a flag; BeginFrame acts on it by clearing the atlas and
 * cache together, so it has to run before a frame's glyphs are requested. The regular and bold
 * default fonts live in one process-wide table that loads each on first request.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "engine/assets/LateFiles.h"
#include "engine/runtime/Log.h"

namespace engine {

namespace {
constexpr int INITIAL_ATLAS = 1024;
constexpr int MAX_ATLAS = 4096;
// Blank texels kept to the right of and below each glyph, so neighbours in the atlas never touch.
constexpr int PADDING = 1;
uint64_t s_nextTextureId = 1;

// Index 0 is regular and 1 is bold in all the arrays. A set tried flag beside a null font means
// the load failed and is not repeated.
struct Defaults {
#ifdef __EMSCRIPTEN__
    // The page's first package holds the fonts cut to the game's texts; the whole ones follow.
    std::string paths[2] = {"/fonts/DejaVuSans.ttf", "/fonts/DejaVuSans-Bold.ttf"};
    std::string fallbacks[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
#else
    std::string paths[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    std::string fallbacks[2];
#endif
    std::unique_ptr<Font> fonts[2];
    bool tried[2] = {false, false};
};
Defaults& DefaultFonts() {
    static Defaults s_defaults;
    return s_defaults;
}
} // namespace

struct Font::Impl {
    // stb_truetype keeps a pointer into these bytes rather than a copy, so they must live as long
    // as info does.
    std::unique_ptr<unsigned char[]> data;
    size_t size = 0;
    stbtt_fontinfo info{};
    float emScale1 = 0.0f; // scale that maps the em square to one pixel
    int ascent = 0, descent = 0, lineGap = 0;
};

Font::Font() : m_impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares that type.
Font::~Font() = default;

std::unique_ptr<Font> Font::FromFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open font file";
        return nullptr;
    }
    // Read whole: a character at a time through the stream costs more than the font's set-up.
    // Into storage that is not zeroed first: the read fills it.
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure; like an empty file, that skips the read and ends in the "not a
    // TrueType font" error.
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::unique_ptr<unsigned char[]> bytes;
    size_t got = 0;
    if (size > 0) {
        bytes.reset(new unsigned char[static_cast<size_t>(size)]);
        in.read(reinterpret_cast<char*>(bytes.get()), size);
        got = static_cast<size_t>(std::max<std::streamsize>(0, in.gcount()));
    }
    // The constructor is private, so make_unique could not call it.
    std::unique_ptr<Font> font(new Font());
    font->m_path = path;
    Impl& im = *font->m_impl;
    im.data = std::move(bytes);
    im.size = got;
    // The size test comes first so that stb is never handed a null buffer.
    int offset = im.size == 0 ? -1 : stbtt_GetFontOffsetForIndex(im.data.get(), 0);
    if (offset < 0 || !stbtt_InitFont(&im.info, im.data.get(), offset)) {
        error = path + ": not a TrueType font";
        return nullptr;
    }
    im.emScale1 = stbtt_ScaleForMappingEmToPixels(&im.info, 1.0f);
    stbtt_GetFontVMetrics(&im.info, &im.ascent, &im.descent, &im.lineGap);
    font->ResetAtlas(INITIAL_ATLAS);
    return font;
}

Font* Font::Default(bool bold) {
    Defaults& d = DefaultFonts();
    int i = bold ? 1 : 0;
    if (!d.tried[i]) {
        // Set before loading, so a failure is logged once and later calls just return null.
        d.tried[i] = true;
        std::string error;
        d.fonts[i] = FromFile(d.paths[i], error);
        if (!d.fonts[i]) Debug::LogError("UI font unavailable, texts will not show: " + error);
        if (d.fonts[i] && !d.fallbacks[i].empty()) d.fonts[i]->SetFallback(d.fallbacks[i]);
    }
    return d.fonts[i].get();
}

// A font already loaded keeps its file, since callers may hold its pointer. For one not loaded,
// clearing the tried flag lets Default() make a new attempt even after an earlier failure.
void Font::SetDefaultPaths(const std::string& regular, const std::string& bold) {
    Defaults& d = DefaultFonts();
    if (!d.fonts[0]) {
        d.paths[0] = regular;
        d.tried[0] = false;
    }
    if (!d.fonts[1]) {
        d.paths[1] = bold;
        d.tried[1] = false;
    }
}

void Font::SetDefaultFallbackPaths(const std::string& regular, const std::string& bold) {
    Defaults& d = DefaultFonts();
    d.fallbacks[0] = regular;
    d.fallbacks[1] = bold;
    for (int i = 0; i < 2; ++i)
        if (d.fonts[i]) d.fonts[i]->SetFallback(d.fallbacks[i]);
}

// Destroys any fallback already loaded and clears the flags, so the new path gets its own attempt
// at the next character that needs it.
void Font::SetFallback(const std::string& path) {
    m_fallbackPath = path;
    m_fallback.reset();
    m_fallbackTried = false;
    m_fallbackAwaited = false;
}

// Null has two meanings, told apart by m_fallbackTried: false while the file is still awaited,
// true once it is missing or failed to load. GetGlyph and BeginFrame both rely on that difference.
Font* Font::Fallback() {
    if (m_fallback || m_fallbackTried || m_fallbackPath.empty()) return m_fallback.get();
    std::error_code ec;
    if (!std::filesystem::exists(m_fallbackPath, ec)) {
        if (LateFiles::Awaited(m_fallbackPath)) return nullptr; // asked again until the wait ends
        m_fallbackTried = true;
        Debug::LogError("UI font: the fallback " + m_fallbackPath + " is missing; characters outside " + m_path +
                        " show as boxes");
        return nullptr;
    }
    m_fallbackTried = true;
    std::string error;
    m_fallback = FromFile(m_fallbackPath, error);
    if (!m_fallback) Debug::LogError("UI font: " + error + "; characters outside " + m_path + " show as boxes");
    return m_fallback.get();
}

Font::Metrics Font::MetricsFor(float pixelSize) const {
    // Font units to pixels: with an em of 2048 units and a size of 32, s is 1/64, so an ascent of
    // 1900 becomes about 29.7 pixels.
    float s = m_impl->emScale1 * pixelSize;
    return {static_cast<float>(m_impl->ascent) * s, static_cast<float>(m_impl->descent) * s,
            static_cast<float>(m_impl->lineGap) * s};
}

// The cache must be emptied with the pixels, because every cached glyph holds texture coordinates
// into the old ones. References returned by GetGlyph end here.
void Font::ResetAtlas(int size) {
    m_atlas.id = s_nextTextureId++;
    m_atlas.width = size;
    m_atlas.height = size;
    m_atlas.pixels = ZeroedBytes(static_cast<size_t>(size) * static_cast<size_t>(size));
    ++m_atlas.version;
    m_glyphs.clear();
    m_shelfX = m_shelfY = m_shelfHeight = 0;
    m_overflowed = false;
}

void Font::BeginFrame() {
    if (m_fallbackAwaited && (Fallback() || m_fallbackTried)) {
        // The fallback came (or its wait ended): the characters left blank meanwhile are drawn.
        m_fallbackAwaited = false;
        ResetAtlas(m_atlas.width);
        return;
    }
    if (!m_overflowed) return;
    // Widths go 1024, 2048, 4096; at the maximum the atlas is cleared without growing, which drops
    // glyphs no longer in use.
    ResetAtlas(std::min(MAX_ATLAS, m_atlas.width * 2));
}

void Font::BeginFrameAll() {
    for (auto& f : DefaultFonts().fonts)
        if (f) f->BeginFrame();
}

bool Font::Pack(int w, int h, int& x, int& y) {
    // Rejects a glyph larger than the whole atlas before the current shelf is closed for nothing.
    if (w + PADDING > m_atlas.width || h + PADDING > m_atlas.height) return false;
    // Starts a new shelf below the tallest glyph of this one: in a 1024-wide atlas with m_shelfX
    // at 1000, a 30-wide glyph needs 1031 and moves down.
    if (m_shelfX + w + PADDING > m_atlas.width) {
        m_shelfY += m_shelfHeight;
        m_shelfX = 0;
        m_shelfHeight = 0;
    }
    if (m_shelfY + h + PADDING > m_atlas.height) return false;
    x = m_shelfX;
    y = m_shelfY;
    m_shelfX += w + PADDING;
    m_shelfHeight = std::max(m_shelfHeight, h + PADDING);
    return true;
}

const Font::Glyph& Font::GetGlyph(uint32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 1024);
    // Size in the high half, codepoint in the low: 'A' (0x41) at 16 pixels gives 0x1000000041.
    uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | codepoint;
    auto it = m_glyphs.find(key);
    if (it != m_glyphs.end()) return it->second;

    int glyph = stbtt_FindGlyphIndex(&m_impl->info, static_cast<int>(codepoint));
    Impl* from = m_impl.get();
    bool uncached = false;
    // Glyph 0 is the font's missing-glyph box. Control characters below 0x20 never cause the
    // fallback to be loaded.
    if (glyph == 0 && codepoint >= 0x20 && !m_fallbackPath.empty()) {
        if (Font* fallback = Fallback()) {
            // Drawn from the fallback at its own scale for the size: the same em, the same size.
            const int other = stbtt_FindGlyphIndex(&fallback->m_impl->info, static_cast<int>(codepoint));
            if (other != 0) {
                from = fallback->m_impl.get();
                glyph = other;
            }
        } else if (!m_fallbackTried) {
            m_fallbackAwaited = true;
            uncached = true;
        }
    }
    Impl& im = *from;
    float scale = im.emScale1 * static_cast<float>(pixelSize);
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&im.info, glyph, &advance, &lsb);
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    stbtt_GetGlyphBitmapBox(&im.info, glyph, scale, scale, &ix0, &iy0, &ix1, &iy1);

    Glyph g;
    g.advance = static_cast<float>(advance) * scale;
    // stb boxes are y-down from the baseline; ours are y-up.
    g.x0 = static_cast<float>(ix0);
    g.x1 = static_cast<float>(ix1);
    // The flip swaps top and bottom: iy0 = -12 and iy1 = 3 become y1 = 12 and y0 = -3.
    g.y0 = static_cast<float>(-iy1);
    g.y1 = static_cast<float>(-iy0);
    int w = ix1 - ix0, h = iy1 - iy0;
    int px = 0, py = 0;
    if (uncached) {
        // Its space only, not kept: drawn once the fallback is here.
        static Glyph s_waiting;
        s_waiting = g;
        return s_waiting;
    }
    // Blank glyphs such as the space skip packing but are still cached, with their advance and
    // visible left false.
    if (w > 0 && h > 0 && !stbtt_IsGlyphEmpty(&im.info, glyph)) {
        if (Pack(w, h, px, py)) {
            unsigned char* dst = m_atlas.pixels.data() + static_cast<size_t>(py) * static_cast<size_t>(m_atlas.width) +
                                 static_cast<size_t>(px);
            stbtt_MakeGlyphBitmap(&im.info, dst, w, h, m_atlas.width, scale, scale, glyph);
            ++m_atlas.version;
            float aw = static_cast<float>(m_atlas.width), ah = static_cast<float>(m_atlas.height);
            g.uv0 = {static_cast<float>(px) / aw, static_cast<float>(py) / ah};
            g.uv1 = {static_cast<float>(px + w) / aw, static_cast<float>(py + h) / ah};
            g.visible = true;
        } else {
            // Not cached: the atlas is rebuilt larger at the next frame and the glyph drawn then.
            m_overflowed = true;
            static Glyph s_pending;
            s_pending = g;
            return s_pending;
        }
    }
    // Rehashing an unordered_map does not move its elements, so references handed out earlier
    // survive later insertions.
    return m_glyphs.emplace(key, g).first->second;
}

float Font::Kerning(uint32_t left, uint32_t right, int pixelSize) const {
    Impl& im = *m_impl;
    float scale = im.emScale1 * static_cast<float>(pixelSize);
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&im.info, static_cast<int>(left), static_cast<int>(right))) *
           scale;
}

// Goes through GetGlyph, so measuring also rasterises and can fill the atlas. "AV" adds the
// advance of A, the kerning of the pair, then the advance of V.
float Font::MeasureAdvance(const std::u32string& text, int pixelSize) {
    float x = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        x += GetGlyph(text[i], pixelSize).advance;
        if (i + 1 < text.size()) x += Kerning(text[i], text[i + 1], pixelSize);
    }
    return x;
}

// The lead byte gives the number of continuation bytes, each adding six bits: E2 82 AC goes 0x2,
// 0x82, 0x20AC.
std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        int extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1Fu;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0Fu;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07u;
            extra = 3;
        } else {
            // A stray continuation byte or a lead of 0xF8 and above is replaced on its own.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (i + static_cast<size_t>(extra) >= s.size()) { // truncated sequence at the end
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so the byte that broke the sequence is decoded afresh: C3
            // 41 gives U+FFFD, then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace engine
