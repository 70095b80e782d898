/*
 * Exercises an atlas that packs coverage bitmaps into pages, which grow up to a limit before
 * another page is opened, and that caches rasterised glyphs on top of this. The packing test works
 * in two steps: AddRandom inserts bitmaps and records where each one went, then
 * ExpectPackedAndIntact reads the pages back against that record once the last insertion is done.
 * The capacity tests use pages small enough to work out by hand when one must grow, when a second
 * must open and when a bitmap must be refused.
 */
#include <gtest/gtest.h>

#include <random>

#include "TextTestSupport.h"
#include "platform/core/Log.h"
#include "platform/text/GlyphAtlas.h"

using texttest::Fonts;

namespace {

// Record of one accepted bitmap. The fill byte stands in for the whole bitmap, so its pixels can
// be checked later without keeping a copy.
struct Placed {
    int page;
    AtlasRect rect;
    uint8_t fill;
};

/// Adds `count` seeded random rectangles, each filled with its own byte value.
std::vector<Placed> AddRandom(GlyphAtlas& atlas, int count, int maxSide, uint32_t seed) {
    // The engine repeats its numbers for a given seed, but the distribution's mapping is left to
    // the standard library, so exact sizes may differ between toolchains.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> side(1, maxSide);
    std::vector<Placed> placed;
    for (int i = 0; i < count; ++i) {
        const int w = side(rng), h = side(rng);
        // Cycles through 1 to 255 and skips 0: i = 254 gives 255, i = 255 gives 1 again.
        // Rectangles 255 apart share a value, so the pixel check alone cannot tell those two
        // apart.
        const uint8_t fill = static_cast<uint8_t>(1 + i % 255);
        std::vector<uint8_t> bitmap(static_cast<size_t>(w) * h, fill);
        Placed p{};
        p.fill = fill;
        // A refusal ends the loop early and the result is shorter than `count`, so the caller has
        // to compare the sizes.
        if (!atlas.AddBitmap(bitmap.data(), w, h, p.page, p.rect)) break;
        EXPECT_EQ(p.rect.width, w);
        EXPECT_EQ(p.rect.height, h);
        placed.push_back(p);
    }
    return placed;
}

/// No two rectangles of a page overlap (padding included), all lie inside their page, and every
/// pixel still holds its rectangle's value after all the growing.
void ExpectPackedAndIntact(const GlyphAtlas& atlas, const std::vector<Placed>& placed, int padding) {
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& a = placed[i];
        const AtlasPage& page = atlas.page(a.page);
        // A failing ASSERT leaves only this helper; the calling test carries on after it.
        ASSERT_GE(a.rect.x, 0);
        ASSERT_GE(a.rect.y, 0);
        ASSERT_LE(a.rect.x + a.rect.width, page.width);
        ASSERT_LE(a.rect.y + a.rect.height, page.height);
        // Starting at i + 1 visits each pair once, which is 179,700 pairs for 600 rectangles.
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& b = placed[j];
            // Every page has its own coordinates, so equal positions on different pages are no
            // conflict.
            if (b.page != a.page) continue;
            AtlasRect padded{a.rect.x, a.rect.y, a.rect.width + padding, a.rect.height + padding};
            ASSERT_FALSE(padded.Overlaps(b.rect)) << i << " and " << j;
        }
        // The index has no factor for bytes per pixel, so this check fits only pages with one byte
        // per pixel.
        for (int y = 0; y < a.rect.height; ++y)
            for (int x = 0; x < a.rect.width; ++x)
                ASSERT_EQ(page.pixels[static_cast<size_t>(a.rect.y + y) * page.width + a.rect.x + x], a.fill)
                    << "rect " << i << " pixel " << x << "," << y;
    }
}

TEST(GlyphAtlasTest, PackedRectanglesNeverOverlapAndSurviveGrowth) {
    GlyphAtlasSettings settings;
    // Starting well below the maximum forces pages to grow while they already hold bitmaps, which
    // is what the pixel check needs.
    settings.initialPageSize = 64;
    settings.maxPageSize = 256;
    GlyphAtlas atlas(settings);
    const std::vector<Placed> placed = AddRandom(atlas, 600, 24, 1234);
    ASSERT_EQ(placed.size(), 600u);
    // The mean side is 12.5, so 600 bitmaps cover about 93,750 pixels, against 65,536 on a full
    // page.
    EXPECT_GT(atlas.pageCount(), 1);  // 600 rects of up to 24 px need more than one 256 px page
    for (int i = 0; i < atlas.pageCount(); ++i) {
        const AtlasPage& page = atlas.page(i);
        // n & (n - 1) clears the lowest set bit, leaving 0 for a power of two: 128 & 127 is 0,
        // while 96 & 95 is 64.
        EXPECT_EQ(page.width & (page.width - 1), 0) << "power of two";
        EXPECT_EQ(page.height & (page.height - 1), 0);
        EXPECT_LE(page.width, 256);
        EXPECT_EQ(page.pixels.size(), static_cast<size_t>(page.width) * page.height);
    }
    ExpectPackedAndIntact(atlas, placed, settings.padding);
}

TEST(GlyphAtlasTest, FullPageGrowsThenAddsAPage) {
    GlyphAtlasSettings settings;
    settings.initialPageSize = 32;
    settings.maxPageSize = 64;
    // Without padding the 16 px blocks tile exactly: 2 x 2 of them fill a 32 px page.
    settings.padding = 0;
    GlyphAtlas atlas(settings);
    std::vector<uint8_t> block(16 * 16, 7);
    int page;
    AtlasRect rect;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(atlas.AddBitmap(block.data(), 16, 16, page, rect));
    EXPECT_EQ(atlas.pageCount(), 1);
    EXPECT_EQ(atlas.page(0).width, 32);  // exactly full
    const uint64_t generation = atlas.generation();
    ASSERT_TRUE(atlas.AddBitmap(block.data(), 16, 16, page, rect));
    EXPECT_EQ(page, 0);
    // The area is compared because either side may be the one that doubles.
    EXPECT_EQ(atlas.page(0).width * atlas.page(0).height, 64 * 32);  // grew, still one page
    EXPECT_GT(atlas.generation(), generation);
    // Five blocks are in already, so eleven more make 16, the 4 x 4 that a 64 px page holds.
    for (int i = 0; i < 11; ++i) ASSERT_TRUE(atlas.AddBitmap(block.data(), 16, 16, page, rect));
    EXPECT_EQ(atlas.pageCount(), 1);  // 16 blocks fill 64 x 64
    ASSERT_TRUE(atlas.AddBitmap(block.data(), 16, 16, page, rect));
    EXPECT_EQ(page, 1);
    EXPECT_EQ(atlas.pageCount(), 2);

    // Too large for any page, or no page left: refused.
    std::vector<uint8_t> huge(100 * 100, 1);
    EXPECT_FALSE(atlas.AddBitmap(huge.data(), 100, 100, page, rect));
    settings.maxPages = 1;
    GlyphAtlas single(settings);
    // The loop stops only at a refusal, so the count is the capacity of the single 64 px page.
    int added = 0;
    while (single.AddBitmap(block.data(), 16, 16, page, rect)) ++added;
    EXPECT_EQ(added, 16);
}

TEST(GlyphAtlasTest, DirtyRectAndVersionTrackChanges) {
    GlyphAtlas atlas;
    std::vector<uint8_t> a(10 * 12, 200);
    int page;
    AtlasRect first, second;
    ASSERT_TRUE(atlas.AddBitmap(a.data(), 10, 12, page, first));
    EXPECT_TRUE(atlas.page(0).dirty);
    // Cleaning here makes the later dirty rectangle depend on the second bitmap alone.
    atlas.MarkClean(0);
    EXPECT_FALSE(atlas.page(0).dirty);
    const uint64_t version = atlas.page(0).version;
    ASSERT_TRUE(atlas.AddBitmap(a.data(), 10, 12, page, second));
    const AtlasPage& p = atlas.page(0);
    EXPECT_TRUE(p.dirty);
    EXPECT_GT(p.version, version);
    // Only the new glyph is dirty.
    EXPECT_EQ(p.dirtyRect.x, second.x);
    EXPECT_EQ(p.dirtyRect.y, second.y);
    EXPECT_EQ(p.dirtyRect.width, 10);
    EXPECT_EQ(p.dirtyRect.height, 12);
}

TEST(GlyphAtlasTest, RgbaPagesHoldWhiteWithCoverageInAlpha) {
    GlyphAtlasSettings settings;
    settings.format = AtlasFormat::Rgba8;
    GlyphAtlas atlas(settings);
    std::vector<uint8_t> coverage = {0, 100, 255, 30};
    int page;
    AtlasRect rect;
    ASSERT_TRUE(atlas.AddBitmap(coverage.data(), 2, 2, page, rect));
    const AtlasPage& p = atlas.page(page);
    EXPECT_EQ(p.pixels.size(), static_cast<size_t>(p.width) * p.height * 4);
    // One row down is p.width pixels further on, and each pixel takes four bytes.
    const size_t at = (static_cast<size_t>(rect.y + 1) * p.width + rect.x) * 4;  // second row, first pixel
    EXPECT_EQ(p.pixels[at + 0], 255);
    EXPECT_EQ(p.pixels[at + 3], 255);
    // The neighbour's 30 shows that alpha follows the coverage; in the pixel before it, colour and
    // alpha are both 255.
    EXPECT_EQ(p.pixels[at + 4 + 3], 30);
}

TEST(GlyphAtlasTest, GlyphsAreRasterisedOncePerFontGlyphAndSize) {
    GlyphAtlas atlas;
    Font& font = *Fonts().PrimaryFont(TextScript::Latin);
    const uint32_t a = font.GlyphIndex(U'A');
    const AtlasGlyph& first = atlas.GetGlyph(font, a, 24);
    ASSERT_GE(first.page, 0);
    EXPECT_GT(first.rect.height, 10);
    EXPECT_GT(first.bearingY, 10);  // 'A' stands on the baseline
    // Accepts 10.56 to 20.16 px, loose enough not to depend on exact font metrics.
    EXPECT_NEAR(first.advance, 24.0f * 0.64f, 24.0f * 0.2f);
    // Equal addresses prove that the cached entry itself came back, not a second one with the same
    // values.
    EXPECT_EQ(&atlas.GetGlyph(font, a, 24), &first);
    EXPECT_EQ(atlas.glyphCount(), 1u);
    // `first` is read again after this call adds an entry, so the test also relies on references
    // outliving later insertions.
    const AtlasGlyph& bigger = atlas.GetGlyph(font, a, 48);
    EXPECT_GT(bigger.rect.height, first.rect.height);
    EXPECT_EQ(atlas.glyphCount(), 2u);
    // A space has an advance but nothing to draw.
    const AtlasGlyph& space = atlas.GetGlyph(font, font.GlyphIndex(U' '), 24);
    // Page -1 means there is no bitmap, so a caller must test for it before indexing a page.
    EXPECT_EQ(space.page, -1);
    EXPECT_GT(space.advance, 0.0f);
}

TEST(GlyphAtlasTest, FullAtlasLogsOnceAndSkipsGlyphs) {
    GlyphAtlasSettings settings;
    settings.initialPageSize = 32;
    settings.maxPageSize = 32;
    settings.maxPages = 1;
    GlyphAtlas atlas(settings);
    Font& font = *Fonts().PrimaryFont(TextScript::Latin);
    LogCapture cap;
    int skipped = 0;
    // The comparison adds 1 for each letter that got no page. Only a few 30 px letters fit on the
    // single 32 px page.
    for (char32_t c = U'A'; c <= U'Z'; ++c) skipped += atlas.GetGlyph(font, font.GlyphIndex(c), 30).page < 0;
    EXPECT_GT(skipped, 10);
    EXPECT_EQ(cap.Count("glyph atlas is full"), 1);
}

}  // namespace
