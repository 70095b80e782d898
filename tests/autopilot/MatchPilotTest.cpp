// The autopilot in a match on the flat test island (the starter rack of guns and aid kits at the
// player's feet), playing only through the controls and the pickup list: it takes what it needs
// and heals when hurt, reading the kit count off the kit button as a player does.
#include <gtest/gtest.h>

#include "autopilot/Autopilot.h"
#include "combat/PlayerHealthManager.h"
#include "content/scenes/TestIslandScene.h"
#include "match/GameController.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Screen.h"
#include "support/TempDir.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class MatchPilotTest : public ::testing::Test {
protected:
    void SetUp() override {
        LaunchOptions options;
        options.headless = true;
        Application::SetOptionsForTest(options);
        Screen::SetSize(1280, 720);
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        // A returning player with the usual look sensitivities.
        PlayerPrefs::SetInt("InitValuesA", 1);
        PlayerPrefs::SetInt("GQ", 2);
        PlayerPrefs::SetString("NAME", "Hero");
        for (const char* key : {"Cam", "AimIron", "AimHD", "Aim2X", "Aim4X"}) PlayerPrefs::SetFloat(key, 0.5f);
        PlayerPrefs::Save();
    }
    void TearDown() override {
        PlayerPrefs::Close();
        Application::SetOptionsForTest(LaunchOptions{});
    }

    /// The island with the player on the ground and `bots` to come; the autopilot plays.
    void Start(int bots) {
        content::TestIslandSettings s;
        s.gridSide = 4;
        s.zones = {{Vector2(0, 0), 1500.0f}};  // the zone stays out of these tests
        s.totalEnemyCount = bots;
        s.startOnGround = true;
        SceneManager::RegisterScene(1, "Menu", [](Scene& scene) { scene.CreateGameObject("MenuCanvas"); });
        SceneManager::RegisterScene(2, "Island", [s](Scene& scene) { content::BuildTestIsland(scene, s); });
        engine.LoadSceneNow(2);
        gc = GameObject::Find("GameController")->GetComponent<GameController>();
        ASSERT_NE(gc, nullptr);
        engine.RunFrame(kFrame);
        player = gc->player.get();
        ASSERT_NE(player, nullptr);
        Autopilot::Install();
    }

    template <class F>
    bool RunUntil(F done, double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            engine.RunFrame(kFrame);
            if (done()) return true;
        }
        return false;
    }

    TempDir dir;
    Engine engine;
    GameController* gc = nullptr;
    PlayerHealthManager* player = nullptr;
};

TEST_F(MatchPilotTest, HurtItTakesTheAidKitsAtItsFeetAndHealsWithOne) {
    Start(0);
    gc->CanDie = false;  // nothing else hurts it here
    LogCapture log;
    player->Health = 30.0f;
    ASSERT_TRUE(RunUntil([&] { return player->Health > 30.0f; }, 40.0)) << "it never healed";
    EXPECT_FLOAT_EQ(player->Health, 100.0f);
    EXPECT_TRUE(log.Contains("autopilot: takes an item (Aidkit)"));
    EXPECT_TRUE(log.Contains("autopilot: heals"));
}

}  // namespace
