// The cloud save over the local games service: merge rules, pending totals and leaderboards,
// the saved game round trip, damaged records and service failures.
#include "profile/CloudFixture.h"

#include <filesystem>
#include <fstream>

#include "platform/ui/Text.h"

namespace {

// The empty subclass only gives these tests a suite name of their own.
class CloudSaveTest : public CloudFixture {};

TEST_F(CloudSaveTest, HigherRankRatingAndGoldWin) {
    struct Case { int local, fromCloud, expected; };
    for (Case c : {Case{7, 5, 7}, {3, 5, 5}, {5, 5, 5}}) {
        PlayerPrefs::SetInt("Rank", c.local);
        PlayerPrefs::SetInt("GoldCoin", c.local * 100);
        // Only the first case starts with a local Rate of 1. The other two start at 0, so the 1
        // they end with has come from the cloud.
        PlayerPrefs::SetInt("Rate", c.local > 5 ? 1 : 0);
        // Brings the fields in line with the keys just written, so the merge starts from the local
        // gold. For the pair 3 and 5 that is 300 against 500, and 500 must win.
        profile->load();
        cloud->Loaded("{\"rank1\":" + std::to_string(c.fromCloud) + ",\"GoldCoin\":" +
                      std::to_string(c.fromCloud * 100) + ",\"Rate\":1}");
        EXPECT_EQ(PlayerPrefs::GetInt("Rank"), c.expected) << c.local << " vs " << c.fromCloud;
        EXPECT_EQ(profile->GoldCoin, c.expected * 100);
        EXPECT_EQ(PlayerPrefs::GetInt("Rate"), 1);
    }
}

TEST_F(CloudSaveTest, NameDiamondsAndSecondCurrencyAlwaysComeFromTheCloud) {
    EXPECT_EQ(cloud->Money, 0) << "no record loaded: no diamonds";
    profile->saveName("EditedLocally");
    // The value in memory is higher than the cloud's 20, so a merge that kept the larger number
    // would leave 500 and fail below.
    cloud->Money = 500;
    cloud->Loaded(R"({"Name":"CloudName","Money":20,"VC":3})");
    EXPECT_EQ(PlayerPrefs::GetString("NAME"), "CloudName");
    EXPECT_EQ(profile->Name, "CloudName");
    EXPECT_EQ(cloud->Money, 20);
    EXPECT_EQ(cloud->VC, 3);
}

TEST_F(CloudSaveTest, ShortCharacterArrayClearsTheRestButKeepsLocalOwnership) {
    // Ownership is held twice, as a key in the store and as a flag in the record. Both are set for
    // index 7 because the merge treats them differently.
    PlayerPrefs::SetInt("Character7", 1);
    cloud->_data.Character[7] = true;
    // Only indices 0 and 1 are given. The merge brings the list back to 25 with the rest false,
    // sets the key for index 1, and leaves the key for index 7 alone.
    cloud->Loaded(R"({"Character":[false,true]})");
    EXPECT_EQ(cloud->_data.Character.size(), 25u);
    EXPECT_TRUE(cloud->_data.Character[1]);
    EXPECT_FALSE(cloud->_data.Character[7]);
    EXPECT_EQ(PlayerPrefs::GetInt("Character1"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Character7"), 1) << "a local-only ownership is never removed";
}

TEST_F(CloudSaveTest, PendingWinsAreAddedReportedAndConsumed) {
    GameObject* labels = GameObject::Create("Labels");
    cloud->totalWin = labels->AddComponent<Text>();
    SignIn();
    // The store holds wins not yet reported: 2 on top of the cloud's 10 gives the 12 expected
    // below.
    PlayerPrefs::SetInt("TotalWin", 2);
    cloud->Loaded(R"({"Name":"A","TotalWin":10})");
    EXPECT_EQ(cloud->totalWin->text(), "12");
    EXPECT_EQ(cloud->TotalWin, 12);
    Run();
    // The pending count is back at 0 once the total is reported, otherwise the same 2 wins would
    // be added again at the next merge.
    EXPECT_EQ(PlayerPrefs::GetInt("TotalWin"), 0);
    EXPECT_EQ(service->Leaderboard(wrapper->winsLeaderboardId).at(0).score, 12);
    // The merged total also reaches the saved game, although the test never calls SaveData.
    EXPECT_NE(StoredRecord().find("\"TotalWin\":12"), std::string::npos) << StoredRecord();

    // A report that fails keeps the pending count for the next merge.
    service->settings().failScores = true;
    PlayerPrefs::SetInt("TotalKill", 4);
    cloud->Loaded(R"({"Name":"A","TotalWin":12,"TotalKill":1})");
    Run();
    EXPECT_EQ(PlayerPrefs::GetInt("TotalKill"), 4);
}

TEST_F(CloudSaveTest, SavedRecordRestoresAFreshDevice) {
    SignIn();
    PlayerPrefs::SetInt("GoldCoin", 450);
    PlayerPrefs::SetInt("Rank", 6);
    profile->saveName("Keeper");
    cloud->Money = 30;
    cloud->VC = 8;
    cloud->_data.Character[3] = true;
    cloud->SaveData();
    Run();
    // The member str holds the text of the last save, so it must equal what the service stored.
    EXPECT_EQ(StoredRecord(), cloud->str);

    // Another install of the game: empty store, nothing in memory.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt(SavePlayerData::InitString, 1);
    profile->load();
    // Memory is cleared as well as the store, so the values checked below can only come from the
    // saved game.
    cloud->Money = cloud->VC = 0;
    cloud->_data = CloudData{};
    cloud->loadData();
    Run(2);
    EXPECT_EQ(cloud->Money, 30);
    EXPECT_EQ(cloud->VC, 8);
    // Gold and rank return because 450 and 6 beat the empty store's zeros, while diamonds and the
    // second currency are simply taken over.
    EXPECT_EQ(profile->GoldCoin, 450);
    EXPECT_EQ(PlayerPrefs::GetInt("Rank"), 6);
    EXPECT_EQ(profile->Name, "Keeper");
    EXPECT_EQ(PlayerPrefs::GetInt("Character3"), 1);
}

TEST_F(CloudSaveTest, DamagedRecordInTheSavedGameChangesNothing) {
    PlayerPrefs::SetInt("GoldCoin", 300);
    PlayerPrefs::SetInt("Rank", 4);
    profile->saveName("Local");
    profile->load();
    // The first text is not JSON at all. The other two are well-formed with a good Name before a
    // member of the wrong type, so a merge done member by member would let "X" through.
    for (const std::string& bad : {std::string("{{{ broken"), std::string(R"({"Name":"X","Money":"lots"})"),
                                   std::string(R"({"Name":"X","Character":"all"})")}) {
        // The damaged text is put in place before signing in, because signing in already loads the
        // record.
        StoreRecord(bad);
        SignIn();
        LogCapture log;
        cloud->loadData();
        Run(2);
        EXPECT_TRUE(log.Contains("cloud record refused")) << bad;
        EXPECT_EQ(PlayerPrefs::GetString("NAME"), "Local");
        EXPECT_EQ(PlayerPrefs::GetInt("GoldCoin"), 300);
        EXPECT_EQ(cloud->Money, 0);
    }
}

TEST_F(CloudSaveTest, ServiceFailuresLeaveTheProfileIntact) {
    // Each value here differs from the local one, so anything taken over despite a failed sign-in
    // would show.
    StoreRecord(R"({"Name":"Cloud","Money":50,"GoldCoin":999})");
    profile->saveName("Local");

    service->settings().failSignIn = true;
    {
        LogCapture log;
        cloud->loadData();
        Run(2);
        EXPECT_TRUE(log.Contains("Fail Login"));
    }
    EXPECT_EQ(cloud->Money, 0);
    EXPECT_EQ(PlayerPrefs::GetString("NAME"), "Local");

    service->settings().failSignIn = false;
    SignIn();
    Run(2);  // the sign-in itself loads the record
    ASSERT_EQ(cloud->Money, 50);
    profile->saveName("Local");

    service->settings().failRead = true;
    {
        LogCapture log;
        cloud->Money = 5;
        cloud->loadData();
        Run(2);
        EXPECT_TRUE(log.Contains("Error Saving"));
    }
    // The busy flag has to drop on the error path too, not only after a successful read.
    EXPECT_FALSE(wrapper->isProcessing);

    // Reading works again, so the write is the only step left that can fail.
    service->settings().failRead = false;
    service->settings().failWrite = true;
    const std::string before = StoredRecord();
    // Changes the record from the stored 50 diamonds, so that a write that did go through would
    // alter the stored text and be noticed.
    cloud->Money = 1;
    cloud->SaveData();
    Run();
    EXPECT_EQ(StoredRecord(), before) << "a failed write keeps the stored game";
    EXPECT_FALSE(wrapper->isProcessing);
}

TEST_F(CloudSaveTest, SavingSignedOutWaitsThenGivesUp) {
    service->settings().failSignIn = true;
    LogCapture log;
    cloud->StartSaving();
    Run(7);
    EXPECT_TRUE(log.Contains("LOGIN Failed"));
    // The wait for a sign-in logs one "SEC " line per round and ends after ten of them. Nothing is
    // written to the saved game, as the empty record below shows.
    EXPECT_EQ(log.Count("SEC "), 10);
    EXPECT_EQ(StoredRecord(), "");
}

TEST_F(CloudSaveTest, OfflineFileIsMergedAndMadeWhenMissing) {
    // The file name must stay spelled as LoadOffline has it, since the test both looks for that
    // file and fills it.
    const std::string path = dir.path() + "/CloundData.txt";
    cloud->LoadOffline();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the next call reads it.
    std::ofstream(path) << R"({"Name":"Offline","Money":9})";
    cloud->LoadOffline();
    EXPECT_EQ(cloud->Money, 9);
    EXPECT_EQ(PlayerPrefs::GetString("NAME"), "Offline");
}

}  // namespace
