#pragma once
// One font face: the FreeType face that rasterises its glyphs and the HarfBuzz font that shapes with it.
// Not thread-safe: use a Font from one thread at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct hb_font_t;

/// An 8-bit coverage bitmap of one glyph, rows from top to bottom.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int bearingX = 0;     // pixels from the pen position to the bitmap's left edge
    int bearingY = 0;     // pixels from the baseline up to the bitmap's top edge
    float advance = 0.0f;  // hinted horizontal advance in pixels
    std::vector<uint8_t> pixels;  // width * height bytes
};

class Font {
public:
    /// Opens face `faceIndex` of the font file; null (with a log line) when it cannot be read.
    static std::unique_ptr<Font> Load(const std::string& path, int faceIndex = 0);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Unique in the process (never reused), for caches keyed by font.
    uint32_t id() const;
    const std::string& path() const;
    /// The family name stored in the font file.
    const std::string& family() const;
    int unitsPerEm() const;
    /// Vertical metrics in ems: ascender above the baseline, descender below it (both positive).
    float ascender() const;
    float descender() const;
    float lineGap() const;

    /// The glyph for a character, 0 when the font has none.
    uint32_t GlyphIndex(char32_t c) const;
    bool HasGlyph(char32_t c) const { return GlyphIndex(c) != 0; }

    /// Renders glyph `glyph` at `pixelSize` pixels per em. False (and an empty bitmap) on failure.
    bool Rasterize(uint32_t glyph, int pixelSize, GlyphBitmap& out);

    /// The HarfBuzz font, at a scale of one unit per font unit (for the shaper).
    hb_font_t* harfBuzzFont() const;

private:
    Font();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
