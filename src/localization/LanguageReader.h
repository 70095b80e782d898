#pragma once
// LanguageReader: one loaded language table: every text of one language element, by key.
#include <string>
#include <string_view>
#include <unordered_map>

class LanguageReader {
public:
    /// Texts by key; backslash-n in the table is already a line break here.
    std::unordered_map<std::string, std::string> XML_Strings;

    /// Reads the element named `language` under the root of the table text. A table that does not
    /// parse or lacks the element logs an error and leaves the map empty; an entry without a "name"
    /// or a key given twice logs an error (the first text of a key is kept).
    LanguageReader(std::string_view xmlText, const std::string& language);
    /// The text for `name`; a missing key logs a warning and gives "".
    std::string getString(const std::string& name) const;
};
