/*
 * Converts between UTF-8 and UTF-32 without failing: what cannot be decoded or encoded turns into
 * U+FFFD. Both Decode overloads step through the bytes with DecodeOne, which reports how far to
 * advance, and Encode is a loop over Append.
 */
#include "platform/text/Utf8.h"

namespace {

/// Decodes the sequence at text[i]; sets `length` to the bytes used (1 for a bad byte).
char32_t DecodeOne(std::string_view text, size_t i, size_t& length) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    uint8_t b0 = byte(i);
    // Stays 1 on each failing return, so decoding resumes at the very next byte and the caller's
    // loop keeps moving.
    length = 1;
    if (b0 < 0x80) return b0;
    int extra;
    char32_t cp;
    char32_t minimum;
    // The lead byte gives the number of continuation bytes, its own payload bits and the smallest
    // value that needs this length. E2 82 AC starts with 2 and grows to 0x82, then 0x20AC.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        return Utf8::kReplacement;
    }
    // i + extra is the index of the last byte needed; a sequence cut off by the end of the text is
    // bad.
    if (i + extra >= text.size()) return Utf8::kReplacement;
    for (int k = 1; k <= extra; ++k) {
        uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) return Utf8::kReplacement;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms: C0 80 decodes to 0, below 0x80, and gives two U+FFFD, one per byte.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return Utf8::kReplacement;
    length = static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace

std::u32string Utf8::Decode(std::string_view utf8) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        size_t length;
        out.push_back(DecodeOne(utf8, i, length));
        i += length;
    }
    return out;
}

std::u32string Utf8::Decode(std::string_view utf8, std::vector<uint32_t>& byteOffsets) {
    std::u32string out;
    out.reserve(utf8.size());
    byteOffsets.clear();
    byteOffsets.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        size_t length;
        byteOffsets.push_back(static_cast<uint32_t>(i));
        out.push_back(DecodeOne(utf8, i, length));
        i += length;
    }
    return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
    // Replaced before the length is chosen, so the substitute takes the three-byte branch.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9: the top bits 3 go into the lead byte, the low six bits 0x29 into
        // the next.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8::Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t cp : text) Append(out, cp);
    return out;
}
