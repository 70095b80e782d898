#pragma once
// Shared pieces of the text tests: the game's fonts, loaded once per test program, and code point dumps.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/text/FontLibrary.h"
#include "platform/text/Utf8.h"

namespace texttest {

/// The default fonts (Noto / DejaVu through fontconfig), loaded on first use.
inline FontLibrary& Fonts() {
    static FontLibrary* fonts = [] {
        auto* library = new FontLibrary();
        library->LoadDefaultFonts();
        return library;
    }();
    return *fonts;
}

/// "0031 0032 FEE2" style dump, for readable failures.
inline std::string CodePoints(std::u32string_view text) {
    std::string out;
    char buffer[16];
    for (char32_t c : text) {
        std::snprintf(buffer, sizeof buffer, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
        out += buffer;
    }
    return out;
}
inline std::string CodePoints(std::string_view utf8) { return CodePoints(Utf8::Decode(utf8)); }

}  // namespace texttest
