#pragma once
// A match on the flat test island, with the preferences store in a temporary folder.
#include <gtest/gtest.h>

#include "bots/AIController.h"
#include "combat/PlayerHealthManager.h"
#include "content/scenes/TestIslandScene.h"
#include "match/GameController.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/SavePlayerData.h"
#include "support/TempDir.h"

class MatchFixture : public ::testing::Test {
protected:
    static constexpr double kDt = 1.0 / 60.0;
    static constexpr uint64_t kSeed = 1;
    /// Damage of the test's killing shot: more than any bot's health and helmet together.
    static constexpr float kLethal = 1000.0f;

    void SetUp() override {
        // The random stream is shared by every test in the program: each starts from the same seed.
        Random::InitState(kSeed);
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    }
    void TearDown() override { PlayerPrefs::Close(); }

    /// A returning player (first start done) with this graphics quality and profile.
    void Profile(int quality, int rank = 0, int coin = 0, int gold = 0, const std::string& name = "Hero") {
        PlayerPrefs::SetInt("InitValuesA", 1);
        PlayerPrefs::SetInt("GQ", quality);
        PlayerPrefs::SetInt("Rank", rank);
        PlayerPrefs::SetInt("Coin", coin);
        PlayerPrefs::SetInt("GoldCoin", gold);
        PlayerPrefs::SetString("NAME", name);
        PlayerPrefs::Save();
    }

    void StartMatch(int bots, bool startOnGround) {
        content::TestIslandSettings s;
        s.gridSide = 4;
        s.totalEnemyCount = bots;
        s.startOnGround = startOnGround;
        SceneManager::RegisterScene(1, "Menu", [](Scene& scene) { scene.CreateGameObject("MenuCanvas"); });
        SceneManager::RegisterScene(2, "Island", [s](Scene& scene) { content::BuildTestIsland(scene, s); });
        engine.LoadSceneNow(2);
        gc = GameObject::Find("GameController")->GetComponent<GameController>();
        ASSERT_NE(gc, nullptr);
        engine.RunFrame(kDt);  // Start
    }

    /// Bots arm themselves and fight: tests of the spawner and the counts keep the peace, so that
    /// damage happens only where the test deals it (KillBot lifts the truce for its shot).
    void Truce() { gc->CanDie = false; }

    void Run(double seconds) { engine.RunFor(seconds, kDt); }

    /// Kills one listed bot with a shot from `killer`.
    void KillBot(AIController* bot, const std::string& killer) {
        const bool gate = gc->CanDie;
        gc->CanDie = true;
        bot->TakeDamage(bot->transform()->position(), Vector3::forward(), kLethal, killer, 3);
        gc->CanDie = gate;
    }

    int AliveBots() const {
        int n = 0;
        for (auto* bot : Object::FindObjectsOfType<AIController>())
            if (bot->HEALTH >= 0) ++n;
        return n;
    }

    TempDir dir;
    Engine engine;
    GameController* gc = nullptr;
};
