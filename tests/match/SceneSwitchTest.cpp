/*
 * Drives the startup scene and the scene-opening components on a real Engine and reads back the
 * build index of the active scene. The fixture opens PlayerPrefs in a temporary directory before
 * it registers the scenes. A button or OpenScene call is followed by one RunFrame before the index
 * is read, so a switch has to be complete after the next frame.
 */
#include <gtest/gtest.h>

#include "content/scenes/SceneList.h"
#include "match/LoadLevel.h"
#include "match/OpenSceneManager.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TempDir.h"

namespace {

class SceneSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        content::RegisterScenes(LaunchOptions{});
    }
    void TearDown() override { PlayerPrefs::Close(); }
    int ActiveIndex() const { return SceneManager::GetActiveScene()->buildIndex(); }

    TempDir dir;
    Engine engine;
};

TEST_F(SceneSwitchTest, StartupShowsItsObjectAfterSevenSecondsAndOpensTheMenuAfterEight) {
    LogCapture log;
    engine.LoadSceneNow(content::kStartupScene);
    engine.RunFor(6.9, 1.0 / 60);
    EXPECT_EQ(GameObject::Find("StartupCanvas/Loading"), nullptr);
    // 6.9 s plus 0.2 s steps over the seven-second mark; the 1.0 s further down brings the total
    // to 8.1 s, just past the switch.
    engine.RunFor(0.2, 1.0 / 60);
    EXPECT_NE(GameObject::Find("StartupCanvas/Loading"), nullptr);
    EXPECT_EQ(ActiveIndex(), 0);
    engine.RunFor(1.0, 1.0 / 60);
    EXPECT_EQ(ActiveIndex(), 1);
    const LogLine* line = log.Find("scene loaded: 1 Menu");
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->time, 8.0, 0.05);
}

TEST_F(SceneSwitchTest, ButtonsOpenScenes) {
    engine.LoadSceneNow(content::kMenuScene);
    auto* loader = GameObject::Create("Loader")->AddComponent<LoadLevel>();
    loader->ReturnButton();
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(ActiveIndex(), 0);
    // The switch has replaced the scene the first Loader was made in, so its pointer is not used
    // again.
    loader = GameObject::Create("Loader")->AddComponent<LoadLevel>();
    loader->PlayButton();
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(ActiveIndex(), 1);
    auto* opener = GameObject::Create("Opener")->AddComponent<OpenSceneManager>();
    opener->OpenScene("Island");
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(ActiveIndex(), 2);
    LogCapture log;
    opener = GameObject::Create("Opener")->AddComponent<OpenSceneManager>();
    opener->OpenScene("NoSuchScene");
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(ActiveIndex(), 2);
    EXPECT_TRUE(log.Contains("NoSuchScene"));
}

}  // namespace
