/*
 * Checks the UTF-8 codec both ways: well-formed text survives encoding and decoding with its byte
 * offsets, while malformed bytes and a lone surrogate turn into U+FFFD instead of being dropped.
 */
#include <gtest/gtest.h>

#include "platform/text/Utf8.h"

namespace {

TEST(Utf8Test, RoundTripsAllLengthsAndReportsOffsets) {
    const std::u32string text = U"a\u00e9\u0928\U0001F600z";
    const std::string utf8 = Utf8::Encode(text);
    EXPECT_EQ(utf8.size(), 1u + 2u + 3u + 4u + 1u);
    std::vector<uint32_t> offsets;
    EXPECT_EQ(Utf8::Decode(utf8, offsets), text);
    // One offset per code point, the byte where it starts: after lengths 1, 2, 3 and 4 the final z
    // begins at byte 10.
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 1, 3, 6, 10}));
}

TEST(Utf8Test, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"a\xff" "b", U"a\uFFFDb"},                 // byte that never starts a sequence
        {"\xe0\xa4", U"\uFFFD\uFFFD"},              // truncated at the end
        {"\xe0" "A", U"\uFFFDA"},                   // continuation missing
        {"\xc0\xaf", U"\uFFFD\uFFFD"},              // overlong '/'
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},    // surrogate
        {"\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8::Decode(c.bytes), c.expected);
    // EF BF BD is U+FFFD in UTF-8.
    EXPECT_EQ(Utf8::Encode(std::u32string(1, static_cast<char32_t>(0xD800))), "\xef\xbf\xbd");
}

}  // namespace
