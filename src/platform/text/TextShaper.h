#pragma once
// Turns one paragraph into shaped runs: bidi levels from FriBiDi, runs split by level, script and font
// (each script's font chain, character by character), and HarfBuzz glyphs for each run. Results are
// cached by text and direction (they do not depend on the size: positions are in ems).
// Not thread-safe: one shaper per thread.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text/TextScript.h"

class Font;
class FontLibrary;

/// One glyph; positions in ems (multiply by the pixel size).
struct ShapedGlyph {
    uint32_t glyph = 0;
    uint32_t cluster = 0;   // index of the first character of the glyph's cluster in the paragraph
    float advance = 0.0f;   // horizontal pen advance
    float offsetX = 0.0f;   // shift from the pen position, right positive
    float offsetY = 0.0f;   // shift from the baseline, up positive
};

/// Consecutive characters with one bidi level, script and font.
struct ShapedRun {
    Font* font = nullptr;  // null only when no font is loaded at all
    TextScript script = TextScript::Latin;
    uint8_t level = 0;      // bidi embedding level: odd is right-to-left
    uint32_t start = 0;     // characters [start, end) of the paragraph
    uint32_t end = 0;
    uint32_t glyphBegin = 0;  // glyphs [glyphBegin, glyphEnd) of ShapedParagraph::glyphs,
    uint32_t glyphEnd = 0;    // in visual order (left to right) within the run
};

struct ShapedParagraph {
    std::u32string text;
    std::vector<ShapedRun> runs;       // logical order, covering the whole text
    std::vector<ShapedGlyph> glyphs;
    std::vector<float> advances;       // per character, ems: a cluster's advance sits on its first character
    std::vector<uint8_t> clusterStart; // 1 where a cluster begins (lines may break only there)
    bool rightToLeft = false;          // the resolved base direction
};

class TextShaper {
public:
    explicit TextShaper(FontLibrary& fonts, size_t cacheCapacity = 1024);
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    /// Shapes a paragraph (text without line breaks). Cached: the same text and direction give the
    /// same object until it is evicted (least recently used first) or ClearCache is called.
    /// `preferred`, when given, is tried first for every character it has (a label's own font);
    /// the script chains cover the rest.
    std::shared_ptr<const ShapedParagraph> Shape(std::u32string_view paragraph,
                                                 TextDirection direction = TextDirection::Auto,
                                                 Font* preferred = nullptr);
    /// Shapes without looking at or filling the cache.
    std::shared_ptr<ShapedParagraph> ShapeUncached(std::u32string_view paragraph, TextDirection direction,
                                                   Font* preferred = nullptr);
    /// Call after changing the font chains.
    void ClearCache();
    size_t cacheSize() const { return lru_.size(); }
    uint64_t cacheHits() const { return hits_; }
    uint64_t cacheMisses() const { return misses_; }

private:
    void ResolveLevels(ShapedParagraph& out, TextDirection direction);
    void SplitRuns(ShapedParagraph& out, Font* preferred);
    void ShapeRun(ShapedParagraph& out, ShapedRun& run);

    FontLibrary& fonts_;
    size_t capacity_;
    struct Entry {
        std::u32string key;
        std::shared_ptr<const ShapedParagraph> value;
    };
    std::list<Entry> lru_;  // most recently used first
    std::unordered_map<std::u32string_view, std::list<Entry>::iterator> index_;
    uint64_t hits_ = 0, misses_ = 0;
    bool warnedNoFont_ = false;

    struct Scratch;
    std::unique_ptr<Scratch> scratch_;
};
