/*
 * Runs the XML wrapper over strings and files and checks what its node handles report. A document
 * is loaded first and nodes are then read from its root, so a failed load must leave a root that
 * tests false. Attribute readers take a fallback that stands in for absent or unparsable values,
 * while Unescape is a separate step applied to text after it has been read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Log.h"
#include "platform/text/Xml.h"
#include "support/TempDir.h"

namespace {

// The shape of the game's language tables.
constexpr const char* kTable = R"(<?xml version="1.0" encoding="utf-8"?>
<language code="ar" rtl="true" version="3" scale="1.25">
  <string id="menu.play">العب</string>
  <string id="menu.quit" hint="no">Quit &amp; leave</string>
  <string id="tip.first">Line one\nLine two</string>
  <group name="hud"><string id="hud.ammo">Ammo</string></group>
</language>)";

TEST(XmlTest, ReadsElementsAttributesAndText) {
    XmlDocument doc;
    std::string error;
    ASSERT_TRUE(Xml::Load(kTable, doc, error)) << error;
    XmlNode root = doc.root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root.name(), "language");
    EXPECT_EQ(root.Attribute("code"), "ar");
    EXPECT_TRUE(root.AttributeBool("rtl"));
    EXPECT_EQ(root.AttributeInt("version"), 3);
    EXPECT_FLOAT_EQ(root.AttributeFloat("scale"), 1.25f);
    EXPECT_EQ(root.Attribute("absent", "dflt"), "dflt");

    std::vector<XmlNode> strings = root.Children("string");
    ASSERT_EQ(strings.size(), 3u);  // only direct children named "string"
    EXPECT_EQ(strings[0].Attribute("id"), "menu.play");
    EXPECT_EQ(strings[0].text(), "العب");
    EXPECT_EQ(strings[1].text(), "Quit & leave");
    // The fallback is true, so a false result shows that "no" was parsed and not replaced.
    EXPECT_FALSE(strings[1].AttributeBool("hint", true));
    EXPECT_EQ(strings[1].Attributes().size(), 2u);
    EXPECT_EQ(root.Child("group").Child("string").text(), "Ammo");
    EXPECT_EQ(root.Child("group").Parent(), root);
    // Three strings and the group; the hud.ammo string one level down is not counted.
    EXPECT_EQ(root.Children().size(), 4u);
    EXPECT_EQ(strings[0].Next("string"), strings[1]);

    // pugixml leaves the table's backslash-n as two characters; Unescape makes it a line break.
    EXPECT_EQ(strings[2].text(), "Line one\\nLine two");
    EXPECT_EQ(Xml::Unescape(strings[2].text()), "Line one\nLine two");

    // Empty handles answer with fallbacks.
    XmlNode none = root.Child("nothing");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.name(), "");
    EXPECT_EQ(none.AttributeInt("x", 5), 5);
    EXPECT_TRUE(none.Children().empty());
}

TEST(XmlTest, BadAttributeValuesFallBackWithAWarning) {
    XmlDocument doc;
    std::string error;
    ASSERT_TRUE(Xml::Load(R"(<w damage="12x" rate=" 2.5 " auto="maybe" count="99999999999" ok=" 7 "/>)", doc, error));
    XmlNode w = doc.root();
    // Capture starts after loading, so the count below covers just the warnings raised by the
    // attribute reads.
    LogCapture cap;
    EXPECT_EQ(w.AttributeInt("damage", 10), 10);
    EXPECT_TRUE(cap.Contains("attribute \"damage\" of <w> is \"12x\""));
    EXPECT_FLOAT_EQ(w.AttributeFloat("rate", 1.0f), 2.5f);
    EXPECT_TRUE(w.AttributeBool("auto", true));
    EXPECT_EQ(w.AttributeInt("count", -1), -1);
    EXPECT_EQ(w.AttributeInt("ok", -1), 7);
    // Three values fall back and warn: 12x has a trailing letter, maybe is no boolean word, and
    // 99999999999 exceeds a 32-bit int. The padded 2.5 and 7 parse without a message.
    EXPECT_EQ(cap.Count("XML:"), 3);
}

TEST(XmlTest, BadTextReportsLineAndColumn) {
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"<a><b></a>", "line 1"},
        {"<a>\n  <b attr=>\n</a>", "line 2"},
        {"", "line 1"},        // no document element
        {"just text", "line 1"},
        {"<a></a><b/>", "line 1"},
    };
    for (const Case& c : cases) {
        XmlDocument doc;
        std::string error;
        // Starts as true so that a load which throws cannot pass as a reported failure.
        bool ok = true;
        EXPECT_NO_THROW(ok = Xml::Load(c.text, doc, error));
        EXPECT_FALSE(ok) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << c.text << " -> " << error;
        EXPECT_FALSE(doc.root()) << c.text;
    }
    TempDir dir;
    XmlDocument doc;
    std::string error;
    EXPECT_FALSE(Xml::LoadFile(dir.path() + "/none.xml", doc, error));
    EXPECT_NE(error.find("none.xml"), std::string::npos);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadFile opens it.
    std::ofstream(dir.path() + "/en.xml") << kTable;
    EXPECT_TRUE(Xml::LoadFile(dir.path() + "/en.xml", doc, error)) << error;
    EXPECT_EQ(doc.root().Attribute("code"), "ar");
}

TEST(XmlTest, UnescapeHandlesTheTableSequences) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Inputs are raw literals, so their backslashes reach Unescape as written, while the expected
    // side uses ordinary C++ escapes: the a\\nb input is five characters long and comes out as
    // four.
    const Case cases[] = {
        {R"(a\nb)", "a\nb"},
        {R"(\t\r\")", "\t\r\""},
        {R"(a\\nb)", "a\\nb"},  // an escaped backslash, then a plain n
        {R"(C:\path)", "C:\\path"},  // unknown sequences are kept
        {R"(end\)", "end\\"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Xml::Unescape(c.in), c.out) << c.in;
}

}  // namespace
