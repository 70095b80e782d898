/*
 * Asks fontconfig which installed files match a family name or contain a character, and copies the
 * answers into FontMatch values. Both searches take the same lock, fetch the shared configuration,
 * build a pattern, let fontconfig fill it in, and read file, family and face index from the
 * result. The strings read belong to fontconfig's patterns, so they are copied before those
 * patterns are destroyed. Without a configuration both searches report that nothing was found.
 */
#include "platform/text/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <filesystem>
#include <mutex>

#include "platform/core/Log.h"

namespace {

// A function-local static is built on first use, so the lock is ready even for a call made during
// static initialisation.
std::mutex& FontconfigMutex() {
    static std::mutex mutex;
    return mutex;
}

/// The process-wide fontconfig configuration, loaded once (null when fontconfig cannot start).
FcConfig* Config() {
    // The lambda runs once and its result is kept even when null, so a failed start is logged once
    // and not retried.
    static FcConfig* config = [] {
        FcConfig* c = FcInitLoadConfigAndFonts();
        if (!c) Debug::LogError("Text: fontconfig could not load its configuration");
        return c;
    }();
    return config;
}

// "Noto Sans-Arabic" and "noto_sans arabic" both become "notosansarabic". The cast to unsigned
// char matters because tolower is undefined for negative char values.
std::string Normalised(std::string_view name) {
    std::string out;
    for (char ch : name) {
        if (ch == ' ' || ch == '-' || ch == '_') continue;
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    return out;
}

}  // namespace

bool FontLocator::SameFamily(std::string_view a, std::string_view b) { return Normalised(a) == Normalised(b); }

bool FontLocator::Find(std::string_view family, FontMatch& out) {
    // Cleared first, so an early return cannot leave an answer from a previous call in it.
    out = FontMatch{};
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    FcConfig* config = Config();
    if (!config) return false;

    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    // fontconfig needs a null-terminated string, which a string_view does not promise.
    std::string name(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // The configuration's rules and the defaults have to be applied before matching; FcFontMatch
    // expects a pattern prepared this way.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;

    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        out.path = reinterpret_cast<const char*>(file);
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch && matchedFamily)
        out.family = reinterpret_cast<const char*>(matchedFamily);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.faceIndex = index;
    FcPatternDestroy(match);

    std::error_code ec;
    // If "Noto Sans" is asked for and "DejaVu Sans" comes back, the result is false but `out`
    // stays filled, which lets LoadDefaultFonts log what was offered.
    return !out.path.empty() && SameFamily(out.family, family) && std::filesystem::exists(out.path, ec);
}

std::vector<FontMatch> FontLocator::FindForCharacter(char32_t c, size_t limit) {
    std::vector<FontMatch> out;
    // U+10FFFF is the last Unicode code point; values beyond it, and zero, are turned away before
    // the lock is taken.
    if (c == 0 || c > 0x10FFFF || limit == 0) return out;
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    FcConfig* config = Config();
    if (!config) return out;

    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    // Either allocation may fail alone, so the one that succeeded is released.
    if (!pattern || !wanted) {
        if (pattern) FcPatternDestroy(pattern);
        if (wanted) FcCharSetDestroy(wanted);
        return out;
    }
    FcCharSetAddChar(wanted, static_cast<FcChar32>(c));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Sorted without trimming: the ranking puts fonts covering the character first, but each is checked.
    FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    // The pattern held its own reference to the set, so ours is released separately.
    FcCharSetDestroy(wanted);
    if (!sorted) return out;

    // `limit` counts accepted fonts, not those looked at: rejected entries are passed over until
    // enough are found or the list ends.
    for (int i = 0; i < sorted->nfont && out.size() < limit; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !charset ||
            !FcCharSetHasChar(charset, static_cast<FcChar32>(c)))
            continue;
        // A font that does not state the property counts as scalable; only an explicit false
        // excludes it.
        FcBool scalable = FcTrue;
        if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        FontMatch match;
        match.path = reinterpret_cast<const char*>(file);
        FcChar8* family = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family)
            match.family = reinterpret_cast<const char*>(family);
        int index = 0;
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) match.faceIndex = index;
        std::error_code ec;
        // The configuration is loaded once per process, so a file listed in it may have been
        // removed since.
        if (std::filesystem::exists(match.path, ec)) out.push_back(std::move(match));
    }
    FcFontSetDestroy(sorted);
    return out;
}

#if defined(__SANITIZE_ADDRESS__)
// fontconfig leaks a few hundred bytes while parsing its own configuration files (inside
// FcInitLoadConfigAndFonts); leak checking in sanitizer builds should not fail on that.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
