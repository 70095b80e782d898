/*
 * Wraps a pugixml document behind an Impl so that the library stays out of the header. Parse
 * either leaves a tree with a single root element or an empty document and a message with its
 * position. A moved-from object has no Impl; Parse and Reset create a new one, and root returns an
 * empty node.
 */
#include "platform/text/XmlDocument.h"

#include <pugixml.hpp>

#include <algorithm>

namespace {
/// "line L, column C: " (1-based) for a byte offset into the text.
std::string Where(std::string_view text, ptrdiff_t offset) {
    const size_t end = std::min(static_cast<size_t>(std::max<ptrdiff_t>(offset, 0)), text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}
}  // namespace

struct XmlDocument::Impl {
    pugi::xml_document document;
};

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::Parse(std::string_view text, std::string& error) {
    if (!impl_) impl_ = std::make_unique<Impl>();
    error.clear();
    pugi::xml_parse_result result;
    try {
        // load_buffer works on its own copy, so the text need not outlive this call.
        result = impl_->document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    } catch (const std::exception& ex) {
        impl_->document.reset();
        error = ex.what();
        return false;
    }
    ptrdiff_t offset = result.offset;
    std::string what = result ? "" : result.description();
    if (result) {
        // pugixml accepts several top-level elements; a data file has exactly one.
        int elements = 0;
        for (pugi::xml_node n = impl_->document.first_child(); n; n = n.next_sibling()) {
            if (n.type() == pugi::node_element && ++elements == 2) {
                offset = n.offset_debug();
                what = "more than one root element";
                break;
            }
        }
        if (elements < 2) return true;
    }
    error = Where(text, offset) + what;
    // A failed parse can leave part of a tree behind, and a second root leaves a whole one;
    // neither may stay visible through root.
    impl_->document.reset();
    return false;
}

XmlNode XmlDocument::root() const {
    if (!impl_) return {};
    pugi::xml_node element = impl_->document.document_element();
    // The node pointer belongs to this document's tree and stops being valid at the next Parse or
    // Reset.
    return element ? XmlNode(element.internal_object()) : XmlNode();
}

void XmlDocument::Reset() {
    if (!impl_) impl_ = std::make_unique<Impl>();
    impl_->document.reset();
}
