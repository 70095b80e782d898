// The real start-up -> menu -> match path on a fresh install, read back from the store's file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <variant>

#include "content/scenes/SceneList.h"
#include "menu/MainMenuV8.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TempDir.h"

namespace {

using Stored = std::variant<long long, double, std::string>;

/// Every row of prefs.db, read with SQLite itself (not through PlayerPrefs).
std::map<std::string, Stored> ReadStore(const std::string& folder) {
    std::map<std::string, Stored> rows;
    sqlite3* db = nullptr;
    const std::string path = folder + "/prefs.db";
    // Read-only without the create flag, so a missing file is an error and not a new empty
    // database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* st = nullptr;
    // A failed prepare leaves the statement null: the loop is skipped, finalizing null does
    // nothing, and the close below still runs.
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, type, ivalue, fvalue, svalue FROM prefs", -1, &st, nullptr),
              SQLITE_OK);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const int type = sqlite3_column_int(st, 1);
        // The type column tells which value column holds the data: 2 the double, 3 the text,
        // anything else the integer. The variant thereby keeps the stored type for the
        // comparisons.
        if (type == 2) rows[key] = sqlite3_column_double(st, 3);
        else if (type == 3) rows[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 4)));
        else rows[key] = static_cast<long long>(sqlite3_column_int64(st, 2));
    }
    // An unfinalized statement would make the close fail and leave the file open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

class MainMenuFirstStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The menu's cloud save writes through the games service into the data folder: keep it here.
        LaunchOptions options;
        options.dataDir = dir.path();
        Application::SetOptionsForTest(options);
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        content::RegisterScenes(options);
    }
    // The options are set application-wide, so the defaults are put back before the folder they
    // name goes away.
    void TearDown() override {
        PlayerPrefs::Close();
        Application::SetOptionsForTest(LaunchOptions{});
    }

    /// Closes the store so that its file is complete, reads it, and opens it again.
    std::map<std::string, Stored> Reopen() {
        PlayerPrefs::Close();
        auto rows = ReadStore(dir.path());
        EXPECT_TRUE(PlayerPrefs::Open(dir.path()));
        return rows;
    }

    int ActiveIndex() const { return SceneManager::GetActiveScene()->buildIndex(); }

    // Declared before the engine because members are destroyed in reverse order: the folder
    // outlives the engine.
    TempDir dir;
    Engine engine;
};

TEST_F(MainMenuFirstStartTest, FirstLaunchLeavesExactlyTheFirstStartKeysAndMatchStartsKeepTheStore) {
    engine.LoadSceneNow(content::kStartupScene);
    engine.RunFor(14.0, 1.0 / 60);
    ASSERT_EQ(ActiveIndex(), content::kMenuScene);

    // The literal types matter: 0LL selects the integer alternative and 1.0 the double, so a value
    // stored under the wrong type fails.
    const std::map<std::string, Stored> expected = {
        {"NAME", std::string("Robot")}, {"Rank", 0LL},      {"LANG", std::string("English")},
        {"GQ", 2LL},                    {"SFX", 1.0},       {"MUSIC", 1.0},
        {"Cam", 0.4},                   {"AimIron", 0.3},   {"AimHD", 0.25},
        {"Aim2X", 0.2},                 {"Aim4X", 0.1},     {"AimAsist", 0.5},
        {"CG", 1LL},                    {"FPS", 2LL},       {"Bright", 0.5},
        {"Bloom", 0LL},                 {"C_Cap0", 1LL},    {"C_Character0", 1LL},
        {"C_Mask0", 1LL},               {"C_Pants0", 1LL},  {"C_Shirts0", 1LL},
        {"C_Shoes0", 1LL},              {"InitValuesA", 1LL},
    };
    auto rows = Reopen();
    // Equal sizes, together with the search for each expected key below, rule out extra keys.
    ASSERT_EQ(rows.size(), expected.size());
    for (const auto& [key, value] : expected) {
        ASSERT_TRUE(rows.count(key)) << key;
        if (const double* d = std::get_if<double>(&value)) {
            ASSERT_TRUE(std::holds_alternative<double>(rows[key])) << key;
            // Allows for single precision: 0.4 kept as a float comes back as about 0.400000006,
            // inside the 1e-6 margin.
            EXPECT_NEAR(std::get<double>(rows[key]), *d, 1e-6) << key;
        } else {
            EXPECT_EQ(rows[key], value) << key;
        }
    }

    // A returning player's earnings survive the menu opening again and two match starts.
    PlayerPrefs::SetInt("GoldCoin", 777);
    // Stays below the 100 that rank 0 needs for promotion, which would reset the progress to 0.
    PlayerPrefs::SetInt("Coin", 40);
    PlayerPrefs::Save();
    for (int round = 0; round < 2; ++round) {
        engine.LoadSceneNow(content::kMenuScene);
        engine.RunFor(1.0, 1.0 / 60);
        auto* menu = GameObject::Find("MenuCanvas")->GetComponent<MainMenuV8>();
        ASSERT_NE(menu, nullptr);
        menu->SetGameMode(1);  // the arena loads quickly
        menu->StartGame();
        // The scene change comes about 3 s after the start, so 6 s also leaves the arena time to
        // run before the store is read.
        engine.RunFor(6.0, 1.0 / 60);
        ASSERT_EQ(ActiveIndex(), content::kArenaScene);
        rows = Reopen();
        // Indexing a missing key inserts integer 0, which differs from 777, so a lost row fails as
        // well.
        EXPECT_EQ(rows["GoldCoin"], Stored(777LL));
        EXPECT_EQ(rows["Coin"], Stored(40LL));
        EXPECT_EQ(rows["NAME"], Stored(std::string("Robot")));
        EXPECT_EQ(rows["InitValuesA"], Stored(1LL));
    }
}

}  // namespace
