#pragma once
// A parsed XML document (load it with Xml::Load); owns the memory its XmlNode handles point into.
#include <memory>
#include <string>
#include <string_view>

#include "platform/text/XmlNode.h"

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    /// Parses XML text, replacing what was loaded. On failure the document is empty and `error` says
    /// where and why ("line 2, column 9: ..."); nothing is thrown.
    bool Parse(std::string_view text, std::string& error);
    /// The document (root) element; empty when nothing is loaded.
    XmlNode root() const;
    /// Drops the loaded document; handles into it become invalid.
    void Reset();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
