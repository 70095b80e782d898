// The drawn pictures of the icon set, read back pixel by pixel.
#include <gtest/gtest.h>

#include <string>

#include "content/tables/Icons.h"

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

}  // namespace
