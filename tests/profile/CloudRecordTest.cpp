// The cloud record's text form: members in order, any subset read, damaged records refused whole.
#include <gtest/gtest.h>

#include "profile/CloudData.h"

namespace {

TEST(CloudRecordTest, WritesEveryMemberInOrderWithoutWhiteSpace) {
    CloudData r;
    r.Name = "Ace \"7\"";
    r.rank1 = 4;
    r.Rate = 1;
    r.Money = 120;
    r.VC = 35;
    r.GoldCoin = 900;
    r.Character[0] = true;
    r.Character[24] = true;
    r.TotalWin = 12;
    r.TotalKill = 87;
    std::string flags;
    // The comma goes before each element but the first, so this builds exactly 25 flags with no
    // trailing comma; unset flags are written out as false.
    for (int k = 0; k < 25; ++k) flags += std::string(k ? "," : "") + (k == 0 || k == 24 ? "true" : "false");
    // Hash is never set above and still appears as 0, and the quotes inside the name come out
    // escaped.
    EXPECT_EQ(r.ToJson(), "{\"Name\":\"Ace \\\"7\\\"\",\"rank1\":4,\"Rate\":1,\"Money\":120,\"Hash\":0,\"VC\":35,"
                          "\"GoldCoin\":900,\"Character\":[" + flags + "],\"TotalWin\":12,\"TotalKill\":87}");

    CloudData back;
    std::string error;
    ASSERT_TRUE(CloudData::FromJson(r.ToJson(), back, error)) << error;
    EXPECT_EQ(back.ToJson(), r.ToJson());
}

TEST(CloudRecordTest, ReadsAnySubsetOfTheMembers) {
    CloudData r;
    std::string error;
    ASSERT_TRUE(CloudData::FromJson(R"({"Money":5,"Character":[true,false,true],"Extra":{"x":1}})", r, error)) << error;
    EXPECT_EQ(r.Money, 5);
    EXPECT_EQ(r.rank1, 0);
    EXPECT_EQ(r.Name, "");
    // The three flags from the text replace the default list of 25, so a record that was just read
    // can hold a shorter array.
    EXPECT_EQ(r.Character, (std::vector<bool>{true, false, true}));
}

TEST(CloudRecordTest, RefusesDamagedRecordsWhole) {
    // The name alone is kMaxTextBytes long, so the text around it takes well-formed JSON over the
    // limit.
    const std::string huge = "{\"Name\":\"" + std::string(CloudData::kMaxTextBytes, 'x') + "\"}";
    const std::string texts[] = {
        "not json at all",
        "[1,2,3]",
        R"({"Money":"100"})",
        R"({"Money":100,"rank1":2.5})",
        R"({"GoldCoin":99999999999})",
        R"({"Name":7})",
        R"({"Character":[true,1]})",
        R"({"Character":{"0":true}})",
        R"({"Money":5)",
        huge,
    };
    for (const std::string& text : texts) {
        CloudData r;
        // Some texts hold a valid Money before the bad member. Storing members while reading would
        // leave 100 here instead of 77.
        r.Money = 77;
        std::string error;
        EXPECT_FALSE(CloudData::FromJson(text, r, error)) << text.substr(0, 60);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(r.Money, 77) << "the record is untouched";
    }
}

}  // namespace
