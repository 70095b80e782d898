#pragma once
// Finds installed font files by family name through fontconfig.
#include <string>
#include <string_view>
#include <vector>

/// One font file fontconfig chose.
struct FontMatch {
    std::string path;
    std::string family;  // the family fontconfig reports for the file
    int faceIndex = 0;   // face inside a collection file
};

class FontLocator {
public:
    /// Asks fontconfig for `family` (regular style). fontconfig always answers with some font, so this
    /// is true only when the answer's family equals `family` (ignoring case and spaces) and the file
    /// exists; `out` holds the answer either way (empty when fontconfig is unusable).
    static bool Find(std::string_view family, FontMatch& out);
    /// The installed fonts that have character `c`, best first as fontconfig ranks them for a regular
    /// sans-serif face (at most `limit`); empty when none has it or fontconfig is unusable.
    static std::vector<FontMatch> FindForCharacter(char32_t c, size_t limit = 4);
    /// Whether two family names are the same, ignoring case, spaces, '-' and '_'.
    static bool SameFamily(std::string_view a, std::string_view b);
};
