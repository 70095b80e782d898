#include <gtest/gtest.h>

#include <filesystem>

#include "TextTestSupport.h"
#include "platform/core/Log.h"
#include "platform/text/ArabicShaper.h"
#include "platform/text/FontLocator.h"
#include "platform/text/TextShaper.h"

using texttest::Fonts;

namespace {

struct ScriptFontCase {
    TextScript script;
    char32_t sample;
    std::vector<std::string> families;  // acceptable families for the chain's first font
};

TEST(FontLookupTest, EachScriptGetsAUsableFace) {
    const ScriptFontCase cases[] = {
        {TextScript::Latin, U'g', {"Noto Sans", "DejaVu Sans"}},
        {TextScript::Devanagari, U'\u0915', {"Noto Sans Devanagari"}},
        {TextScript::Arabic, U'\u0645', {"Noto Sans Arabic", "Noto Naskh Arabic"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TextScriptName(c.script));
        Font* font = Fonts().PrimaryFont(c.script);
        ASSERT_NE(font, nullptr);
        bool known = false;
        for (const auto& family : c.families) known |= FontLocator::SameFamily(font->family(), family);
        EXPECT_TRUE(known) << font->family();
        // Usable: has the script's letters and renders them to a non-empty bitmap.
        const uint32_t glyph = font->GlyphIndex(c.sample);
        ASSERT_NE(glyph, 0u);
        GlyphBitmap bitmap;
        ASSERT_TRUE(font->Rasterize(glyph, 32, bitmap));
        EXPECT_GT(bitmap.width, 0);
        EXPECT_GT(bitmap.height, 0);
        EXPECT_GT(bitmap.advance, 0.0f);
        int ink = 0;
        for (uint8_t p : bitmap.pixels) ink += p > 128;
        EXPECT_GT(ink, 10);
        EXPECT_GT(font->ascender(), 0.5f);
        EXPECT_GT(font->descender(), 0.0f);
        // Every chain also carries the other scripts' fonts as fallbacks.
        EXPECT_GE(Fonts().Chain(c.script).size(), 3u);
    }
    EXPECT_EQ(Fonts().Chain(TextScript::Common), Fonts().Chain(TextScript::Latin));
}

TEST(FontLookupTest, FontconfigAnswerIsCheckedAgainstTheFamily) {
    FontMatch match;
    ASSERT_TRUE(FontLocator::Find("Noto Sans Devanagari", match));
    EXPECT_TRUE(std::filesystem::exists(match.path));
    // fontconfig substitutes some other font for an unknown family: that must not count as found.
    EXPECT_FALSE(FontLocator::Find("Surely Not An Installed Family", match));
    EXPECT_FALSE(match.family.empty());
    EXPECT_TRUE(FontLocator::SameFamily("noto-sans", "Noto Sans"));
    EXPECT_FALSE(FontLocator::SameFamily("Noto Sans", "Noto Sans Arabic"));
}

TEST(FontLookupTest, BadFontFilesAreRefusedWithALogLine) {
    LogCapture cap;
    FontLibrary library;
    EXPECT_EQ(library.AddFont("/nonexistent/font.ttf"), nullptr);
    EXPECT_EQ(library.AddFont("/etc/hostname"), nullptr);  // exists, not a font
    EXPECT_EQ(cap.Count("Text:"), 2);
    EXPECT_EQ(library.PrimaryFont(TextScript::Latin), nullptr);
    EXPECT_EQ(library.FontFor(U'a', TextScript::Latin), nullptr);
    // The same file twice is one font.
    Font* a = library.AddFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(library.AddFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), a);
}

class ShaperTest : public ::testing::Test {
protected:
    TextShaper shaper{Fonts()};
    std::shared_ptr<const ShapedParagraph> Shape(const char* utf8, TextDirection dir = TextDirection::Auto) {
        return shaper.Shape(Utf8::Decode(utf8), dir);
    }
};

TEST_F(ShaperTest, DevanagariFormsConjuncts) {
    struct Case {
        const char* text;
        size_t codePoints, glyphs;
    };
    const Case cases[] = {
        {"नमस्ते", 6, 5},  // स्त becomes one conjunct glyph, े a mark on it
        {"क्ष", 3, 1},     // the ksha ligature
    };
    for (const Case& c : cases) {
        auto p = Shape(c.text);
        EXPECT_EQ(p->text.size(), c.codePoints) << c.text;
        EXPECT_EQ(p->glyphs.size(), c.glyphs) << c.text;
        ASSERT_EQ(p->runs.size(), 1u);
        EXPECT_EQ(p->runs[0].script, TextScript::Devanagari);
        EXPECT_EQ(p->runs[0].font->family(), "Noto Sans Devanagari");
        for (const ShapedGlyph& g : p->glyphs) EXPECT_NE(g.glyph, 0u) << c.text;
    }
    // The conjunct is one cluster: a line can never break inside it.
    auto ksha = Shape("क्ष");
    EXPECT_EQ(std::vector<uint8_t>(ksha->clusterStart.begin(), ksha->clusterStart.end()),
              (std::vector<uint8_t>{1, 0, 0}));
    EXPECT_GT(ksha->advances[0], 0.0f);
    EXPECT_EQ(ksha->advances[1] + ksha->advances[2], 0.0f);
}

TEST_F(ShaperTest, RunsSplitByScriptAndDirection) {
    auto mixed = Shape("Score: 12 नमस्ते");
    ASSERT_EQ(mixed->runs.size(), 2u);
    EXPECT_EQ(mixed->runs[0].script, TextScript::Latin);
    EXPECT_EQ(mixed->runs[0].end, 10u);  // "Score: 12 " stays with the Latin text before it
    EXPECT_EQ(mixed->runs[1].script, TextScript::Devanagari);
    EXPECT_FALSE(mixed->rightToLeft);

    auto arabic = Shape("مرحبا بالعالم 123");
    EXPECT_TRUE(arabic->rightToLeft);
    ASSERT_EQ(arabic->runs.size(), 2u);
    EXPECT_EQ(arabic->runs[0].level, 1);  // the words, right to left
    EXPECT_EQ(arabic->runs[1].level, 2);  // the number, left to right inside them
    EXPECT_EQ(arabic->runs[1].start, 14u);
    // HarfBuzz gives an RTL run's glyphs in visual order: clusters descend.
    const ShapedRun& words = arabic->runs[0];
    EXPECT_GT(arabic->glyphs[words.glyphBegin].cluster, arabic->glyphs[words.glyphEnd - 1].cluster);
    const ShapedRun& number = arabic->runs[1];
    EXPECT_LT(arabic->glyphs[number.glyphBegin].cluster, arabic->glyphs[number.glyphEnd - 1].cluster);

    // Forcing a direction overrides the first strong letter.
    EXPECT_TRUE(Shape("abc", TextDirection::RightToLeft)->rightToLeft);
    EXPECT_FALSE(Shape("مرحبا", TextDirection::LeftToRight)->rightToLeft);
}

TEST_F(ShaperTest, MissingCharactersComeFromTheNextFontInTheChain) {
    // A symbol the first Latin font lacks but a later one in the chain has.
    const auto& chain = Fonts().Chain(TextScript::Latin);
    const char32_t symbol = U'\u2603';  // snowman
    ASSERT_FALSE(chain.empty());
    if (chain.front()->HasGlyph(symbol)) GTEST_SKIP() << "the first Latin font has the test symbol";
    Font* expected = Fonts().FontFor(symbol, TextScript::Latin);
    ASSERT_TRUE(expected && expected->HasGlyph(symbol));

    auto p = Shape("a\u2603b");
    ASSERT_EQ(p->runs.size(), 3u);
    EXPECT_EQ(p->runs[0].font, chain.front());
    EXPECT_EQ(p->runs[1].font, expected);
    EXPECT_EQ(p->runs[2].font, chain.front());
    for (const ShapedGlyph& g : p->glyphs) EXPECT_NE(g.glyph, 0u);
}

TEST_F(ShaperTest, CacheReturnsTheSameShapingAndEvictsOldest) {
    auto first = Shape("Continue");
    EXPECT_EQ(Shape("Continue").get(), first.get());
    EXPECT_NE(Shape("Continue", TextDirection::RightToLeft).get(), first.get());
    EXPECT_EQ(shaper.cacheHits(), 1u);

    TextShaper small(Fonts(), 2);
    auto a = small.Shape(U"a");
    small.Shape(U"b");
    small.Shape(U"a");  // a is now the most recent
    small.Shape(U"c");  // evicts b
    EXPECT_EQ(small.cacheSize(), 2u);
    EXPECT_EQ(small.Shape(U"a").get(), a.get());
    const uint64_t misses = small.cacheMisses();
    small.Shape(U"b");
    EXPECT_EQ(small.cacheMisses(), misses + 1);
}

TEST_F(ShaperTest, EmptyAndUnsupportedTextDoNotFail) {
    auto empty = Shape("");
    EXPECT_TRUE(empty->runs.empty());
    EXPECT_TRUE(empty->glyphs.empty());

    FontLibrary none;
    TextShaper noFonts(none);
    LogCapture cap;
    auto p = noFonts.Shape(U"abc");
    EXPECT_TRUE(p->glyphs.empty());
    EXPECT_TRUE(cap.Contains("no font is loaded"));
}

TEST_F(ShaperTest, APreferredFontTakesTheCharactersItHasAndIsPartOfTheCacheKey) {
    const auto& latinChain = Fonts().Chain(TextScript::Latin);
    Font* latin = latinChain.front();
    Font* other = Fonts().AddFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, latin);
    auto plain = shaper.Shape(U"Aक");
    auto chosen = shaper.Shape(U"Aक", TextDirection::Auto, other);
    EXPECT_NE(plain.get(), chosen.get());
    ASSERT_EQ(plain->runs.size(), 2u);
    ASSERT_EQ(chosen->runs.size(), 2u);
    EXPECT_EQ(plain->runs[0].font, latin);
    EXPECT_EQ(chosen->runs[0].font, other);
    // The Devanagari letter, which that font lacks, still comes from its script's chain.
    EXPECT_EQ(chosen->runs[1].font, Fonts().PrimaryFont(TextScript::Devanagari));
}

TEST_F(ShaperTest, ShaperOutputIsLaidOutInTheOrderItIsWritten) {
    // ArabicShaper already gives visual order; laying it out must not reverse it a second time.
    const std::u32string visual = ArabicShaper::Shape(Utf8::Decode("مرحبا 12"));
    for (TextDirection dir : {TextDirection::Auto, TextDirection::Visual}) {
        auto p = shaper.Shape(visual, dir);
        EXPECT_FALSE(p->rightToLeft);
        for (const ShapedRun& run : p->runs) EXPECT_EQ(run.level, 0);
        for (size_t g = 1; g < p->glyphs.size(); ++g) EXPECT_GE(p->glyphs[g].cluster, p->glyphs[g - 1].cluster);
    }
    // Logical-order Arabic still runs right to left.
    auto logical = Shape("مرحبا");
    EXPECT_TRUE(logical->rightToLeft);
}

}  // namespace

TEST(FontFallbackTest, CharactersNoChainFontHasComeFromAnInstalledFontOnce) {
    // A chain of one Latin font: the CJK character and the full-width letter are found on the machine.
    FontLibrary library;
    Font* latin = library.AddFont("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
    ASSERT_NE(latin, nullptr);
    library.SetChain(TextScript::Latin, {latin});
    const char32_t cjk = U'\u4E97', wide = U'\uFF36';
    ASSERT_FALSE(latin->HasGlyph(cjk));
    if (FontLocator::FindForCharacter(cjk).empty()) GTEST_SKIP() << "no installed font has U+4E97";

    LogCapture cap;
    TextShaper shaper(library, 0);
    auto p = shaper.Shape(U"A\u4E97\u4E97B");
    ASSERT_EQ(p->runs.size(), 3u);
    EXPECT_EQ(p->runs[0].font, latin);
    ASSERT_NE(p->runs[1].font, latin);
    EXPECT_TRUE(p->runs[1].font->HasGlyph(cjk));
    EXPECT_EQ(p->runs[2].font, latin);
    for (const ShapedGlyph& g : p->glyphs) EXPECT_NE(g.glyph, 0u);
    // Found once: a second look-up reuses the loaded font.
    const size_t loaded = library.fonts().size();
    shaper.Shape(U"\u4E97");
    EXPECT_EQ(library.fonts().size(), loaded);
    EXPECT_EQ(cap.Count("U+4E97"), 1);
    if (!FontLocator::FindForCharacter(wide).empty())
        EXPECT_TRUE(library.FontFor(wide, TextScript::Latin)->HasGlyph(wide));

    // Switched off, the chain's first font draws the box.
    FontLibrary plain;
    plain.SetChain(TextScript::Latin, {plain.AddFont(latin->path())});
    plain.SetSystemFallback(false);
    EXPECT_EQ(plain.FontFor(cjk, TextScript::Latin), plain.PrimaryFont(TextScript::Latin));
}

TEST(FontFallbackTest, ACharacterNoFontHasIsABoxLoggedOnce) {
    const char32_t unassigned = U'\u0378';
    ASSERT_TRUE(FontLocator::FindForCharacter(unassigned).empty());
    FontLibrary library;
    Font* latin = library.AddFont("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
    ASSERT_NE(latin, nullptr);
    library.SetChain(TextScript::Latin, {latin});
    LogCapture cap;
    TextShaper shaper(library, 0);
    auto p = shaper.Shape(U"a\u0378b\u0378");
    shaper.Shape(U"\u0378");
    ASSERT_FALSE(p->runs.empty());
    for (const ShapedRun& run : p->runs) EXPECT_EQ(run.font, latin);
    ASSERT_EQ(p->glyphs.size(), 4u);
    EXPECT_EQ(p->glyphs[1].glyph, 0u);
    EXPECT_EQ(p->glyphs[3].glyph, 0u);
    EXPECT_EQ(cap.Count("no installed font has U+0378"), 1);
}
