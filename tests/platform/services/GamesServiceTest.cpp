// The local games service: sign-in, saved games on disk with the conflict rule, leaderboards, the
// failure switches and the delayed main-thread completions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Core.h"
#include "platform/services/GamesService.h"
#include "platform/services/GamesServiceSettings.h"
#include "platform/services/LocalGamesService.h"
#include "platform/services/SavedGameFile.h"
#include "platform/text/Json.h"
#include "support/TempDir.h"

namespace {

using Status = GamesService::Status;
constexpr double kFrame = 1.0 / 60.0;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
std::string Text(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

// Each helper starts one asynchronous call, runs the engine's frames until its completion should
// have arrived, and returns what the callback stored, so the tests read as if the service were
// synchronous.
class GamesServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Run's default of 0.5 seconds is twice this delay. A longer delay here needs a longer
        // Run, or the helpers return their starting values before the completion arrives.
        settings.delaySeconds = 0.25;
        Remake();
    }
    // Starts a new service over the same engine and folder, so whatever a test still finds
    // afterwards was read back from disk. Handles from the earlier service should not be carried
    // across.
    void Remake() {
        // The cast relies on Install returning the object it was just given.
        service = static_cast<LocalGamesService*>(
            GamesService::Install(engine, std::make_unique<LocalGamesService>(engine, dir.path(), settings)));
        service->Activate();
    }
    void Run(double seconds = 0.5) { engine.RunFor(seconds, kFrame); }
    bool SignIn() {
        bool result = false;
        service->Authenticate([&](bool ok) { result = ok; });
        Run();
        return result;
    }
    // The callback writes to locals by reference, so it has to fire inside Run, before this
    // function returns.
    GamesService::SavedGame Open(const std::string& name, Status expect = Status::Success,
                                 GamesService::ConflictPolicy policy = GamesService::ConflictPolicy::LongestPlaytime) {
        GamesService::SavedGame game;
        Status status = Status::Failed;
        // Status starts as Failed, so without this flag a test expecting Failed would pass even if
        // the completion never came.
        bool called = false;
        service->OpenSavedGame(name, policy, [&](Status s, const GamesService::SavedGame& g) {
            status = s;
            game = g;
            called = true;
        });
        Run();
        EXPECT_TRUE(called);
        EXPECT_EQ(status, expect) << GamesService::StatusName(status);
        return game;
    }
    // A negative playedTime leaves the metadata update at its defaults, while 0 is sent as a real
    // play time. A completion that never arrives reads as Failed.
    Status Write(const GamesService::SavedGame& game, const std::string& text, double playedTime = -1) {
        Status status = Status::Failed;
        GamesService::MetadataUpdate update;
        if (playedTime >= 0) update = {true, playedTime};
        service->WriteSavedGame(game, Bytes(text), update, [&](Status s, const GamesService::SavedGame&) { status = s; });
        Run();
        return status;
    }
    std::pair<Status, std::string> Read(const GamesService::SavedGame& game) {
        std::pair<Status, std::string> out{Status::Failed, ""};
        service->ReadSavedGame(game, [&](Status s, const std::vector<uint8_t>& data) { out = {s, Text(data)}; });
        Run();
        return out;
    }

    // Members are destroyed in reverse order, so the folder object outlives the engine.
    TempDir dir;
    Engine engine;
    GamesServiceSettings settings;
    LocalGamesService* service = nullptr;
};

TEST_F(GamesServiceTest, CompletionsArriveLaterOnTheFrameLoop) {
    bool done = false;
    service->Authenticate([&](bool) { done = true; });
    EXPECT_FALSE(done) << "never from inside the call";
    // 0.2 seconds is short of the 0.25 delay. The 0.1 that follows brings the total to 0.3, just
    // past it.
    engine.RunFor(0.2, kFrame);
    EXPECT_FALSE(done) << "not before the configured delay";
    engine.RunFor(0.1, kFrame);
    EXPECT_TRUE(done);
    EXPECT_TRUE(service->IsAuthenticated());
}

TEST_F(GamesServiceTest, SavedGameRoundTripsAndIsReplacedWhole) {
    ASSERT_TRUE(SignIn());
    GamesService::SavedGame game = Open("Test_save_data");
    EXPECT_EQ(Read(game), std::make_pair(Status::Success, std::string()));  // a new game is empty
    EXPECT_EQ(Write(game, "{\"Money\":12}", 30), Status::Success);
    // No play time is passed here, so the 30 seconds from the first write must still be in the
    // file afterwards.
    EXPECT_EQ(Write(game, "{\"Money\":7}"), Status::Success);
    EXPECT_EQ(Read(game), std::make_pair(Status::Success, std::string("{\"Money\":7}")));

    // Both copies hold the data, the play time survives a write without metadata, and no temporary file is left.
    SavedGameFile device, remote;
    std::string error;
    ASSERT_TRUE(SavedGameFile::Read(service->DevicePath("Test_save_data"), device, error)) << error;
    ASSERT_TRUE(SavedGameFile::Read(service->RemotePath("Test_save_data"), remote, error)) << error;
    EXPECT_EQ(Text(device.data), "{\"Money\":7}");
    EXPECT_EQ(device.data, remote.data);
    EXPECT_DOUBLE_EQ(device.playedTimeSeconds, 30.0);
    // Two successful writes to a new game give save number 2.
    EXPECT_EQ(device.saveNumber, 2u);
    // Directories must have no extension and files must end in .save, so a leftover file with any
    // other ending fails here.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
        EXPECT_EQ(e.path().extension(), e.is_directory() ? "" : ".save") << e.path();
}

TEST_F(GamesServiceTest, ConflictGoesToTheLongerPlayTime) {
    ASSERT_TRUE(SignIn());
    GamesService::SavedGame game = Open("Test_save_data");
    ASSERT_EQ(Write(game, "device", 100), Status::Success);

    struct Case {
        double remotePlayTime;
        uint64_t remoteNumber;
        GamesService::ConflictPolicy policy;
        const char* winner;
    };
    // The device copy stays at 100 seconds and save number 1. Remote wins with 250 seconds, then
    // loses with 50 although its number is 9. The third row has the same files as the second, so
    // the policy alone turns the result.
    const Case cases[] = {
        {250, 1, GamesService::ConflictPolicy::LongestPlaytime, "remote"},
        {50, 9, GamesService::ConflictPolicy::LongestPlaytime, "device"},
        {50, 9, GamesService::ConflictPolicy::MostRecentlySaved, "remote"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Both files are rewritten on each pass, directly on disk, because the previous pass left
        // its winner in both places.
        SavedGameFile device{Bytes("device"), 100, 1};
        ASSERT_TRUE(SavedGameFile::Write(service->DevicePath("Test_save_data"), device, error));
        SavedGameFile other{Bytes("remote"), c.remotePlayTime, c.remoteNumber};
        ASSERT_TRUE(SavedGameFile::Write(service->RemotePath("Test_save_data"), other, error));
        GamesService::SavedGame reopened = Open("Test_save_data", Status::Success, c.policy);
        EXPECT_EQ(Read(reopened).second, c.winner) << c.remotePlayTime;
        SavedGameFile settled;
        // In the second case this file held the losing data before the open, so reading "device"
        // from it proves it was overwritten.
        ASSERT_TRUE(SavedGameFile::Read(service->RemotePath("Test_save_data"), settled, error));
        EXPECT_EQ(Text(settled.data), c.winner) << "the winner is written to both copies";
    }
}

TEST_F(GamesServiceTest, FailureSwitchesRefuseAndKeepTheStoredGame) {
    // The switches are changed on the running service and take effect without a Remake.
    service->settings().failSignIn = true;
    EXPECT_FALSE(SignIn());
    EXPECT_EQ(Open("Test_save_data", Status::NotAuthenticated).handle, 0u);

    service->settings().failSignIn = false;
    ASSERT_TRUE(SignIn());
    GamesService::SavedGame game = Open("Test_save_data");
    ASSERT_EQ(Write(game, "good"), Status::Success);

    service->settings().failWrite = true;
    EXPECT_EQ(Write(game, "lost"), Status::Failed);
    // Each switch is cleared before the next is set, so a failure has one possible cause. The last
    // read then shows that the refused "lost" write left "good" in place.
    service->settings().failWrite = false;
    service->settings().failRead = true;
    EXPECT_EQ(Read(game).first, Status::Failed);
    service->settings().failRead = false;
    EXPECT_EQ(Read(game).second, "good");
    service->settings().failOpen = true;
    Open("Test_save_data", Status::Failed);
}

TEST_F(GamesServiceTest, SavedGameNamesCannotLeaveTheFolder) {
    ASSERT_TRUE(SignIn());
    // Covers a step to the parent folder, a separator, an empty name and a dot. Open itself checks
    // for BadName.
    for (const char* name : {"../escape", "a/b", "", "dot.name"}) Open(name, Status::BadName);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path()).parent_path() / "escape.save"));
}

TEST_F(GamesServiceTest, LeaderboardsKeepTheBestScoreAcrossRuns) {
    auto report = [&](const std::string& board, int64_t score) {
        bool ok = false;
        service->ReportScore(board, score, [&](bool r) { ok = r; });
        Run();
        return ok;
    };
    EXPECT_FALSE(report(settings.winsLeaderboard, 3)) << "nobody signed in";
    ASSERT_TRUE(SignIn());
    EXPECT_TRUE(report(settings.winsLeaderboard, 12));
    // A lower score is still reported successfully, but the 12 stays on the board.
    EXPECT_TRUE(report(settings.winsLeaderboard, 5));
    EXPECT_TRUE(report(settings.killsLeaderboard, 40));
    EXPECT_FALSE(report("NOSUCHBOARD0000000", 1));
    // 99 would beat the stored 40, so finding 40 after the restart shows that the refused score
    // was not kept.
    service->settings().failScores = true;
    EXPECT_FALSE(report(settings.killsLeaderboard, 99));

    Remake();  // a new run reads the boards back
    auto wins = service->Leaderboard(settings.winsLeaderboard);
    // Two reports by the same player leave one row, not two.
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0].player, settings.playerName);
    EXPECT_EQ(wins[0].score, 12);
    EXPECT_EQ(service->Leaderboard(settings.killsLeaderboard).at(0).score, 40);
}

TEST(GamesServiceSettingsTest, ReadsTheSwitchesAndRefusesBadValues) {
    TempDir dir;
    const std::string file = dir.path() + "/settings.json";
    // The temporary stream closes at the end of the statement, so the file is complete before Load
    // opens it. Good and bad values are mixed to show that a bad one falls back to its default
    // without spoiling its neighbours.
    std::ofstream(file) << R"({"gamesService": {"delaySeconds": 1.5, "failSignIn": true, "failWrite": true,
        "folder": "../elsewhere", "winsLeaderboard": "short", "killsLeaderboard": "LBkills00000000001",
        "failRead": "yes"}})";
    GamesServiceSettings s = GamesServiceSettings::Load(file);
    EXPECT_DOUBLE_EQ(s.delaySeconds, 1.5);
    EXPECT_TRUE(s.failSignIn);
    EXPECT_TRUE(s.failWrite);
    EXPECT_FALSE(s.failRead) << "a value of the wrong type is ignored";
    EXPECT_EQ(s.folder, "games");
    EXPECT_EQ(s.winsLeaderboard, GamesServiceSettings{}.winsLeaderboard);
    EXPECT_EQ(s.killsLeaderboard, "LBkills00000000001");

    // Opening the stream again truncates the file. The earlier content had failSignIn true, so
    // false now means the defaults were used, as they are for a missing file.
    std::ofstream(file) << "{ not json";
    EXPECT_FALSE(GamesServiceSettings::Load(file).failSignIn);
    EXPECT_FALSE(GamesServiceSettings::Load(dir.path() + "/missing.json").failSignIn);
}

}  // namespace
