/*
 * Reads names, attributes, text and neighbouring elements out of a pugixml tree through the raw
 * node pointer in node_. Calls wrap that pointer in a temporary pugi::xml_node, so a handle owns
 * nothing, and the views read from the tree point into its memory. The typed getters share one
 * path: check HasAttribute, fetch with Attribute, trim, convert the complete value, and on failure
 * warn and return the fallback. Navigation steps over comments and text nodes and ends in an empty
 * handle.
 */
#include "platform/text/XmlNode.h"

#include <pugixml.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/Log.h"

namespace {

// Building a string_view from a null pointer is undefined, so null becomes an empty view.
std::string_view View(const pugi::char_t* s) { return s ? std::string_view(s) : std::string_view(); }

// Compares views because `name` need not be null-terminated. The match is case-sensitive, and the
// first of two equal names wins.
pugi::xml_attribute FindAttribute(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (View(a.name()) == name) return a;
    return {};
}

// Only narrows the view, without copying; a value made of blanks ends up empty. The cast matters
// because isspace is undefined for negative char values.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Callers pass the untrimmed value, so stray blanks show up in the log.
void WarnBadValue(pugi::xml_node node, std::string_view name, std::string_view value, const char* expected) {
    Debug::LogWarning("XML: attribute \"", name, "\" of <", View(node.name()), "> is \"", value, "\", expected ",
                      expected, "; using the default");
}

}  // namespace

std::string_view XmlNode::name() const { return node_ ? View(pugi::xml_node(node_).name()) : std::string_view(); }

std::string_view XmlNode::text() const {
    if (!node_) return {};
    return View(pugi::xml_node(node_).text().get());
}

bool XmlNode::HasAttribute(std::string_view name) const {
    return node_ && FindAttribute(pugi::xml_node(node_), name);
}

std::string_view XmlNode::Attribute(std::string_view name, std::string_view fallback) const {
    if (!node_) return fallback;
    pugi::xml_attribute a = FindAttribute(pugi::xml_node(node_), name);
    // An attribute that is present but empty gives "", not the fallback.
    return a ? View(a.value()) : fallback;
}

int XmlNode::AttributeInt(std::string_view name, int fallback) const {
    if (!HasAttribute(name)) return fallback;
    const std::string_view raw = Attribute(name);
    const std::string_view value = Trimmed(raw);
    int out = 0;
    // from_chars rejects a leading plus, so it is stepped over: "+5" gives 5.
    const char* begin = value.data() + (value.starts_with('+') ? 1 : 0);
    auto [end, ec] = std::from_chars(begin, value.data() + value.size(), out);
    // The number must fill the value: "12px" stops at the p and is refused, and so is a number too
    // large for int.
    if (ec != std::errc() || end != value.data() + value.size() || value.empty()) {
        WarnBadValue(pugi::xml_node(node_), name, raw, "a whole number");
        return fallback;
    }
    return out;
}

float XmlNode::AttributeFloat(std::string_view name, float fallback) const {
    if (!HasAttribute(name)) return fallback;
    const std::string_view raw = Attribute(name);
    // strtof needs a terminated string, which a view does not promise, hence the copy.
    const std::string value(Trimmed(raw));
    char* end = nullptr;
    // strtof follows the C locale here: the game never switches LC_NUMERIC.
    const float out = value.empty() ? 0.0f : std::strtof(value.c_str(), &end);
    // strtof accepts "inf" and "nan" and turns "1e99" into infinity; the finite check refuses all
    // three.
    if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(out)) {
        WarnBadValue(pugi::xml_node(node_), name, raw, "a number");
        return fallback;
    }
    return out;
}

bool XmlNode::AttributeBool(std::string_view name, bool fallback) const {
    if (!HasAttribute(name)) return fallback;
    const std::string_view raw = Attribute(name);
    std::string value(Trimmed(raw));
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (value == "true" || value == "yes" || value == "on" || value == "1") return true;
    if (value == "false" || value == "no" || value == "off" || value == "0") return false;
    WarnBadValue(pugi::xml_node(node_), name, raw, "true or false");
    return fallback;
}

std::vector<std::pair<std::string_view, std::string_view>> XmlNode::Attributes() const {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    if (!node_) return out;
    for (pugi::xml_attribute a = pugi::xml_node(node_).first_attribute(); a; a = a.next_attribute())
        out.emplace_back(View(a.name()), View(a.value()));
    return out;
}

XmlNode XmlNode::Child(std::string_view name) const {
    if (!node_) return {};
    for (pugi::xml_node c = pugi::xml_node(node_).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && (name.empty() || View(c.name()) == name)) return XmlNode(c.internal_object());
    return {};
}

XmlNode XmlNode::Next(std::string_view name) const {
    if (!node_) return {};
    for (pugi::xml_node c = pugi::xml_node(node_).next_sibling(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && (name.empty() || View(c.name()) == name)) return XmlNode(c.internal_object());
    return {};
}

XmlNode XmlNode::Parent() const {
    if (!node_) return {};
    pugi::xml_node p = pugi::xml_node(node_).parent();
    // The root element's parent in pugixml is the document node, which is not an element, so the
    // climb ends here.
    return p && p.type() == pugi::node_element ? XmlNode(p.internal_object()) : XmlNode();
}

std::vector<XmlNode> XmlNode::Children(std::string_view name) const {
    std::vector<XmlNode> out;
    // Child and Next apply the same name filter, so the loop visits just the matching siblings.
    for (XmlNode c = Child(name); c; c = c.Next(name)) out.push_back(c);
    return out;
}
