/*
 * Turns UTF-8 text into positioned lines and textured glyph quads. Run does the work for Layout
 * and Measure: it filters the decoded characters, splits them into paragraphs at newlines, shapes
 * each one, breaks it into lines, aligns the block and then places glyphs in visual order. Shaped
 * advances and offsets are in ems and are scaled by the font size here, and y grows upwards from
 * the bottom of the area. Working buffers live in a Scratch shared by successive calls, so calls
 * on one object must not overlap.
 */
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/text/Font.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextShaper.h"
#include "platform/text/Utf8.h"

namespace {

constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 1024;
constexpr float kWrapSlack = 0.01f;  // pixels a line may overhang the box before it breaks
// Vertical metrics used when no font is loaded, in ems.
constexpr float kFallbackAscender = 0.8f;
constexpr float kFallbackDescender = 0.2f;

/// Where a line may break: after these (they hang at the end of the line and are not drawn there).
bool IsBreakSpace(char32_t c) {
    // U+2007 is left out of the range because Unicode defines it as non-breaking, and U+00A0 is
    // absent for the same reason. U+200B has no width but still allows a break.
    return c == U' ' || c == 0x3000 || c == 0x200B || (c >= 0x2000 && c <= 0x200A && c != 0x2007) || c == 0x1680;
}

// Indices count from the start of the paragraph, and end is exclusive. Add the paragraph's first
// index to reach the filtered text or its source offsets.
struct LineSpan {
    uint32_t paragraph;
    uint32_t start, end;  // characters of the paragraph, trailing spaces excluded
    float width;          // pixels
};

float SpanWidth(const ShapedParagraph& p, uint32_t start, uint32_t end, float px) {
    float w = 0.0f;
    for (uint32_t i = start; i < end; ++i) w += p.advances[i];
    return w * px;
}

// A span of nothing but spaces collapses to an empty one at start.
uint32_t TrimEnd(const ShapedParagraph& p, uint32_t start, uint32_t end) {
    while (end > start && IsBreakSpace(p.text[end - 1])) --end;
    return end;
}

/// Greedy line breaking: at the last space that keeps the line inside maxWidth, or before the cluster
/// that overflows when the line has no space.
void BreakLines(const ShapedParagraph& p, uint32_t paragraph, float px, float maxWidth, std::vector<LineSpan>& out) {
    // With 10 px characters and maxWidth 50, "aaa bbb" reaches 40 after the space, which sets
    // breakAt to 4. The second b would make 60, so the line closes at 4, is trimmed to 3
    // characters and 30 px, and the next line starts at the first b.
    const uint32_t n = static_cast<uint32_t>(p.text.size());
    // Measuring after the trim keeps trailing spaces from shifting centred or right-aligned lines.
    auto close = [&](uint32_t start, uint32_t end) {
        end = TrimEnd(p, start, end);
        out.push_back({paragraph, start, end, SpanWidth(p, start, end, px)});
    };
    uint32_t lineStart = 0;
    for (;;) {
        float width = 0.0f;            // the line so far, spaces included
        uint32_t breakAt = lineStart;  // where the next line starts when breaking at the last space
        bool hasInk = false;           // the line holds more than spaces
        bool inkBeforeBreak = false;   // ... before breakAt
        uint32_t j = lineStart;
        bool broke = false;
        while (j < n) {
            // Spaces add to the width but never cause a break themselves. A whole run of them
            // stays with the current line, so the next one starts with ink.
            if (IsBreakSpace(p.text[j])) {
                while (j < n && IsBreakSpace(p.text[j])) width += p.advances[j++] * px;
                breakAt = j;
                inkBeforeBreak = hasInk;
                continue;
            }
            // A cluster is measured and moved as a unit, so a base character is not parted from
            // its combining marks.
            uint32_t k = j + 1;
            while (k < n && !p.clusterStart[k]) ++k;
            float clusterWidth = 0.0f;
            for (uint32_t i = j; i < k; ++i) clusterWidth += p.advances[i] * px;
            // Requiring hasInk puts at least one cluster on each line, even in a box narrower than
            // a glyph. Without it the loop would emit empty lines forever.
            if (hasInk && width + clusterWidth > maxWidth + kWrapSlack) {
                // Leading spaces do not count as a break point, since using them would leave a
                // blank line before an overlong word. In that case the word is split before the
                // overflowing cluster.
                const uint32_t next = breakAt > lineStart && inkBeforeBreak ? breakAt : j;
                close(lineStart, next);
                lineStart = next;
                broke = true;
                break;
            }
            width += clusterWidth;
            hasInk = true;
            j = k;
        }
        if (!broke) {
            // An empty paragraph also ends here and yields one empty line, which preserves blank
            // lines in the text.
            close(lineStart, n);
            return;
        }
    }
}

}  // namespace

void TextLayoutResult::Clear() {
    quads.clear();
    lines.clear();
    size = {0, 0};
    bounds = {};
    ascent = descent = lineAdvance = 0.0f;
}

// Buffers kept between calls to reuse their capacity. The pointers in pieces refer to runs owned
// by the paragraphs in shaped, so they are valid only until shaped is refilled.
struct TextLayout::Scratch {
    std::vector<uint32_t> decodedOffsets;
    std::u32string text;
    std::vector<uint32_t> source;  // byte offset of text[i]
    std::vector<std::pair<uint32_t, uint32_t>> paragraphs;
    std::vector<std::shared_ptr<const ShapedParagraph>> shaped;
    std::vector<LineSpan> lines;
    std::vector<const ShapedRun*> pieces;
    std::vector<int> order;
};

TextLayout::TextLayout(FontLibrary& fonts, GlyphAtlas& atlas)
    : fonts_(fonts), atlas_(atlas), shaper_(std::make_unique<TextShaper>(fonts)), scratch_(std::make_unique<Scratch>()) {}

// Defined here because destroying the owned Scratch needs its complete type.
TextLayout::~TextLayout() = default;

TextLayoutResult TextLayout::Layout(std::string_view utf8, const TextLayoutSettings& settings) {
    TextLayoutResult result;
    Run(utf8, settings, result, true);
    return result;
}

void TextLayout::Layout(std::string_view utf8, const TextLayoutSettings& settings, TextLayoutResult& out) {
    Run(utf8, settings, out, true);
}

// Goes through the same line breaking as Layout, so the sizes agree, but requests no glyphs from
// the atlas.
Vector2 TextLayout::Measure(std::string_view utf8, const TextLayoutSettings& settings) {
    TextLayoutResult result;
    Run(utf8, settings, result, false);
    return result.size;
}

void TextLayout::Run(std::string_view utf8, const TextLayoutSettings& settings, TextLayoutResult& out,
                     bool buildQuads) {
    out.Clear();
    // Set early so that the return for empty text also leaves a current generation in the result.
    out.atlasGeneration = atlas_.generation();
    Scratch& s = *scratch_;

    int px = settings.fontSize;
    if (px < kMinFontSize || px > kMaxFontSize) {
        Debug::LogWarning("Text: font size ", px, " px is out of range ", kMinFontSize, "..", kMaxFontSize,
                          "; clamped");
        px = std::clamp(px, kMinFontSize, kMaxFontSize);
    }
    float spacing = settings.lineSpacing;
    // Zero is accepted and puts the lines on one baseline. The finite check also catches NaN, for
    // which the comparison alone would be false.
    if (!std::isfinite(spacing) || spacing < 0.0f) {
        Debug::LogWarning("Text: line spacing ", spacing, " is not usable; using 1");
        spacing = 1.0f;
    }
    const float pxf = static_cast<float>(px);

    // Characters to lay out: carriage returns and other control characters dropped, tabs as spaces.
    const std::u32string decoded = Utf8::Decode(utf8, s.decodedOffsets);
    s.text.clear();
    s.source.clear();
    for (size_t i = 0; i < decoded.size(); ++i) {
        char32_t c = decoded[i];
        if (c == U'\t') c = U' ';
        else if ((c < 0x20 && c != U'\n') || c == 0x7F) continue;
        s.text.push_back(c);
        // Kept in step with text, so an index into one fits the other. For "a\r\nb" the carriage
        // return is dropped and the offsets are 0, 2 and 3.
        s.source.push_back(s.decodedOffsets[i]);
    }
    if (s.text.empty()) return;

    s.paragraphs.clear();
    uint32_t begin = 0;
    // Runs one step past the end to close the last paragraph. "a\n" gives (0,1) and (2,2), so a
    // final newline adds an empty line.
    for (uint32_t i = 0; i <= s.text.size(); ++i) {
        if (i == s.text.size() || s.text[i] == U'\n') {
            s.paragraphs.emplace_back(begin, i);
            begin = i + 1;
        }
    }
    s.shaped.clear();
    for (auto [b, e] : s.paragraphs)
        s.shaped.push_back(shaper_->Shape(std::u32string_view(s.text).substr(b, e - b), settings.direction, settings.font));

    // Vertical metrics: the largest of the fonts the text uses.
    float ascender = 0.0f, descender = 0.0f, gap = 0.0f;
    bool anyFont = false;
    for (const auto& paragraph : s.shaped) {
        for (const ShapedRun& run : paragraph->runs) {
            if (!run.font) continue;
            ascender = std::max(ascender, run.font->ascender());
            descender = std::max(descender, run.font->descender());
            gap = std::max(gap, run.font->lineGap());
            anyFont = true;
        }
    }
    // Text made only of newlines has no runs, yet its blank lines still need a height.
    if (!anyFont) {
        if (Font* primary = fonts_.PrimaryFont(TextScript::Latin)) {
            ascender = primary->ascender(), descender = primary->descender(), gap = primary->lineGap();
        } else {
            ascender = kFallbackAscender, descender = kFallbackDescender;
        }
    }
    out.ascent = ascender * pxf;
    out.descent = descender * pxf;
    // Spacing scales the font's line gap too. At 20 px with ascender 0.8, descender 0.2, gap 0.1
    // and spacing 1.5, the advance is (16 + 4 + 2) * 1.5 = 33 px.
    out.lineAdvance = (out.ascent + out.descent + gap * pxf) * spacing;

    const float boxWidth = settings.boxSize.x, boxHeight = settings.boxSize.y;
    const bool wrap = settings.wrap && boxWidth > 0.0f;
    // An infinite limit makes the overflow test in BreakLines fail for finite widths, so only
    // newlines separate lines.
    const float maxWidth = wrap ? boxWidth : std::numeric_limits<float>::infinity();
    s.lines.clear();
    for (uint32_t p = 0; p < s.shaped.size(); ++p) BreakLines(*s.shaped[p], p, pxf, maxWidth, s.lines);

    float widest = 0.0f;
    for (const LineSpan& line : s.lines) widest = std::max(widest, line.width);
    const int lineCount = static_cast<int>(s.lines.size());
    // The advance applies between lines only. Three lines with the metrics above take 20 + 2 * 33
    // = 86 px.
    const float blockHeight = out.ascent + out.descent + static_cast<float>(lineCount - 1) * out.lineAdvance;
    // Without a box dimension the text block itself is the area, so shorter lines are still
    // aligned against the widest.
    const float areaWidth = boxWidth > 0.0f ? boxWidth : widest;
    const float areaHeight = boxHeight > 0.0f ? boxHeight : blockHeight;
    // Height of the block's upper edge above the bottom of the area. For an area of 100 and a
    // block of 86 it is 100 for top, 93 for middle and 86 for bottom alignment. A block taller
    // than the area spills downwards, both ways or upwards respectively.
    float top = areaHeight;
    if (settings.vertical == VerticalAlign::Middle) top = (areaHeight + blockHeight) * 0.5f;
    else if (settings.vertical == VerticalAlign::Bottom) top = blockHeight;
    out.size = {widest, blockHeight};

    float left = areaWidth;
    out.lines.reserve(s.lines.size());
    for (int li = 0; li < lineCount; ++li) {
        const LineSpan& span = s.lines[li];
        const ShapedParagraph& para = *s.shaped[span.paragraph];
        const uint32_t paraBegin = s.paragraphs[span.paragraph].first;
        TextLine line;
        line.width = span.width;
        line.rightToLeft = para.rightToLeft;
        float x = 0.0f;
        if (settings.horizontal == HorizontalAlign::Center) x = (areaWidth - span.width) * 0.5f;
        else if (settings.horizontal == HorizontalAlign::Right) x = areaWidth - span.width;
        line.x = std::round(x);
        line.baseline = std::round(top - out.ascent - static_cast<float>(li) * out.lineAdvance);
        line.sourceBegin = s.source[paraBegin + span.start];
        // The offset of the next kept character marks the end, so a multi-byte last character is
        // covered in full. Trailing spaces trimmed from the line lie beyond it.
        line.sourceEnd = paraBegin + span.end < s.source.size() ? s.source[paraBegin + span.end]
                                                                : static_cast<uint32_t>(utf8.size());
        if (span.end == span.start && paraBegin + span.start >= s.source.size())
            line.sourceBegin = static_cast<uint32_t>(utf8.size());
        line.firstQuad = static_cast<int>(out.quads.size());
        left = std::min(left, line.x);

        if (buildQuads && span.end > span.start) {
            // Runs touching the line, in logical order, then reordered by level (bidi rule L2).
            s.pieces.clear();
            // Both ranges are half-open, so a run that merely touches the line's edge is left out.
            // A run that wraps is picked up again by each line it reaches.
            for (const ShapedRun& run : para.runs)
                if (run.start < span.end && run.end > span.start) s.pieces.push_back(&run);
            const int k = static_cast<int>(s.pieces.size());
            s.order.resize(k);
            int maxLevel = 0, minLevel = 255;
            for (int i = 0; i < k; ++i) {
                s.order[i] = i;
                maxLevel = std::max(maxLevel, static_cast<int>(s.pieces[i]->level));
                minLevel = std::min(minLevel, static_cast<int>(s.pieces[i]->level));
            }
            // Going from the highest level down to the lowest odd one, each pass reverses the
            // stretches at that level or above. Pieces A, B, C with levels 0, 1, 2 stay put at
            // level 2, then B and C swap at level 1, giving A, C, B. With level 0 alone the loop
            // does not run.
            for (int level = maxLevel; level >= (minLevel | 1); --level) {
                for (int i = 0; i < k;) {
                    if (s.pieces[s.order[i]]->level < level) {
                        ++i;
                        continue;
                    }
                    int j = i;
                    while (j < k && s.pieces[s.order[j]]->level >= level) ++j;
                    std::reverse(s.order.begin() + i, s.order.begin() + j);
                    i = j;
                }
            }
            float pen = line.x;
            for (int i = 0; i < k; ++i) {
                const ShapedRun& run = *s.pieces[s.order[i]];
                // Glyphs are placed left to right in stored order, whatever the run's direction.
                // The reordering above moves whole runs and leaves their contents alone.
                for (uint32_t g = run.glyphBegin; g < run.glyphEnd; ++g) {
                    const ShapedGlyph& glyph = para.glyphs[g];
                    // Skipped before the pen moves, so glyphs on other lines and trimmed spaces
                    // take up no room here.
                    if (glyph.cluster < span.start || glyph.cluster >= span.end) continue;
                    const AtlasGlyph& entry = atlas_.GetGlyph(*run.font, glyph.glyph, px);
                    // A negative page means there is no image to draw, but the pen still advances
                    // below.
                    if (entry.page >= 0) {
                        GlyphQuad quad;
                        // Only the drawn position is snapped to whole pixels. The pen keeps its
                        // fraction, so rounding errors do not add up along the line.
                        const float gx = std::floor(pen + glyph.offsetX * pxf + 0.5f) + static_cast<float>(entry.bearingX);
                        const float gyTop = line.baseline + std::round(glyph.offsetY * pxf) +
                                            static_cast<float>(entry.bearingY);
                        // gyTop is the upper edge, so the height is subtracted to get the lower
                        // edge that Rect starts from.
                        quad.screen = Rect(gx, gyTop - static_cast<float>(entry.rect.height),
                                           static_cast<float>(entry.rect.width), static_cast<float>(entry.rect.height));
                        quad.atlas = entry.rect;
                        quad.page = entry.page;
                        quad.glyph = glyph.glyph;
                        quad.source = s.source[paraBegin + glyph.cluster];
                        quad.line = li;
                        out.quads.push_back(quad);
                    }
                    pen += glyph.advance * pxf;
                }
            }
        }
        line.quadCount = static_cast<int>(out.quads.size()) - line.firstQuad;
        out.lines.push_back(line);
    }
    out.bounds = Rect(lineCount > 0 ? left : 0.0f, top - blockHeight, widest, blockHeight);

    // Texture coordinates last: adding glyphs above may have grown a page.
    for (GlyphQuad& quad : out.quads) quad.uv = atlas_.UvRect(quad.page, quad.atlas);
    // Taken again because glyph requests may have changed the generation since the start. It now
    // matches the coordinates just computed.
    out.atlasGeneration = atlas_.generation();
}
