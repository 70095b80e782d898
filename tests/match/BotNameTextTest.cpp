// Every bot name the line-ups and kill feed show must draw with real glyphs on this machine.
#include <gtest/gtest.h>

#include <cstdio>

#include "match/GameController.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextShaper.h"
#include "platform/text/Utf8.h"

TEST(BotNameTextTest, EveryBotNameShapesWithoutAMissingGlyph) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.LoadDefaultFonts());
    TextShaper shaper(fonts, 0);
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(GameController::BotNames().empty());
    for (const std::string& name : GameController::BotNames()) {
        const std::u32string text = Utf8::Decode(name);
        auto shaped = shaper.Shape(text);
        ASSERT_FALSE(shaped->glyphs.empty()) << name;
        for (const ShapedGlyph& g : shaped->glyphs) {
            char code[16];
            // The cluster is the index of the character the glyph came from, used to name the
            // culprit in the message. An index past the end prints U+0000 instead of reading
            // outside the text.
            std::snprintf(code, sizeof code, "U+%04X",
                          g.cluster < text.size() ? static_cast<unsigned>(text[g.cluster]) : 0u);
            EXPECT_NE(g.glyph, 0u) << name << ": " << code << " has no glyph";
        }
    }
}
