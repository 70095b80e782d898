/*
 * Checks a JSON value type together with its parser, writer and file functions. Parsing reports
 * failure through a return value and an error text with a position, while the typed getters answer
 * a mismatch with the caller's fallback and a logged warning. Tests that count or search warnings
 * therefore create a LogCapture before the calls they watch. Member order is part of the contract
 * and is checked after parsing, writing and loading.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/text/Json.h"
#include "support/TempDir.h"

namespace {

// Parses text that is expected to be valid. A failure is recorded but does not stop the test, and
// `v` is returned in whatever state Parse left it, because ASSERT macros cannot be used in a
// function that returns a value.
JsonValue MustParse(std::string_view text) {
    JsonValue v;
    std::string error;
    EXPECT_TRUE(Json::Parse(text, v, error)) << error;
    return v;
}

TEST(JsonTest, ParsesEveryTypeAndKeepsMemberOrder) {
    JsonValue v = MustParse(R"({"zeta": 1, "alpha": [true, null, 2.5, "x"], "mid": {"b": -3, "a": "é"}})");
    ASSERT_TRUE(v.IsObject());
    ASSERT_EQ(v.members().size(), 3u);
    // The names are not in alphabetical order, so a container that sorts its keys would fail here.
    EXPECT_EQ(v.members()[0].first, "zeta");
    EXPECT_EQ(v.members()[1].first, "alpha");
    EXPECT_EQ(v.members()[2].first, "mid");
    const JsonValue& alpha = v["alpha"];
    ASSERT_EQ(alpha.size(), 4u);
    EXPECT_TRUE(alpha[0].AsBool());
    EXPECT_TRUE(alpha[1].IsNull());
    EXPECT_DOUBLE_EQ(alpha[2].AsFloat(), 2.5);
    EXPECT_EQ(alpha[3].AsString(), "x");
    // An index past the end reads as null, as does a missing member, which is why lookups can be
    // chained without checking each step.
    EXPECT_TRUE(alpha[99].IsNull());
    EXPECT_EQ(v["mid"].GetInt("b"), -3);
    EXPECT_EQ(v["mid"].GetString("a"), "é");
    EXPECT_EQ(v["mid"].members()[0].first, "b");
    EXPECT_TRUE(v["missing"]["deeper"].IsNull());
    // Integers beyond double precision stay exact.
    EXPECT_EQ(MustParse("9007199254740993").AsInt(), 9007199254740993LL);
    // This is 2^64 - 1, beyond a signed 64-bit integer, so only its being a number is checked.
    EXPECT_TRUE(MustParse("18446744073709551615").IsNumber());
}

TEST(JsonTest, BadTextReportsWhereInsteadOfThrowing) {
    const char* bad[] = {"", "{", R"({"a":})", "[1,2", "tru", R"({"a":1,})", R"("\x")", "[1] 2", "{'a':1}"};
    for (const char* text : bad) {
        // Starts as an object so that the null check below proves a failed parse overwrites the
        // output.
        JsonValue v = JsonValue::MakeObject();
        std::string error;
        // Starts as true, so a throw, which would skip the assignment, also fails the next check.
        bool ok = true;
        EXPECT_NO_THROW(ok = Json::Parse(text, v, error)) << text;
        EXPECT_FALSE(ok) << text;
        EXPECT_TRUE(v.IsNull()) << text;
        EXPECT_NE(error.find("line 1, column"), std::string::npos) << text << " -> " << error;
    }
    std::string error;
    JsonValue v;
    EXPECT_FALSE(Json::Parse("{\n  \"a\": 1,\n  \"b\": oops\n}", v, error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    // Absurd nesting is refused, not recursed into.
    EXPECT_FALSE(Json::Parse(std::string(100000, '['), v, error));
    // The message must name the nesting: the brackets are unclosed as well, so a plain failure
    // would prove nothing about the depth limit.
    EXPECT_NE(error.find("nesting"), std::string::npos) << error;
}

TEST(JsonTest, WrongTypesGiveTheFallbackWithAWarning) {
    JsonValue v = MustParse(R"({"name": 5, "hp": "lots", "speed": 3.0, "ratio": 3.5, "big": 1e20,
                                "on": 1, "ok": true, "none": null})");
    LogCapture cap;
    EXPECT_EQ(v.GetString("name", "anon"), "anon");
    EXPECT_TRUE(cap.Contains("\"name\" is int"));
    EXPECT_EQ(v.GetInt("hp", 100), 100);
    EXPECT_EQ(v.GetInt("speed", 0), 3);      // a whole float is a fine integer
    EXPECT_EQ(v.GetInt("ratio", -1), -1);    // but not a fractional one
    EXPECT_EQ(v.GetInt("big", -1), -1);      // nor one outside int
    // 1e20 is also beyond the 64-bit range, which ends near 9.2e18.
    EXPECT_EQ(v.GetInt64("big", -1), -1);
    EXPECT_FLOAT_EQ(v.GetFloat("on", 0.0f), 1.0f);  // ints read as floats
    EXPECT_FALSE(v.GetBool("on", false));    // but 1 is not a bool
    EXPECT_TRUE(v.GetBool("ok"));
    // The six are name, hp, ratio, big read twice, and on read as a bool. The speed, float and ok
    // reads convert cleanly and add none.
    const int warnings = cap.Count("JSON:");
    EXPECT_EQ(warnings, 6);
    // Absent or null members fall back quietly.
    EXPECT_EQ(v.GetInt("absent", 7), 7);
    EXPECT_EQ(v.GetString("none", "dflt"), "dflt");
    // A getter called on a value that is not an object also falls back without a warning.
    EXPECT_EQ(JsonValue(3).GetInt("x", 9), 9);
    EXPECT_EQ(cap.Count("JSON:"), warnings);
    // Has tells a null member from an absent one, which the getters treat alike.
    EXPECT_TRUE(v.Has("none"));
    EXPECT_FALSE(v.Has("absent"));
}

TEST(JsonTest, WriterKeepsOrderAndRoundTrips) {
    JsonValue v = JsonValue::MakeObject();
    v.Set("version", 3);
    v.Set("name", "Kit \"A\"\n\t\u00e9");
    // Set returns the stored member, so the pushes below change `v` itself. The reference is not
    // used after the next Set on `v`.
    JsonValue& list = v.Set("items", JsonValue::MakeArray());
    list.Push(1.5);
    list.Push(false);
    list.Push(nullptr);
    v.Set("empty", JsonValue::MakeObject());
    v.Set("version", 4);  // replacing keeps the member's place
    EXPECT_EQ(Json::Write(v, -1),
              R"({"version":4,"name":"Kit \"A\"\n\t)" "\u00e9" R"(","items":[1.5,false,null],"empty":{}})");
    const std::string pretty = Json::Write(v, 2);
    EXPECT_NE(pretty.find("{\n  \"version\": 4,\n  \"name\""), std::string::npos) << pretty;
    EXPECT_EQ(MustParse(pretty), v);
    EXPECT_EQ(MustParse(Json::Write(v, -1)), v);
    // Values JSON cannot hold are written safely.
    JsonValue odd = JsonValue::MakeArray();
    odd.Push(std::nan(""));
    odd.Push(std::string("bad\xff"));
    // NaN becomes null, and the invalid byte becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(Json::Write(odd, -1), "[null,\"bad\xef\xbf\xbd\"]");
    // Setting members on an array is refused with a warning.
    LogCapture cap;
    JsonValue* items = v.Find("items");
    ASSERT_NE(items, nullptr);
    items->Set("x", 1);
    EXPECT_TRUE(cap.Contains("cannot set member"));
    EXPECT_EQ(items->size(), 3u);
}

TEST(JsonTest, FilesSaveAndLoad) {
    TempDir dir;
    const std::string path = dir.path() + "/loadout.json";
    JsonValue v = JsonValue::MakeObject();
    v.Set("b", 1);
    v.Set("a", "two");
    std::string error;
    ASSERT_TRUE(Json::SaveFile(path, v, error)) << error;
    // No temporary sibling may be left behind by a successful save.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    JsonValue back;
    ASSERT_TRUE(Json::LoadFile(path, back, error)) << error;
    EXPECT_EQ(back, v);
    EXPECT_EQ(back.members()[0].first, "b");

    EXPECT_FALSE(Json::LoadFile(dir.path() + "/missing.json", back, error));
    EXPECT_NE(error.find("missing.json"), std::string::npos);
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
    // closed before LoadFile opens it.
    std::ofstream(dir.path() + "/broken.json") << "{\"a\": [1, 2";
    EXPECT_FALSE(Json::LoadFile(dir.path() + "/broken.json", back, error));
    EXPECT_NE(error.find("broken.json: line 1"), std::string::npos) << error;
}

}  // namespace
