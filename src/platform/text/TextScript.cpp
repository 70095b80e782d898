#include "platform/text/TextScript.h"

TextScript ScriptOfCodePoint(char32_t c) {
    if (c < 0x80) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return TextScript::Latin;
        return TextScript::Common;
    }
    // Combining marks, joiners and variation selectors attach to the character before them.
    if ((c >= 0x0300 && c <= 0x036F) || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
        (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF))
        return TextScript::Inherited;
    if ((c >= 0x0900 && c <= 0x097F) || (c >= 0xA8E0 && c <= 0xA8FF) || (c >= 0x1CD0 && c <= 0x1CFF))
        return TextScript::Devanagari;
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x0870 && c <= 0x08FF) ||
        (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE)) {
        // Arabic-Indic digits and the Arabic comma stay with the script around them like other digits.
        if (c >= 0x0660 && c <= 0x0669) return TextScript::Common;
        if (c == 0x060C || c == 0x061B || c == 0x061F || c == 0x0640) return TextScript::Common;
        return TextScript::Arabic;
    }
    // Latin-1 punctuation and symbols, general punctuation, currency, letter-like and number forms.
    if ((c >= 0x00A0 && c <= 0x00BF) || c == 0x00D7 || c == 0x00F7 || (c >= 0x2000 && c <= 0x2BFF) ||
        (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF20) || c == 0xFEFF || c == 0xFFFD)
        return TextScript::Common;
    return TextScript::Latin;
}

const char* TextScriptName(TextScript script) {
    switch (script) {
        case TextScript::Common: return "common";
        case TextScript::Inherited: return "inherited";
        case TextScript::Latin: return "latin";
        case TextScript::Devanagari: return "devanagari";
        case TextScript::Arabic: return "arabic";
    }
    return "?";
}
