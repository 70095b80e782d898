/*
 * Turns the XML text of one language into a key-to-text map on construction, after which getString
 * only looks keys up. Problems with the table are logged and leave the map empty or partly filled,
 * so callers need no error path of their own.
 */
#include "localization/LanguageReader.h"

#include "platform/core/Log.h"
#include "platform/text/Xml.h"

namespace {
/// Only backslash-n is special in the tables; every other backslash stays as written.
std::string LineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The four characters a, backslash, n, b become three, with a line break in the middle. A
        // backslash at the very end fails the bounds test and is copied as it is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}
}  // namespace

LanguageReader::LanguageReader(std::string_view xmlText, const std::string& language) {
    XmlDocument doc;
    std::string error;
    if (!doc.Parse(xmlText, error)) {
        Debug::LogError("Language table for ", language, " does not parse: ", error);
        Debug::LogError("The specified language does not exist: ", language);
        return;
    }
    XmlNode element = doc.root().Child(language);
    if (!element) {
        Debug::LogError("The specified language does not exist: ", language);
        return;
    }
    for (XmlNode entry : element.Children()) {
        if (!entry.HasAttribute("name")) {
            Debug::LogError("Language table ", language, ": an entry <", entry.name(), "> has no name");
            continue;
        }
        std::string key(entry.Attribute("name"));
        // emplace doesn't overwrite, so its false result is what marks a repeated key.
        if (!XML_Strings.emplace(key, LineBreaks(entry.text())).second)
            Debug::LogError("Language table ", language, ": the key ", key, " appears twice; the first is kept");
    }
}

std::string LanguageReader::getString(const std::string& name) const {
    auto it = XML_Strings.find(name);
    if (it == XML_Strings.end()) {
        Debug::LogWarning("This string is not present in the XML file where you're reading: ", name);
        return "";
    }
    return it->second;
}
