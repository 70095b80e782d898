#pragma once
// Lays UTF-8 text out in a box: paragraphs at "\n", word wrapping, bidi reordering per line,
// alignment, and one quad per visible glyph (screen rectangle plus atlas rectangle).
//
// Coordinates are pixels with the origin at the box's lower-left corner, x right and y up (as Rect).
// Not thread-safe: one TextLayout per thread.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/math/Geometry.h"
#include "platform/math/Vector2.h"
#include "platform/text/ShelfPacker.h"
#include "platform/text/TextScript.h"

class Font;
class FontLibrary;
class GlyphAtlas;
class TextShaper;

enum class HorizontalAlign : uint8_t { Left, Center, Right };
enum class VerticalAlign : uint8_t { Top, Middle, Bottom };

struct TextLayoutSettings {
    int fontSize = 24;           // pixels per em, 1..1024
    Vector2 boxSize{0, 0};       // pixels; a side of 0 or less means "as large as the text"
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    bool wrap = true;            // break lines at spaces (or inside a word too long for the box width)
    float lineSpacing = 1.0f;    // multiplies the distance between baselines
    TextDirection direction = TextDirection::Auto;  // base direction of every paragraph
    Font* font = nullptr;        // tried first for every character it has; the script chains cover the rest
};

/// One visible glyph.
struct GlyphQuad {
    Rect screen;          // where to draw, in box pixels (y up)
    Rect uv;              // atlas texture coordinates (v = 0 at the page's top row)
    AtlasRect atlas;      // atlas pixels, top-left origin
    int page = 0;         // atlas page
    uint32_t glyph = 0;   // glyph index in its font
    uint32_t source = 0;  // byte offset in the UTF-8 text of the glyph's first character
    int line = 0;
};

/// One laid-out line. Quads of a line are contiguous and in visual order, left to right.
struct TextLine {
    int firstQuad = 0;
    int quadCount = 0;
    float x = 0.0f;        // left edge of the line (pen start)
    float baseline = 0.0f; // y of the baseline
    float width = 0.0f;    // advance width, trailing spaces excluded
    uint32_t sourceBegin = 0, sourceEnd = 0;  // UTF-8 byte range of the line's characters
    bool rightToLeft = false;  // the paragraph's resolved direction
};

struct TextLayoutResult {
    std::vector<GlyphQuad> quads;
    std::vector<TextLine> lines;
    Vector2 size;       // widest line by the lines' block height (0 x 0 for empty text)
    Rect bounds;        // the block in box pixels: left of the leftmost line, bottom of the last line
    float ascent = 0.0f;       // pixels above the baseline of the fonts used
    float descent = 0.0f;      // pixels below it
    float lineAdvance = 0.0f;  // baseline to baseline
    uint64_t atlasGeneration = 0;  // uv values are stale once GlyphAtlas::generation() differs

    void Clear();
};

class TextLayout {
public:
    TextLayout(FontLibrary& fonts, GlyphAtlas& atlas);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    /// Lays `utf8` out into `out` (reusing its storage). Glyphs not yet in the atlas are added.
    /// Block height = ascent + descent + (lines - 1) * lineAdvance, where lineAdvance =
    /// (ascent + descent + line gap) * lineSpacing; every "\n" starts a line, so "a\n" has two.
    void Layout(std::string_view utf8, const TextLayoutSettings& settings, TextLayoutResult& out);
    TextLayoutResult Layout(std::string_view utf8, const TextLayoutSettings& settings);
    /// The size Layout would report, without touching the atlas.
    Vector2 Measure(std::string_view utf8, const TextLayoutSettings& settings);

    TextShaper& shaper() { return *shaper_; }

private:
    void Run(std::string_view utf8, const TextLayoutSettings& settings, TextLayoutResult& out, bool buildQuads);

    FontLibrary& fonts_;
    GlyphAtlas& atlas_;
    std::unique_ptr<TextShaper> shaper_;
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;
};
