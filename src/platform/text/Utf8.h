#pragma once
// UTF-8 <-> UTF-32 conversion for the text module (bad bytes become U+FFFD, never an error).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    /// Decodes UTF-8; malformed, overlong or surrogate sequences give one U+FFFD per bad byte.
    static std::u32string Decode(std::string_view utf8);
    /// As Decode, and `byteOffsets[i]` is where code point i starts in `utf8` (same length as the result).
    static std::u32string Decode(std::string_view utf8, std::vector<uint32_t>& byteOffsets);
    /// Encodes UTF-32; code points above U+10FFFF and surrogates are written as U+FFFD.
    static std::string Encode(std::u32string_view text);
    /// Appends one code point to `out` (invalid ones as U+FFFD).
    static void Append(std::string& out, char32_t codePoint);
};
