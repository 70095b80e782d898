#pragma once
// Arabic for renderers that draw one code point per glyph: logical Arabic text becomes presentation
// forms (U+FB50-U+FDFF, U+FE70-U+FEFF: isolated, initial, medial and final letter shapes, lam-alef
// ligatures) in visual order, left to right, through FriBiDi. Latin words and numbers inside Arabic
// keep their own left-to-right order. Each "\n"-separated line is handled as its own paragraph.
#include <string>
#include <string_view>

#include "platform/text/TextScript.h"

struct ArabicShaperOptions {
    bool dropDiacritics = false;     // remove harakat (U+064B-U+065F), U+0670 and Quranic marks
    bool arabicIndicDigits = false;  // write 0-9 as U+0660-U+0669
    TextDirection direction = TextDirection::RightToLeft;  // paragraph direction (Auto: first strong letter)
};

class ArabicShaper {
public:
    /// Shapes UTF-8 text; the result is UTF-8 in visual order.
    static std::string Shape(std::string_view utf8, const ArabicShaperOptions& options = {});
    /// Shapes UTF-32 text; the result is UTF-32 in visual order.
    static std::u32string Shape(std::u32string_view text, const ArabicShaperOptions& options = {});
    /// Whether a code point is an Arabic diacritic the drop option removes.
    static bool IsDiacritic(char32_t c);
    /// Whether the text holds any Arabic letter (so it needs shaping at all).
    static bool HasArabic(std::u32string_view text);
};
