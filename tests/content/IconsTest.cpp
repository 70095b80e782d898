// The drawn pictures of the icon set, read back pixel by pixel.
#include <gtest/gtest.h>

#include <string>

#include "content/tables/Icons.h"
#include "content/tables/StoreCatalogue.h"

namespace {

/// Whether the picture is lit (mostly opaque) around (x, y) on the 128-pixel grid.
bool Lit(const Sprite& s, float x, float y) {
    const int px = static_cast<int>(x * s.width / 128.0f), py = static_cast<int>(y * s.height / 128.0f);
    return s.GetPixel(px, py).a > 0.5f;
}

struct SlotCase {
    int slot;
    bool upperLeft, upperRight, lowerLeft, lowerRight;  // the digit's four vertical segments
};

TEST(IconsTest, SlotDigitsReadTheRightWayRound) {
    // Digit box: x 44..84, y 30..98 on the grid; vertical segments at the box's sides.
    const SlotCase cases[] = {
        {1, false, true, false, true},
        {2, false, true, true, false},
        {3, false, true, false, true},
    };
    for (const SlotCase& c : cases) {
        SpritePtr icon = content::Icons::Get("slot" + std::to_string(c.slot));
        ASSERT_TRUE(icon && icon->hasPixels()) << c.slot;
        EXPECT_EQ(Lit(*icon, 44, 47), c.upperLeft) << "slot " << c.slot;
        EXPECT_EQ(Lit(*icon, 84, 47), c.upperRight) << "slot " << c.slot;
        EXPECT_EQ(Lit(*icon, 44, 81), c.lowerLeft) << "slot " << c.slot;
        EXPECT_EQ(Lit(*icon, 84, 81), c.lowerRight) << "slot " << c.slot;
    }
}

// Store icons are painted once per picture: asking again gives the same picture, while a piece in
// another colour or another kind of item under the same save number gets a picture of its own.
TEST(IconsTest, StoreIconsAreSharedOnlyWhenTheyShowTheSame) {
    const auto& outfit = content::OutfitCatalogue(0);
    ASSERT_FALSE(outfit.empty());
    const content::StoreEntry& e = outfit.front();
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    SpritePtr plain = content::StoreIcon(e);
    SpritePtr redOne = content::StoreIcon(e, &red);
    ASSERT_TRUE(plain && plain->hasPixels());
    EXPECT_EQ(content::StoreIcon(e), plain);
    EXPECT_EQ(content::StoreIcon(e, &red), redOne);
    SpritePtr blueOne = content::StoreIcon(e, &blue);
    EXPECT_NE(blueOne, redOne);
    EXPECT_NE(blueOne->pixels, redOne->pixels);

    content::StoreEntry other = e;
    other.type = e.type == StoreItemType::Shirts ? StoreItemType::Pants : StoreItemType::Shirts;
    other.groupName = e.groupName;
    EXPECT_NE(content::StoreIcon(other, &red), redOne);
}

}  // namespace
