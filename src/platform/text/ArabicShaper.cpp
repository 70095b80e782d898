/*
 * Converts logical Arabic text to presentation forms in visual order, line by line. The public
 * Shape overloads decode UTF-8 and split at newlines; ShapeLine filters the characters, lets
 * FriBiDi find levels, join letters and reorder them, and then drops the leftovers. Working per
 * line keeps the reordering from moving text across a line break.
 */
#include "platform/text/ArabicShaper.h"

#include <fribidi.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/text/Utf8.h"

namespace {

constexpr char32_t kArabicIndicZero = 0x0660;

/// Shapes one line (no "\n") into `out`, appending.
void ShapeLine(std::u32string_view line, const ArabicShaperOptions& options, std::u32string& out) {
    std::u32string text;
    text.reserve(line.size());
    for (char32_t c : line) {
        // Filtering and digit replacement come before the analysis, so the types and levels match
        // the characters that are really drawn.
        if (options.dropDiacritics && ArabicShaper::IsDiacritic(c)) continue;
        // For example '7' is 7 above '0' and becomes U+0667.
        if (options.arabicIndicDigits && c >= U'0' && c <= U'9') c = kArabicIndicZero + (c - U'0');
        text.push_back(c);
    }
    if (text.empty()) return;

    static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
    // FriBiDi works directly in `text` through this pointer: shaping and reordering overwrite it,
    // and the assertion guards the equal element size the cast relies on.
    auto* chars = reinterpret_cast<FriBidiChar*>(text.data());
    const auto len = static_cast<FriBidiStrIndex>(text.size());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    std::vector<FriBidiArabicProp> props(text.size());

    fribidi_get_bidi_types(chars, len, types.data());
    fribidi_get_bracket_types(chars, len, types.data(), brackets.data());
    // Also an output: with Auto the analysis writes the direction it found back into `base`, and
    // the reordering below uses that result.
    FriBidiParType base = options.direction == TextDirection::LeftToRight ? FRIBIDI_PAR_LTR
                          : options.direction == TextDirection::Auto      ? FRIBIDI_PAR_ON
                                                                          : FRIBIDI_PAR_RTL;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data())) {
        Debug::LogWarning("Text: bidi analysis failed for an Arabic line; left unshaped");
        // This text has already lost its dropped diacritics and had its digits replaced, but it
        // stays in logical order with unjoined letters.
        out.append(text);
        return;
    }
    // Joining types first, then joining, then presentation forms (and mirrored brackets in RTL runs).
    fribidi_get_joining_types(chars, len, props.data());
    fribidi_join_arabic(types.data(), len, levels.data(), props.data());
    fribidi_shape(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, levels.data(), len, props.data(), chars);
    if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, types.data(), len, 0, base, levels.data(),
                              chars, nullptr)) {
        Debug::LogWarning("Text: reordering failed for an Arabic line; left in logical order");
    }
    // A lam-alef ligature leaves a filler where its alef was; bidi controls have no shape either.
    for (char32_t c : text) {
        if (c == FRIBIDI_CHAR_FILL) continue;
        // Direction marks, embeddings, overrides and isolates go only now, since the analysis
        // above needed them. The joiners U+200C and U+200D are not in these ranges and stay.
        if (c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) continue;
        out.push_back(c);
    }
}

}  // namespace

bool ArabicShaper::IsDiacritic(char32_t c) {
    // The gaps are deliberate limits of the set: U+06DD, U+06DE, U+06E5, U+06E6, U+06E9 and U+08E2
    // are signs or letters of their own, not combining marks, so they are kept.
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x0610 && c <= 0x061A) ||
           (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 ||
           (c >= 0x06EA && c <= 0x06ED) || (c >= 0x08D3 && c <= 0x08FF && c != 0x08E2);
}

// Tests whole blocks, so Arabic digits and punctuation count as well. Presentation forms lie
// outside them, so text that was already shaped into those forms alone gives false.
bool ArabicShaper::HasArabic(std::u32string_view text) {
    for (char32_t c : text)
        if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF)) return true;
    return false;
}

std::u32string ArabicShaper::Shape(std::u32string_view text, const ArabicShaperOptions& options) {
    std::u32string out;
    out.reserve(text.size());
    size_t begin = 0;
    // Runs one step past the end so that the last line is shaped without a closing newline.
    // "ab\nc" gives "ab" at i = 2, then the newline, then "c" at i = 4; empty lines add just their
    // newline.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != U'\n') continue;
        ShapeLine(text.substr(begin, i - begin), options, out);
        if (i < text.size()) out.push_back(U'\n');
        begin = i + 1;
    }
    return out;
}

std::string ArabicShaper::Shape(std::string_view utf8, const ArabicShaperOptions& options) {
    return Utf8::Encode(Shape(Utf8::Decode(utf8), options));
}
