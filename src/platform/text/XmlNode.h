#pragma once
// A handle to one element of an XmlDocument: name, attributes with typed getters that fall back,
// text and child elements. Valid while its document lives; an empty handle answers with fallbacks.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(pugi::xml_node_struct* node) : node_(node) {}

    bool valid() const { return node_ != nullptr; }
    explicit operator bool() const { return valid(); }
    /// The element name ("" for an empty handle).
    std::string_view name() const;
    /// The element's text: its first text or CDATA child ("" when none). Entities are already decoded;
    /// backslash escapes are not (see Xml::Unescape).
    std::string_view text() const;

    bool HasAttribute(std::string_view name) const;
    /// The attribute's value, or the fallback when absent.
    std::string_view Attribute(std::string_view name, std::string_view fallback = "") const;
    /// Typed attributes: the fallback when absent; a warning naming element and attribute and the
    /// fallback when the value does not parse. Bools accept true/false, yes/no, on/off and 1/0.
    int AttributeInt(std::string_view name, int fallback = 0) const;
    float AttributeFloat(std::string_view name, float fallback = 0.0f) const;
    bool AttributeBool(std::string_view name, bool fallback = false) const;
    /// Every attribute in document order.
    std::vector<std::pair<std::string_view, std::string_view>> Attributes() const;

    /// The first child element with that name (any element when name is empty), or an empty handle.
    XmlNode Child(std::string_view name = {}) const;
    /// The next sibling element with that name (any element when empty), or an empty handle.
    XmlNode Next(std::string_view name = {}) const;
    XmlNode Parent() const;
    /// Child elements in document order, only those with that name when one is given.
    std::vector<XmlNode> Children(std::string_view name = {}) const;

    bool operator==(const XmlNode& o) const { return node_ == o.node_; }

private:
    pugi::xml_node_struct* node_ = nullptr;
};
