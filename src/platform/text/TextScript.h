#pragma once
// Writing systems the text module tells apart (each has its own font chain) and paragraph directions.
#include <cstdint>

enum class TextScript : uint8_t {
    Common = 0,  // spaces, digits, punctuation, symbols: take the script of the text around them
    Inherited,   // combining marks and joiners: take the script of the character before them
    Latin,       // Latin, Greek, Cyrillic and anything else the Latin chain covers
    Devanagari,
    Arabic,
};

constexpr int kTextScriptCount = 5;

/// Base direction of a paragraph. Auto takes the direction of its first strong character.
/// Visual: the text is already in display order, left to right (ArabicShaper output), and is laid
/// out as it stands. Auto also treats a paragraph of Arabic presentation forms without any
/// logical-order right-to-left letter as visual, since only a shaper writes such text.
enum class TextDirection : uint8_t { Auto, LeftToRight, RightToLeft, Visual };

/// The script category of one code point.
TextScript ScriptOfCodePoint(char32_t c);
/// "common", "inherited", "latin", "devanagari", "arabic".
const char* TextScriptName(TextScript script);
