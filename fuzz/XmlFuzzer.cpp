// The XML reader and the typed attribute getters, over every element of whatever parses.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/text/Xml.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

// Walks the parsed tree depth first and discards every result: the run looks for crashes and
// hangs, not for wrong values. Text the reader refuses ends the run as an ordinary outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    XmlDocument doc;
    std::string error;
    if (!Xml::Load(text, doc, error)) return 0;
    std::vector<XmlNode> open = {doc.root()};  // no recursion: documents may nest deeply
    while (!open.empty()) {
        const XmlNode node = open.back();
        open.pop_back();
        (void)node.name();
        (void)Xml::Unescape(node.text());
        // Each value goes through all three typed getters whatever it looks like, so text such as
        // "abc" reaches the number readers too.
        for (const auto& [name, value] : node.Attributes()) {
            (void)node.AttributeInt(name);
            (void)node.AttributeFloat(name);
            (void)node.AttributeBool(name);
            (void)Xml::Unescape(value);
        }
        (void)node.Parent();
        for (XmlNode child = node.Child(); child; child = child.Next()) open.push_back(child);
    }
    return 0;
}
