/*
 * Checks how the profile component moves values between its fields and the key-value store: the
 * defaults of a first launch, what the saves write, and what load reads back. The fixture opens
 * the store in a fresh folder and loads a scene holding the component, so a test starts with no
 * keys. Most tests set a field, call a save and read the key through PlayerPrefs. The kill test
 * instead ends a child process right after a save and reopens the store from disk, which tells
 * flushed writes from those held only in memory.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/SavePlayerData.h"
#include "support/TempDir.h"

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        // LoadSceneNow runs this builder, which is what sets the profile pointer; the tests must
        // not use it before then.
        SceneManager::RegisterScene(0, "Profile", [this](Scene& s) {
            profile = s.CreateGameObject("PlayerData")->AddComponent<SavePlayerData>();
        });
        engine.LoadSceneNow(0);
    }
    void TearDown() override { PlayerPrefs::Close(); }
    // What the menu does on its first start after START() and load().
    void MarkFirstStartDone() {
        // START looks at this key: while it is missing, each call erases the store and writes the
        // defaults again.
        PlayerPrefs::SetInt("InitValuesA", 1);
        PlayerPrefs::Save();
    }

    // Members are destroyed in reverse order, so the engine goes before the folder, and TearDown
    // has closed the store before either.
    TempDir dir;
    Engine engine;
    SavePlayerData* profile = nullptr;
};

TEST_F(ProfileTest, FirstLaunchWritesTheDefaults) {
    PlayerPrefs::SetInt("Coin", 77);  // stale data from an older install is erased
    LogCapture log;
    profile->START();
    profile->load();
    MarkFirstStartDone();
    EXPECT_TRUE(log.Contains("Intialized..........................................................."));

    EXPECT_EQ(PlayerPrefs::GetString("NAME"), "Robot");
    // The fallback of -1 tells a stored 0 from a missing key, which would otherwise both read as
    // 0.
    EXPECT_EQ(PlayerPrefs::GetInt("Rank", -1), 0);
    EXPECT_TRUE(PlayerPrefs::HasKey("Rank"));
    EXPECT_EQ(PlayerPrefs::GetString("LANG"), "English");
    EXPECT_EQ(PlayerPrefs::GetInt("InitValuesA"), 1);
    // Coin is gone rather than reset to 0: START erases the whole store and writes no default for
    // it.
    EXPECT_FALSE(PlayerPrefs::HasKey("Coin"));

    struct IntKey { const char* key; int value; };
    for (IntKey k : {IntKey{"GQ", 2}, {"CG", 1}, {"FPS", 2}, {"Bloom", 0}}) {
        EXPECT_TRUE(PlayerPrefs::HasKey(k.key)) << k.key;
        EXPECT_EQ(PlayerPrefs::GetInt(k.key, -1), k.value) << k.key;
    }
    struct FloatKey { const char* key; float value; };
    for (FloatKey k : {FloatKey{"SFX", 1.0f}, {"MUSIC", 1.0f}, {"Cam", 0.4f}, {"AimIron", 0.3f}, {"AimHD", 0.25f},
                       {"Aim2X", 0.2f}, {"Aim4X", 0.1f}, {"AimAsist", 0.5f}, {"Bright", 0.5f}}) {
        EXPECT_TRUE(PlayerPrefs::HasKey(k.key)) << k.key;
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(k.key, -1), k.value) << k.key;
    }
    for (const char* key : {"C_Cap0", "C_Character0", "C_Mask0", "C_Pants0", "C_Shirts0", "C_Shoes0"})
        EXPECT_EQ(PlayerPrefs::GetInt(key), 1) << key;

    // The fields mirror the store after load.
    EXPECT_EQ(profile->Name, "Robot");
    EXPECT_EQ(profile->GraphicsQuility, 2);
    EXPECT_FLOAT_EQ(profile->Cam, 0.4f);
    EXPECT_EQ(profile->Startup, 0);  // read before the menu marked the first start done
    EXPECT_TRUE(profile->isLoaded());
}

TEST_F(ProfileTest, StartDoesNothingOnceTheFirstStartIsMarked) {
    profile->START();
    MarkFirstStartDone();
    PlayerPrefs::SetInt("Coin", 40);
    PlayerPrefs::SetString("NAME", "Ace");
    // With the mark in place this call only reads it into Startup; the coins and the name stay as
    // they were.
    profile->START();
    EXPECT_EQ(profile->Startup, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 40);
    EXPECT_EQ(PlayerPrefs::GetString("NAME"), "Ace");
}

TEST_F(ProfileTest, StartErasesAgainUntilTheMenuMarksIt) {
    profile->START();
    PlayerPrefs::SetInt("Coin", 40);
    // START does not set the mark itself, so a game that ends before the menu does so goes through
    // the first start again.
    profile->START();
    EXPECT_FALSE(PlayerPrefs::HasKey("Coin"));
}

TEST(RankThreshold, FollowsTheTable) {
    struct Case { int rank; int levelUp; };
    // Ranks of 0 and below share the first threshold, 9 keeps the 800 of rank 8, and everything
    // tested from 10 up stays at 1000.
    for (Case c : {Case{-5, 100}, {0, 100}, {1, 150}, {2, 200}, {3, 300}, {4, 400}, {5, 500}, {6, 600}, {7, 700},
                   {8, 800}, {9, 800}, {10, 1000}, {57, 1000}, {100, 1000}})
        EXPECT_EQ(SavePlayerData::LevelUpFor(c.rank), c.levelUp) << "rank " << c.rank;
}

TEST_F(ProfileTest, SaveOperationsWriteTheirKeys) {
    profile->coin = 10;
    // Adds to the field and stores the result in one call, so 10 and 5 give the 15 checked next.
    profile->addCoin(5);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 15);
    profile->GoldCoin = 7;
    profile->SaveGold();
    profile->rank = 3;
    profile->SaveRank();
    // The difficulty is stored under the key HardMode, not under the name of its field.
    profile->DifficultyLevel = 2;
    profile->SaveDiffL();
    profile->head = 4;
    profile->maskON = 1;
    profile->save();
    profile->saveName("Zed");
    profile->SaveLanguage("Arabic");
    EXPECT_EQ(PlayerPrefs::GetInt("GoldCoin"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("Rank"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("HardMode"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Head"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("MaskON"), 1);
    EXPECT_EQ(profile->loadName(), "Zed");
    EXPECT_EQ(profile->GetLanguage(), "Arabic");

    // A fresh component reads it all back.
    SavePlayerData* again = profile->gameObject()->AddComponent<SavePlayerData>();
    // The newest component takes over as the instance, even though the first one still sits on the
    // same object.
    EXPECT_EQ(SavePlayerData::instance, again);
    // The new component has to load before its fields hold the saved values.
    again->load();
    EXPECT_EQ(again->coin, 15);
    EXPECT_EQ(again->GoldCoin, 7);
    EXPECT_EQ(again->rank, 3);
    EXPECT_EQ(again->DifficultyLevel, 2);
    EXPECT_EQ(again->Name, "Zed");
}

TEST_F(ProfileTest, AuraChargesHaveNoLowerBound) {
    EXPECT_EQ(profile->getAura(), 0);
    profile->AddAura(2);
    EXPECT_EQ(profile->getAura(), 2);
    // useAura returns the count left after taking one, so 2 goes to 1, 0 and then -1. The negative
    // count is stored as well; a caller that wants to stop at zero must check getAura first.
    EXPECT_EQ(profile->useAura(), 1);
    EXPECT_EQ(profile->useAura(), 0);
    EXPECT_EQ(profile->useAura(), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("Aura1"), -1);
}

// START has not run here, so the English comes from the fallback for a missing key and not from a
// stored default.
TEST_F(ProfileTest, LanguageDefaultsToEnglish) { EXPECT_EQ(profile->GetLanguage(), "English"); }

TEST_F(ProfileTest, UnflushedValuesReachDiskAtACleanExit) {
    profile->saveName("NoFlush");
    profile->AddAura(3);
    // Closing writes out what was never flushed. The kill test below shows the same two saves
    // being lost when the process ends without it.
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::GetString("NAME"), "NoFlush");
    EXPECT_EQ(PlayerPrefs::GetInt("Aura1"), 3);
}

// The flush points are what a killed game keeps: each save runs in a child that dies by SIGKILL
// right after it, and a later run reads the store from disk. Writes without a flush are lost.
TEST_F(ProfileTest, FlushPointsSurviveAKilledProcess) {
    // The two halves of a case run in different processes: act in the child, on its copy of the
    // component, and check in the parent, on the reopened store. Nothing but the files in the
    // store folder passes between them.
    struct Case {
        const char* name;
        std::function<void(SavePlayerData&)> act;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"SaveCoin", [](SavePlayerData& p) { p.coin = 41; p.SaveCoin(); },
         [] { EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 41); }},
        {"addCoin", [](SavePlayerData& p) { p.coin = 40; p.addCoin(2); },
         [] { EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 42); }},
        {"SaveRank", [](SavePlayerData& p) { p.rank = 6; p.SaveRank(); },
         [] { EXPECT_EQ(PlayerPrefs::GetInt("Rank"), 6); }},
        {"SaveGold", [](SavePlayerData& p) { p.GoldCoin = 900; p.SaveGold(); },
         [] { EXPECT_EQ(PlayerPrefs::GetInt("GoldCoin"), 900); }},
        {"SaveSetting",
         [](SavePlayerData& p) {
             // Covers integer and float keys together, since SaveSetting has to flush both kinds
             // in one call.
             p.GraphicsQuility = 1;
             p.SFX = 0.3f;
             p.Bloom = 1;
             p.SaveSetting();
         },
         [] {
             EXPECT_EQ(PlayerPrefs::GetInt("GQ"), 1);
             EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SFX"), 0.3f);
             EXPECT_EQ(PlayerPrefs::GetInt("Bloom"), 1);
         }},
        {"save", [](SavePlayerData& p) { p.head = 5; p.maskON = 1; p.save(); },
         [] {
             EXPECT_EQ(PlayerPrefs::GetInt("Head"), 5);
             EXPECT_EQ(PlayerPrefs::GetInt("MaskON"), 1);
         }},
        {"no flush: name, difficulty, aura, language",
         [](SavePlayerData& p) {
             // These saves share one case because none of them may flush: a flush in a later one
             // would also put the earlier keys on disk and fail the check.
             p.saveName("Lost");
             p.DifficultyLevel = 2;
             p.SaveDiffL();
             p.AddAura(3);
             p.SaveLanguage("Arabic");
         },
         [] {
             EXPECT_FALSE(PlayerPrefs::HasKey("NAME"));
             EXPECT_FALSE(PlayerPrefs::HasKey("HardMode"));
             EXPECT_FALSE(PlayerPrefs::HasKey("Aura1"));
             EXPECT_FALSE(PlayerPrefs::HasKey("LANG"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case keeps a key flushed by one case from satisfying the check of another.
        TempDir store;
        PlayerPrefs::Close();  // the child opens its own connection: none may cross the fork
        // Output still buffered would be copied into the child by the fork and could be printed
        // twice.
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // _exit leaves without running the exit handlers and static destructors inherited from
            // the parent. The code 3 is a normal exit, so the signal check below reports it as a
            // failure.
            if (!PlayerPrefs::Open(store.path())) _exit(3);
            c.act(*profile);
            // SIGKILL cannot be caught, so no destructor and no Close runs in the child, and only
            // what the save itself flushed remains.
            kill(getpid(), SIGKILL);
            _exit(4);
        }
        int status = 0;
        // Waits until the child is gone, so that the store is not reopened while the child may
        // still be writing to it.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child did not die by SIGKILL";
        // Opening the store anew makes the check read from disk; the parent's earlier connection
        // belonged to another folder.
        ASSERT_TRUE(PlayerPrefs::Open(store.path()));
        c.check();
    }
}

}  // namespace
