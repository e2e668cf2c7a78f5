#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/UIMesh.h"

namespace engine {

/// A TrueType font rasterised on demand into a coverage atlas, one glyph per (codepoint, pixel
/// size). Positions are in pixels with y up; a glyph's box is relative to the pen on the baseline.
/// The atlas is one texture per font; when it fills up it is cleared at the next BeginFrame
/// (and grows, up to 4096 square), and glyphs are rasterised again as texts ask for them.
class Font {
public:
    struct Glyph {
        float advance = 0.0f;
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f; // box: left, bottom, right, top
        glm::vec2 uv0{0.0f};                              // atlas top-left
        glm::vec2 uv1{0.0f};                              // atlas bottom-right
        bool visible = false;                             // has pixels in the atlas
    };
    struct Metrics {
        float ascent = 0.0f;  // above the baseline, positive
        float descent = 0.0f; // below the baseline, negative
        float lineGap = 0.0f;
        float LineHeight() const { return ascent - descent + lineGap; }
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Loads a .ttf file. Null with `error` set (naming the file) when it cannot be read or parsed.
    static std::unique_ptr<Font> FromFile(const std::string& path, std::string& error);

    /// The engine's UI fonts (DejaVu Sans, regular and bold), loaded on first use from the
    /// configured paths. Null when the file is missing; the failure is logged once.
    static Font* Default(bool bold = false);
    /// Where Default() loads from (the system's DejaVu files unless set). Takes effect for fonts
    /// not loaded yet.
    static void SetDefaultPaths(const std::string& regular, const std::string& bold);
    /// The fonts Default() falls back to for characters its fonts lack (none unless set; the
    /// browser build's fonts are cut to the game's texts and fall back to the whole ones).
    static void SetDefaultFallbackPaths(const std::string& regular, const std::string& bold);

    /// A font consulted for characters this one lacks, loaded from `path` when first needed. A
    /// fallback file still on its way (LateFiles) is waited for: until it comes such characters
    /// keep their space but are left blank, then every glyph is drawn again. A fallback that never
    /// comes leaves them the missing-glyph box.
    void SetFallback(const std::string& path);

    const std::string& path() const { return m_path; }
    /// Metrics for a font size in pixels (the size maps the em square to that many pixels).
    Metrics MetricsFor(float pixelSize) const;
    /// The glyph for a codepoint at an integer pixel size, rasterised if needed. A codepoint the
    /// font lacks gives its missing-glyph box. The reference stays valid until BeginFrame.
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    /// Extra advance between two codepoints at the size (usually negative or 0).
    float Kerning(uint32_t left, uint32_t right, int pixelSize) const;
    /// Advance of a run of codepoints at a size, kerning included (no wrapping).
    float MeasureAdvance(const std::u32string& text, int pixelSize);

    const UITexture& atlas() const { return m_atlas; }
    /// Clears an atlas that overflowed during the previous frame. Call before building meshes.
    void BeginFrame();
    /// BeginFrame on every default font already loaded.
    static void BeginFrameAll();

private:
    Font();
    bool Pack(int w, int h, int& x, int& y);
    Font* Fallback();
    void ResetAtlas(int size);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_path;
    UITexture m_atlas;
    std::unordered_map<uint64_t, Glyph> m_glyphs;
    // Shelf packer: rows of glyphs left to right, rows top to bottom.
    int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;
    bool m_overflowed = false;
    std::string m_fallbackPath;
    std::unique_ptr<Font> m_fallback;
    bool m_fallbackTried = false;
    bool m_fallbackAwaited = false; // a glyph was left blank while the fallback was on its way
};

/// UTF-8 to codepoints; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& utf8);

} // namespace engine
