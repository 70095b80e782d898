// The interface's sprite atlas without a GPU: pictures land in the page with their edges repeated
// around them, equal pictures share a place, and room is made again from what nobody holds.
#include <gtest/gtest.h>

#include "platform/render/Texture.h"
#include "platform/ui/SpriteAtlas.h"

namespace {

// A w x h picture whose every pixel says where it is (x, y, a seed).
std::vector<uint8_t> Picture(int w, int h, uint8_t seed) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = seed;
            p[3] = 255;
        }
    return rgba;
}

// The page pixel (rows from the top) under a picture-space texture coordinate.
Color PageAt(const Texture& page, const Rect& pageUv, float u, float v) {
    const float pu = pageUv.x + u * pageUv.width, pv = pageUv.y + v * pageUv.height;
    const int x = static_cast<int>(pu * page.width());
    const int y = page.height() - 1 - static_cast<int>(pv * page.height());
    return page.GetPixel(x, y);
}

}  // namespace

TEST(SpriteAtlasTest, PicturesSitInThePageWithTheirEdgesRepeated) {
    SpriteAtlas atlas;
    const auto a = Picture(20, 10, 1);
    const uint64_t key = SpriteAtlas::KeyOf(20, 10, a);
    ASSERT_TRUE(atlas.Acquire(key, 20, 10, a));
    atlas.Flush();
    const Texture* page = nullptr;
    Rect uv;
    ASSERT_TRUE(atlas.Map(key, {0, 0, 1, 1}, page, uv));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width(), SpriteAtlas::kPageSize);
    EXPECT_NEAR(uv.width * page->width(), 20.0f, 1e-3f);
    EXPECT_NEAR(uv.height * page->height(), 10.0f, 1e-3f);
    // Texel centres: v = 0 is the picture's bottom row (its last row from the top).
    const Color bottomLeft = PageAt(*page, uv, 0.5f / 20, 0.5f / 10);
    EXPECT_EQ(bottomLeft.byte(0), 0);
    EXPECT_EQ(bottomLeft.byte(1), 9);
    const Color topRight = PageAt(*page, uv, 19.5f / 20, 9.5f / 10);
    EXPECT_EQ(topRight.byte(0), 19);
    EXPECT_EQ(topRight.byte(1), 0);
    // One texel outside each edge repeats the edge (what clamping gives a picture on its own).
    const Color left = PageAt(*page, uv, -0.5f / 20, 4.5f / 10), above = PageAt(*page, uv, 7.5f / 20, 10.5f / 10);
    EXPECT_EQ(left.byte(0), 0);
    EXPECT_EQ(left.byte(2), 1);
    EXPECT_EQ(above.byte(1), 0);
    EXPECT_EQ(above.byte(0), 7);
    // A part of the picture maps to the same part of its place.
    Rect half;
    ASSERT_TRUE(atlas.Map(key, {0.5f, 0, 0.5f, 1}, page, half));
    EXPECT_NEAR(half.x, uv.x + uv.width * 0.5f, 1e-6f);
    EXPECT_NEAR(half.width, uv.width * 0.5f, 1e-6f);

    // A changed picture is written where it sits.
    atlas.Update(key, Picture(20, 10, 7));
    atlas.Flush();
    EXPECT_EQ(PageAt(*page, uv, 0.5f / 20, 0.5f / 10).byte(2), 7);
}

TEST(SpriteAtlasTest, EqualPicturesShareOnePlaceAndRoomComesBackFromUnheldOnes) {
    SpriteAtlas atlas;
    const auto dot = Picture(64, 64, 3);
    const uint64_t key = SpriteAtlas::KeyOf(64, 64, dot);
    EXPECT_EQ(SpriteAtlas::KeyOf(64, 64, Picture(64, 64, 3)), key);
    EXPECT_NE(SpriteAtlas::KeyOf(64, 64, Picture(64, 64, 4)), key);
    EXPECT_NE(SpriteAtlas::KeyOf(32, 128, dot), key) << "same bytes, another shape";
    ASSERT_TRUE(atlas.Acquire(key, 64, 64, dot));
    ASSERT_TRUE(atlas.Acquire(key, 64, 64, dot));
    EXPECT_EQ(atlas.heldCount(), 1);
    atlas.Release(key);
    const Texture* page = nullptr;
    Rect uv;
    EXPECT_TRUE(atlas.Map(key, {0, 0, 1, 1}, page, uv)) << "still held once";
    atlas.Release(key);
    EXPECT_FALSE(atlas.Map(key, {0, 0, 1, 1}, page, uv));

    // Too large, or not the size it says: not taken (the caller keeps a texture of its own).
    const int big = SpriteAtlas::kMaxSide + 1;
    EXPECT_FALSE(atlas.Acquire(1, big, 4, Picture(big, 4, 0)));
    EXPECT_FALSE(atlas.Acquire(2, 8, 8, Picture(4, 4, 0)));

    // Fill every page with pictures that are let go at once, then keep placing new ones: the
    // unheld ones give their room back and the held one keeps its pixels through the repack.
    const auto kept = Picture(100, 100, 200);
    const uint64_t keptKey = SpriteAtlas::KeyOf(100, 100, kept);
    ASSERT_TRUE(atlas.Acquire(keptKey, 100, 100, kept));
    const int side = SpriteAtlas::kMaxSide;
    const int perPage = (SpriteAtlas::kPageSize / (side + 2)) * (SpriteAtlas::kPageSize / (side + 2));
    for (int i = 0; i < perPage * SpriteAtlas::kMaxPages * 2; ++i) {
        const auto pic = Picture(side, side, static_cast<uint8_t>(i));
        const uint64_t k = SpriteAtlas::KeyOf(side, side, pic) + static_cast<uint64_t>(i) * 7919u;
        ASSERT_TRUE(atlas.Acquire(k, side, side, pic)) << "picture " << i;
        atlas.Release(k);
    }
    EXPECT_LE(atlas.pageCount(), SpriteAtlas::kMaxPages);
    atlas.Flush();
    ASSERT_TRUE(atlas.Map(keptKey, {0, 0, 1, 1}, page, uv));
    const Color c = PageAt(*page, uv, 42.5f / 100, 57.5f / 100);
    EXPECT_EQ(c.byte(0), 42);
    EXPECT_EQ(c.byte(1), 99 - 57);
    EXPECT_EQ(c.byte(2), 200);
}
