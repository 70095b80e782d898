#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "platform/text/ArabicShaper.h"

using texttest::CodePoints;

namespace {

std::string Shaped(const char* utf8, ArabicShaperOptions options = {}) {
    return CodePoints(ArabicShaper::Shape(Utf8::Decode(utf8), options));
}

struct FormCase {
    const char* text;
    const char* visual;  // expected presentation forms, left to right
};

// Beh and meem in all four positions, a right-joining letter (dal) breaking a word, lam-alef.
const FormCase kForms[] = {
    {"ب", "FE8F"},                      // beh isolated
    {"ببب", "FE90 FE92 FE91"},          // final, medial, initial (visual order)
    {"م", "FEE1"},                      // meem isolated
    {"ممم", "FEE2 FEE4 FEE3"},
    {"دب", "FE8F FEA9"},                // dal does not join to the left: both isolated
    {"بد", "FEAA FE91"},                // beh initial, dal final
    {"لا", "FEFB"},                     // lam-alef ligature, isolated
    {"سلام", "FEE1 FEFC FEB3"},         // seen initial, lam-alef final, meem isolated
};

TEST(ArabicShaperTest, LetterFormsAndLigatures) {
    for (const FormCase& c : kForms) EXPECT_EQ(Shaped(c.text), c.visual) << c.text;
}

TEST(ArabicShaperTest, SentenceComesOutInVisualOrder) {
    EXPECT_EQ(Shaped("مرحبا بالعالم 123"),
              "0031 0032 0033 0020 FEE2 FEDF FE8E FECC FEDF FE8E FE91 0020 FE8E FE92 FEA3 FEAE FEE3");
    // The UTF-8 entry point gives the same code points.
    EXPECT_EQ(CodePoints(ArabicShaper::Shape(std::string_view("مرحبا بالعالم 123"))),
              Shaped("مرحبا بالعالم 123"));
}

TEST(ArabicShaperTest, ArabicIndicDigitsKeepTheirOrder) {
    ArabicShaperOptions options;
    options.arabicIndicDigits = true;
    EXPECT_EQ(Shaped("مرحبا بالعالم 123", options),
              "0661 0662 0663 0020 FEE2 FEDF FE8E FECC FEDF FE8E FE91 0020 FE8E FE92 FEA3 FEAE FEE3");
    EXPECT_EQ(Shaped("عام 2024", options), "0662 0660 0662 0664 0020 FEE1 FE8E FECB");
    EXPECT_EQ(Shaped("عام 2024"), "0032 0030 0032 0034 0020 FEE1 FE8E FECB");
}

TEST(ArabicShaperTest, DiacriticsKeptOrDroppedWithoutChangingJoining) {
    // Beh with fatha, then teh: the fatha is transparent, so beh stays initial either way.
    const char* text = "بَت";
    ArabicShaperOptions drop;
    drop.dropDiacritics = true;
    EXPECT_EQ(Shaped(text, drop), "FE96 FE91");
    const std::string kept = Shaped(text);
    EXPECT_NE(kept.find("064E"), std::string::npos) << kept;
    EXPECT_NE(kept.find("FE91"), std::string::npos) << kept;
    EXPECT_NE(kept.find("FE96"), std::string::npos) << kept;
    // Every harakat and the superscript alef are dropped.
    for (char32_t c = 0x064B; c <= 0x065F; ++c) EXPECT_TRUE(ArabicShaper::IsDiacritic(c)) << std::hex << static_cast<unsigned>(c);
    EXPECT_TRUE(ArabicShaper::IsDiacritic(0x0670));
    EXPECT_FALSE(ArabicShaper::IsDiacritic(0x0628));
    EXPECT_EQ(Shaped("مُحَمَّد", drop), Shaped("محمد"));
}

TEST(ArabicShaperTest, LatinAndNumbersInsideArabic) {
    // An RTL paragraph: the Latin word and the number after it form one left-to-right run, left of
    // the Arabic word.
    EXPECT_EQ(Shaped("مرحبا Bob 42"), "0042 006F 0062 0020 0034 0032 0020 FE8E FE92 FEA3 FEAE FEE3");
    // Latin between two Arabic words stays in the middle, letters in reading order.
    EXPECT_EQ(Shaped("قال OK لي"), "FEF2 FEDF 0020 004F 004B 0020 FEDD FE8E FED7");
    // Brackets around a number are mirrored so they still enclose it.
    EXPECT_EQ(Shaped("سلام (1)"), "0028 0031 0029 0020 FEE1 FEFC FEB3");
}

TEST(ArabicShaperTest, LinesAreShapedSeparatelyAndPlainTextPassesThrough) {
    EXPECT_EQ(Shaped("بب\nلا"), "FE90 FE91 000A FEFB");
    EXPECT_EQ(Shaped(""), "");
    ArabicShaperOptions ltr;
    ltr.direction = TextDirection::Auto;
    EXPECT_EQ(Shaped("Ammo 30", ltr), CodePoints(std::string_view("Ammo 30")));
    EXPECT_FALSE(ArabicShaper::HasArabic(U"Ammo 30"));
    EXPECT_TRUE(ArabicShaper::HasArabic(Utf8::Decode("Ammo ب")));
}

}  // namespace
