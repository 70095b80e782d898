/*
 * Checks how text becomes positioned lines and glyph quads: alignment, spacing, wrapping, explicit
 * breaks, right-to-left order and bad input. Each test builds its settings with Box, runs Layout
 * and compares the result with values worked out from the same result or from a second Layout or
 * Measure call, so few numbers depend on the font. Lines and quads refer back to the source by
 * byte offset, which lets LineText recover the text of a line. Y grows upwards, so later lines
 * have smaller baselines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TextTestSupport.h"
#include "platform/core/Log.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"

using texttest::Fonts;

namespace {

// Googletest builds a new fixture for each test, so glyphs placed by one test are not in the atlas
// of the next.
class TextLayoutTest : public ::testing::Test {
protected:
    // Must stay declared before `layout`, which is constructed from it; members are initialised in
    // declaration order.
    GlyphAtlas atlas;
    TextLayout layout{Fonts(), atlas};

    // Settings at font size 20 for a box of the given size. The tests use width 0 for text that
    // must not wrap, as in Box(0) for measuring a phrase on one line.
    TextLayoutSettings Box(float width, float height = 0.0f) {
        TextLayoutSettings s;
        s.fontSize = 20;
        s.boxSize = {width, height};
        return s;
    }
    /// The UTF-8 text of one laid-out line.
    static std::string LineText(const std::string& text, const TextLine& line) {
        // The offsets count bytes and sourceEnd is exclusive, so their difference is the length
        // substr expects.
        return text.substr(line.sourceBegin, line.sourceEnd - line.sourceBegin);
    }
};

TEST_F(TextLayoutTest, HorizontalAlignmentOffsetsEachLine) {
    const std::string text = "Play\nSettings and more";
    struct Case {
        HorizontalAlign align;
        float factor;  // share of the free width left of the line
    };
    for (Case c : {Case{HorizontalAlign::Left, 0.0f}, Case{HorizontalAlign::Center, 0.5f},
                   Case{HorizontalAlign::Right, 1.0f}}) {
        TextLayoutSettings s = Box(400);
        s.horizontal = c.align;
        TextLayoutResult r = layout.Layout(text, s);
        ASSERT_EQ(r.lines.size(), 2u);
        for (const TextLine& line : r.lines) {
            EXPECT_NEAR(line.x, (400.0f - line.width) * c.factor, 0.5f);
            // Quads sit between the line's start and end (small bearings aside).
            for (int q = line.firstQuad; q < line.firstQuad + line.quadCount; ++q) {
                EXPECT_GE(r.quads[q].screen.xMin(), line.x - 2.0f);
                EXPECT_LE(r.quads[q].screen.xMax(), line.x + line.width + 2.0f);
            }
        }
    }
}

TEST_F(TextLayoutTest, VerticalAlignmentAndLineSpacing) {
    const float boxHeight = 300.0f;
    for (VerticalAlign v : {VerticalAlign::Top, VerticalAlign::Middle, VerticalAlign::Bottom}) {
        for (float spacing : {1.0f, 1.5f}) {
            TextLayoutSettings s = Box(400, boxHeight);
            s.vertical = v;
            s.lineSpacing = spacing;
            TextLayoutResult r = layout.Layout("one\ntwo\nthree", s);
            ASSERT_EQ(r.lines.size(), 3u);
            // Three lines have two gaps between baselines, plus the ascent above the first and the
            // descent below the last.
            const float block = r.ascent + r.descent + 2.0f * r.lineAdvance;
            EXPECT_NEAR(r.size.y, block, 1e-3f);
            // A single line at the default spacing supplies the unscaled advance.
            EXPECT_NEAR(r.lineAdvance, layout.Layout("x", Box(400)).lineAdvance * spacing, 1e-3f);
            // Expected top edge of the block, measured up from the bottom of the box. With a block
            // of 90 in a box of 300, Middle gives 195, which leaves 105 above and 105 below;
            // Bottom gives 90, so the block rests on 0.
            const float top = v == VerticalAlign::Top ? boxHeight
                              : v == VerticalAlign::Middle ? (boxHeight + block) * 0.5f
                                                           : block;
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(r.lines[i].baseline, top - r.ascent - i * r.lineAdvance, 0.5f) << i;
            EXPECT_NEAR(r.bounds.yMax(), top, 1e-3f);
            EXPECT_NEAR(r.bounds.yMin(), top - block, 1e-3f);
        }
    }
}

TEST_F(TextLayoutTest, WrapsAtSpacesInsideTheBoxWidth) {
    const std::string text = "The quick brown fox jumps over the lazy dog near the river bank";
    for (float width : {90.0f, 150.0f, 260.0f}) {
        // Adds the width to failure messages, which would otherwise look the same for all three
        // rounds.
        SCOPED_TRACE(width);
        TextLayoutResult r = layout.Layout(text, Box(width));
        ASSERT_GT(r.lines.size(), 1u);
        std::string joined;
        for (size_t i = 0; i < r.lines.size(); ++i) {
            const TextLine& line = r.lines[i];
            EXPECT_LE(line.width, width + 0.01f);
            const std::string words = LineText(text, line);
            ASSERT_FALSE(words.empty());
            EXPECT_NE(words.front(), ' ');
            EXPECT_NE(words.back(), ' ');
            // Lines end at word ends: the next character is a space or the end of the text.
            EXPECT_TRUE(line.sourceEnd == text.size() || text[line.sourceEnd] == ' ') << words;
            // Greedy: the next line's first word would not have fitted on this one.
            if (i + 1 < r.lines.size()) {
                const std::string next = LineText(text, r.lines[i + 1]);
                // When the next line is a single word, find returns npos and substr takes the
                // whole line.
                const std::string firstWord = next.substr(0, next.find(' '));
                // Measured with width 0, so the longer phrase cannot wrap and hide its true width.
                EXPECT_GT(layout.Measure(words + " " + firstWord, Box(0)).x, width) << words;
            }
            // The space at a break belongs to neither line, so one is put back here. Equality with
            // the source then proves that no word was lost, repeated or moved.
            joined += (joined.empty() ? "" : " ") + words;
        }
        EXPECT_EQ(joined, text);
        float widest = 0.0f;
        for (const TextLine& line : r.lines) widest = std::max(widest, line.width);
        EXPECT_FLOAT_EQ(r.size.x, widest);
    }
}

TEST_F(TextLayoutTest, LongWordsBreakAnywhereAndWrapOffKeepsOneLine) {
    const std::string word = "Supercalifragilisticexpialidocious";
    TextLayoutResult r = layout.Layout("Go " + word, Box(60));
    // "Go" takes the first line, and the long word needs at least two more.
    ASSERT_GE(r.lines.size(), 3u);
    EXPECT_EQ(LineText("Go " + word, r.lines[0]), "Go");
    std::string rebuilt;
    for (size_t i = 1; i < r.lines.size(); ++i) {
        EXPECT_LE(r.lines[i].width, 60.01f);
        EXPECT_GT(r.lines[i].width, 0.0f);
        rebuilt += LineText("Go " + word, r.lines[i]);
    }
    // The pieces are joined without a separator, so an inserted hyphen or a dropped letter would
    // show.
    EXPECT_EQ(rebuilt, word);

    TextLayoutSettings noWrap = Box(60);
    // With wrapping off the box width no longer limits the line, which may then run past 60 px.
    noWrap.wrap = false;
    TextLayoutResult one = layout.Layout("Go " + word, noWrap);
    ASSERT_EQ(one.lines.size(), 1u);
    EXPECT_GT(one.size.x, 60.0f);
    // Hindi breaks only between clusters: no line starts with a virama or a vowel sign.
    const std::string hindi = "क्षत्रियों";
    TextLayoutResult split = layout.Layout(hindi, Box(1));
    // A 1 px box forces a break at every permitted place, and this word has three clusters.
    EXPECT_GE(split.lines.size(), 3u);
    for (const TextLine& line : split.lines) {
        // Decoded first, because a Devanagari character takes three bytes in UTF-8 and the test is
        // about code points.
        const std::u32string first = Utf8::Decode(LineText(hindi, line)).substr(0, 1);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_FALSE(first[0] == 0x094D || (first[0] >= 0x093E && first[0] <= 0x094C) || first[0] == 0x0902)
            << texttest::CodePoints(LineText(hindi, line));
    }
    // A single glyph wider than the box still gets a line of its own.
    TextLayoutResult tiny = layout.Layout("WW", Box(1));
    // One line per letter shows that an oversized glyph is neither dropped nor retried forever on
    // an empty line.
    EXPECT_EQ(tiny.lines.size(), 2u);
}

TEST_F(TextLayoutTest, ExplicitLineBreaksAndMeasuredSize) {
    struct Case {
        const char* text;
        size_t lines;
    };
    // A trailing newline opens an empty second line, \r\n counts as one break, and empty text has
    // no lines at all.
    for (Case c : {Case{"", 0}, Case{"a", 1}, Case{"a\nb", 2}, Case{"a\n\nb", 3}, Case{"a\n", 2}, Case{"a\r\nb", 2}}) {
        TextLayoutResult r = layout.Layout(c.text, Box(0));
        EXPECT_EQ(r.lines.size(), c.lines) << c.text;
        // Empty text must leave here: c.lines is unsigned, so c.lines - 1 below would wrap round
        // to a huge number.
        if (c.lines == 0) {
            EXPECT_EQ(r.size, Vector2(0, 0));
            continue;
        }
        EXPECT_NEAR(r.size.y, r.ascent + r.descent + (c.lines - 1) * r.lineAdvance, 1e-3f) << c.text;
        EXPECT_EQ(layout.Measure(c.text, Box(0)), r.size) << c.text;
    }
    // Width is the widest line; trailing spaces do not count.
    TextLayoutResult r = layout.Layout("ab\nabcd  ", Box(0));
    EXPECT_FLOAT_EQ(r.size.x, r.lines[1].width);
    EXPECT_FLOAT_EQ(r.lines[1].width, layout.Measure("abcd", Box(0)).x);
    EXPECT_GT(r.lines[1].width, r.lines[0].width);
    // Size scales with the font size.
    TextLayoutSettings big = Box(0);
    // Twice the 20 that Box sets, hence the factor of two below.
    big.fontSize = 40;
    EXPECT_NEAR(layout.Measure("abcd", big).x, 2.0f * layout.Measure("abcd", Box(0)).x, 0.01f);
}

TEST_F(TextLayoutTest, QuadsPointIntoTheAtlas) {
    TextLayoutResult r = layout.Layout("Hello, नमस्ते, مرحبا", Box(0));
    ASSERT_FALSE(r.quads.empty());
    // The uv values are fractions of the page size, so they go stale when a page grows. Equal
    // generations mean that these quads match the pages as they are now.
    EXPECT_EQ(r.atlasGeneration, atlas.generation());
    for (const GlyphQuad& q : r.quads) {
        ASSERT_GE(q.page, 0);
        ASSERT_LT(q.page, atlas.pageCount());
        const AtlasPage& page = atlas.page(q.page);
        // Glyphs are drawn at one screen pixel per atlas pixel, without scaling.
        EXPECT_EQ(q.screen.width, static_cast<float>(q.atlas.width));
        EXPECT_EQ(q.screen.height, static_cast<float>(q.atlas.height));
        EXPECT_LE(q.atlas.x + q.atlas.width, page.width);
        EXPECT_LE(q.atlas.y + q.atlas.height, page.height);
        // For example, x = 16 on a page 64 px wide gives 0.25.
        EXPECT_FLOAT_EQ(q.uv.x, static_cast<float>(q.atlas.x) / page.width);
        EXPECT_FLOAT_EQ(q.uv.height, static_cast<float>(q.atlas.height) / page.height);
        // Whole pixels, so glyphs stay sharp.
        EXPECT_EQ(q.screen.x, std::round(q.screen.x));
        EXPECT_EQ(q.screen.y, std::round(q.screen.y));
    }
    // The comma-separated Latin word comes first, left to right.
    EXPECT_EQ(r.quads.front().source, 0u);
    EXPECT_LT(r.quads[0].screen.x, r.quads[1].screen.x);
}

TEST_F(TextLayoutTest, RightToLeftLinesRunFromTheRight) {
    const std::string text = "مرحبا بالعالم 123";
    TextLayoutResult r = layout.Layout(text, Box(0));
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_TRUE(r.lines[0].rightToLeft);
    // Finds the left edge of the first quad that came from the given byte. A missing quad is
    // recorded as a failure and yields 0, so the comparisons below still run.
    auto xOf = [&](uint32_t source) {
        for (const GlyphQuad& q : r.quads)
            if (q.source == source) return q.screen.x;
        ADD_FAILURE() << "no quad for byte " << source;
        return 0.0f;
    };
    // Both are byte offsets, like `source`. The digits are ASCII and take one byte each, so +1 and
    // +2 reach the next digits.
    const uint32_t firstLetter = 0, digit1 = static_cast<uint32_t>(text.find('1'));
    EXPECT_GT(xOf(firstLetter), xOf(digit1));        // the first word is at the right end
    EXPECT_LT(xOf(digit1), xOf(digit1 + 1));         // the number reads left to right
    EXPECT_LT(xOf(digit1 + 1), xOf(digit1 + 2));
    // Quads of a line come in visual order.
    for (size_t i = 1; i < r.quads.size(); ++i) EXPECT_LE(r.quads[i - 1].screen.x, r.quads[i].screen.x + 1.0f);

    // Wrapped: the first line holds the first words, still starting at the right.
    TextLayoutSettings narrow = Box(layout.Measure("مرحبا بالعالم", Box(0)).x + 2.0f);
    narrow.horizontal = HorizontalAlign::Right;
    // The box is as wide as the first two words plus 2 px, so the third word has to move to a
    // second line.
    TextLayoutResult wrapped = layout.Layout("مرحبا بالعالم مرحبا", narrow);
    ASSERT_EQ(wrapped.lines.size(), 2u);
    // Source ranges follow the logical order of the text, so the first line starts at byte 0
    // although it is drawn from the right.
    EXPECT_EQ(LineText("مرحبا بالعالم مرحبا", wrapped.lines[0]), "مرحبا بالعالم");
    EXPECT_EQ(wrapped.lines[0].sourceBegin, 0u);
}

TEST_F(TextLayoutTest, BadInputIsLoggedAndLaidOutSafely) {
    LogCapture cap;
    TextLayoutSettings s = Box(100);
    s.fontSize = 0;
    s.lineSpacing = std::nanf("");
    // The bytes FF and FE cannot occur in valid UTF-8, so three kinds of bad input meet in one
    // call.
    TextLayoutResult r = layout.Layout("ok\xff\xfe", s);
    EXPECT_TRUE(cap.Contains("font size 0"));
    EXPECT_TRUE(cap.Contains("line spacing"));
    EXPECT_EQ(r.lines.size(), 1u);
    // A NaN spacing that slipped through would spread into the size, and isfinite would catch it.
    EXPECT_TRUE(std::isfinite(r.size.x) && std::isfinite(r.size.y));
    // Control characters are dropped, tabs are spaces.
    EXPECT_FLOAT_EQ(layout.Measure("a\tb", Box(0)).x, layout.Measure("a b", Box(0)).x);
    // The literal is split after \x01 because b is a hex digit and would otherwise be read as part
    // of the escape.
    EXPECT_FLOAT_EQ(layout.Measure("a\x01" "b", Box(0)).x, layout.Measure("ab", Box(0)).x);
}

}  // namespace
