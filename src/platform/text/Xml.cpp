/*
 * Loads XML from memory or from a file by handing the text to XmlDocument::Parse, and reports
 * failure through a bool and a message. Unescape is independent of the parsing.
 */
#include "platform/text/Xml.h"

#include <fstream>
#include <sstream>

bool Xml::Load(std::string_view text, XmlDocument& out, std::string& error) { return out.Parse(text, error); }

bool Xml::LoadFile(const std::string& path, XmlDocument& out, std::string& error) {
    // Emptied first, so a file that cannot be opened does not leave the previous document in
    // place.
    out.Reset();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        error = path + ": read failed";
        return false;
    }
    if (!out.Parse(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::string Xml::Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash at the very end has no partner and is copied as it is.
        if (c != '\\' || i + 1 >= text.size()) {
            out.push_back(c);
            continue;
        }
        switch (text[i + 1]) {
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'r': out.push_back('\r'); break;
            case '\\': out.push_back('\\'); break;
            case '"': out.push_back('"'); break;
            default:
                out.push_back(c);
                continue;  // keep the backslash; the next character is copied on its own
        }
        // Skips the second character of the pair, so an escaped backslash followed by "n" gives a
        // backslash and an "n", not a line break.
        ++i;
    }
    return out;
}
