#pragma once
// The fonts the game draws text with, and for each script the chain of fonts tried in order when a
// character is missing from the first.
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text/Font.h"
#include "platform/text/TextScript.h"

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// Finds the game's Latin (Noto Sans, else DejaVu Sans), Devanagari (Noto Sans Devanagari) and
    /// Arabic (Noto Sans Arabic, Noto Naskh Arabic) fonts through fontconfig, checking the family it
    /// answers with and falling back to the known file paths with a log line. Builds the chains:
    /// each script's own fonts first, then the others. False when no Latin font was found.
    bool LoadDefaultFonts();

    /// Loads a font file and keeps it; the same path and face twice gives the same Font. Null on failure.
    Font* AddFont(const std::string& path, int faceIndex = 0);
    /// Replaces a script's chain (Common and Inherited use the Latin chain). Null entries are dropped.
    void SetChain(TextScript script, std::vector<Font*> chain);
    /// The fonts tried for a script, in order (may be empty before fonts are loaded).
    const std::vector<Font*>& Chain(TextScript script) const;
    /// The first font of the chain that has the character; else an installed font fontconfig finds for
    /// it (loaded once and remembered per character); else the chain's first font, which draws the
    /// missing-glyph box (logged once per character); null when the chain is empty.
    Font* FontFor(char32_t c, TextScript script) const;
    /// Turns the search of installed fonts for characters the chains lack on or off (on by default).
    void SetSystemFallback(bool enabled) { systemFallback_ = enabled; }
    /// The first font of a script's chain, or null.
    Font* PrimaryFont(TextScript script) const;
    const std::vector<std::unique_ptr<Font>>& fonts() const { return fonts_; }

private:
    static int ChainIndex(TextScript script);
    Font* FallbackFor(char32_t c) const;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::vector<std::pair<std::string, int>> keys_;  // path and face of fonts_[i]
    std::array<std::vector<Font*>, 3> chains_;       // Latin, Devanagari, Arabic
    bool systemFallback_ = true;
    // Characters no chain font has: the installed font found for each (null: none has it).
    mutable std::unordered_map<char32_t, Font*> fallbacks_;
    mutable std::mutex fallbackMutex_;  // fallbacks_, and fonts_/keys_ when a fallback is added
};
