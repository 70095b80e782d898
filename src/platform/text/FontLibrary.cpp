/*
 * Owns the loaded fonts and decides which one draws a character. LoadDefaultFonts looks up the
 * known families and joins them into three ordered chains; FontFor walks a script's chain and
 * searches the installed fonts only when no chain font has the character. Fonts live in fonts_,
 * while the chains and the fallback map hold plain pointers to them, so those pointers last as
 * long as the library. Until LoadDefaultFonts or SetChain has filled a chain, FontFor returns null
 * for its scripts.
 */
#include "platform/text/FontLibrary.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/text/FontLocator.h"

namespace {

/// A family the game uses, where Debian's packages put it, and a character it must have.
struct KnownFont {
    const char* family;
    const char* path;
    char32_t sample;
};

// Every entry that loads joins the Latin list, so with both installed DejaVu Sans stands behind
// Noto Sans for characters the first one lacks.
constexpr KnownFont kLatinFonts[] = {
    {"Noto Sans", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", U'A'},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", U'A'},
};
constexpr KnownFont kDevanagariFonts[] = {
    {"Noto Sans Devanagari", "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", U'\u0915'},
};
constexpr KnownFont kArabicFonts[] = {
    {"Noto Sans Arabic", "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", U'\u0645'},
    {"Noto Naskh Arabic", "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf", U'\u0645'},
};

/// Installed fonts tried, best first, for a character no chain font has.
constexpr size_t kFallbackCandidates = 4;

}  // namespace

FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() = default;

// The numbers are positions in chains_ and must keep its order. Scripts not named here share slot
// 0; a script with its own chain needs a case here and a larger array.
int FontLibrary::ChainIndex(TextScript script) {
    switch (script) {
        case TextScript::Devanagari: return 1;
        case TextScript::Arabic: return 2;
        default: return 0;
    }
}

// Compares the path as text together with the face index. A failed load is not recorded, so the
// next call tries the file again. It takes no lock itself because FallbackFor calls it while
// holding fallbackMutex_, which cannot be locked twice by one thread.
Font* FontLibrary::AddFont(const std::string& path, int faceIndex) {
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].first == path && keys_[i].second == faceIndex) return fonts_[i].get();
    std::unique_ptr<Font> font = Font::Load(path, faceIndex);
    if (!font) return nullptr;
    fonts_.push_back(std::move(font));
    // Pushed together with fonts_: entry i of both vectors must describe the same font, or the
    // search above returns the wrong one.
    keys_.emplace_back(path, faceIndex);
    return fonts_.back().get();
}

void FontLibrary::SetChain(TextScript script, std::vector<Font*> chain) {
    // FontFor calls through each entry unchecked, so no null may stay in a chain.
    std::erase(chain, nullptr);
    chains_[ChainIndex(script)] = std::move(chain);
}

const std::vector<Font*>& FontLibrary::Chain(TextScript script) const { return chains_[ChainIndex(script)]; }

Font* FontLibrary::PrimaryFont(TextScript script) const {
    const auto& chain = Chain(script);
    return chain.empty() ? nullptr : chain.front();
}

Font* FontLibrary::FontFor(char32_t c, TextScript script) const {
    const auto& chain = Chain(script);
    if (chain.empty()) return nullptr;
    for (Font* font : chain)
        if (font->HasGlyph(c)) return font;
    // Control characters such as newline (0x0A) skip the search and its log line and go straight
    // to the chain's first font.
    if (systemFallback_ && c >= 0x20)
        if (Font* font = FallbackFor(c)) return font;
    return chain.front();
}

Font* FontLibrary::FallbackFor(char32_t c) const {
    // Held for the whole search, so a second thread asking for the same character waits and then
    // finds the stored answer.
    std::lock_guard<std::mutex> lock(fallbackMutex_);
    if (auto it = fallbacks_.find(c); it != fallbacks_.end()) return it->second;
    Font* found = nullptr;
    for (const FontMatch& match : FontLocator::FindForCharacter(c, kFallbackCandidates)) {
        // Loading adds to the library's own fonts; FontFor is const only towards callers.
        Font* font = const_cast<FontLibrary*>(this)->AddFont(match.path, match.faceIndex);
        // fontconfig's answer is confirmed against the loaded face; a candidate that fails to load
        // or lacks the glyph gives way to the next.
        if (font && font->HasGlyph(c)) {
            found = font;
            break;
        }
    }
    // Null is stored too, so a character nobody has costs one search and one warning, not one per
    // lookup.
    fallbacks_.emplace(c, found);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    if (found)
        Debug::Log("Text: ", code, " comes from \"", found->family(), "\" (", found->path(), ")");
    else
        Debug::LogWarning("Text: no installed font has ", code, "; it is drawn as a box");
    return found;
}

bool FontLibrary::LoadDefaultFonts() {
    // Each known family: fontconfig first; its answer is used only when it is that family.
    auto load = [this](const KnownFont& known) -> Font* {
        FontMatch match;
        Font* font = nullptr;
        if (FontLocator::Find(known.family, match)) {
            font = AddFont(match.path, match.faceIndex);
        } else {
            // The error_code overload reports a failed check as false where the other would throw.
            std::error_code ec;
            if (std::filesystem::exists(known.path, ec)) {
                Debug::Log("Text: fontconfig answers \"", match.family.empty() ? "nothing" : match.family,
                           "\" for \"", known.family, "\"; using ", known.path);
                font = AddFont(known.path);
            }
        }
        // The family name alone does not prove coverage. A font without the sample stays in fonts_
        // but is kept out of the chains.
        if (font && !font->HasGlyph(known.sample)) {
            Debug::LogWarning("Text: \"", font->path(), "\" lacks the characters of ", known.family,
                              "; not used");
            font = nullptr;
        }
        if (!font) Debug::LogWarning("Text: font \"", known.family, "\" not found");
        return font;
    };
    auto loadAll = [&](const auto& list) {
        std::vector<Font*> out;
        for (const KnownFont& known : list)
            if (Font* font = load(known)) out.push_back(font);
        return out;
    };
    std::vector<Font*> latin = loadAll(kLatinFonts);
    std::vector<Font*> devanagari = loadAll(kDevanagariFonts);
    std::vector<Font*> arabic = loadAll(kArabicFonts);

    // Concatenates the lists in order and keeps the first place of a repeated font. With latin {A,
    // B}, devanagari {C} and arabic {D}, the Devanagari chain becomes C, A, B, D.
    auto join = [](std::initializer_list<const std::vector<Font*>*> parts) {
        std::vector<Font*> chain;
        for (const auto* part : parts)
            for (Font* font : *part)
                if (std::find(chain.begin(), chain.end(), font) == chain.end()) chain.push_back(font);
        return chain;
    };
    SetChain(TextScript::Latin, join({&latin, &devanagari, &arabic}));
    SetChain(TextScript::Devanagari, join({&devanagari, &latin, &arabic}));
    SetChain(TextScript::Arabic, join({&arabic, &latin, &devanagari}));
    auto names = [](const std::vector<Font*>& list) {
        std::string out;
        for (Font* font : list) out += (out.empty() ? "" : ", ") + font->family();
        return out.empty() ? std::string("none") : out;
    };
    Debug::Log("Text: fonts: latin ", names(latin), "; devanagari ", names(devanagari), "; arabic ", names(arabic));
    if (devanagari.empty()) Debug::LogWarning("Text: no Devanagari font; Hindi text will show missing glyphs");
    if (arabic.empty()) Debug::LogWarning("Text: no Arabic font; Arabic text will show missing glyphs");
    // Only a missing Latin font counts as failure. The chains are already set by now, so they keep
    // whatever Devanagari and Arabic fonts were found.
    if (latin.empty()) {
        Debug::LogError("Text: no Latin font found (Noto Sans or DejaVu Sans)");
        return false;
    }
    return true;
}
