// Saves follow the preferences: a run or a test that opened them elsewhere never touches the
// user's own data folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app/Application.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TempDir.h"

namespace {

TEST(DataFolder, FollowsThePreferencesAndFallsBackToTheUsersFolder) {
    TempDir home, prefs;
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    EXPECT_EQ(Application::dataFolder(), home.path() + "/islandstrike");
    ASSERT_TRUE(PlayerPrefs::Open(prefs.path()));
    EXPECT_EQ(Application::dataFolder(), prefs.path());
    PlayerPrefs::Close();
    EXPECT_EQ(Application::dataFolder(), home.path() + "/islandstrike");
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
