#pragma once
// Bots on the development island with a flat floor and a small navigation mesh: bots made from the
// scene's own template and wired as the spawner wires them, the preferences in a temporary folder.
#include <gtest/gtest.h>

#include <string>

#include "bots/AIController.h"
#include "combat/PlayerHealthManager.h"
#include "content/scenes/TestIslandScene.h"
#include "match/GameController.h"
#include "platform/core/Core.h"
#include "platform/nav/NavBuildInput.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/SavePlayerData.h"
#include "support/TempDir.h"

class BotFixture : public ::testing::Test {
public:
    /// Puts a bot at `at` facing `yaw`, its agent with it.
    static void Place(AIController* bot, const Vector3& at, float yaw = 0.0f) {
        bot->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
        if (bot->Ai) bot->Ai->transform()->SetPosition(at);
        Physics::SyncTransforms();
    }

    /// A bot from `gc`'s template, wired as the spawner wires one, standing at `at` facing `yaw`.
    static AIController* MakeBot(GameController* gc, const std::string& name, const Vector3& at, int team,
                                 float yaw = 0.0f) {
        GameObject* go = Object::Instantiate(gc->EnemySample.get(), at + Vector3(0, 1, 0), Quaternion::Euler(0, yaw, 0));
        AIController* bot = go->GetComponent<AIController>();
        go->transform()->SetParent(gc->EnemysGroup->transform(), true);
        go->SetName(name);
        bot->controller = gc;
        gc->enemy.push_back(bot);
        bot->team = team;
        go->SetActive(true);
        return bot;
    }

protected:
    static constexpr double kDt = 1.0 / 60.0;
    static constexpr uint64_t kSeed = 1;
    static constexpr float kFloor = 300.0f;
    static constexpr float kFloorSize = 100.0f;

    void SetUp() override {
        // The random stream is shared by every test in the program: start each from the same seed,
        // so that a test plays the same whatever ran before it.
        Random::InitState(kSeed);
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    }
    void TearDown() override { PlayerPrefs::Close(); }

    /// Starts the island (no bots spawn by themselves: the player has not jumped). `links` are
    /// off-mesh links of the navigation mesh, `boxes` extra obstacles (centre, size).
    void StartIsland(int rank = 0, const std::vector<NavOffMeshLinkDef>& links = {},
                     const std::vector<std::pair<Vector3, Vector3>>& boxes = {}) {
        PlayerPrefs::SetInt("InitValuesA", 1);
        PlayerPrefs::SetInt("Rank", rank);
        PlayerPrefs::SetString("NAME", "Hero");
        PlayerPrefs::Save();
        content::TestIslandSettings s;
        s.gridSide = 4;
        s.spacing = 20.0f;
        s.floor = false;  // the bots' own floor, with an edge to swim off
        SceneManager::RegisterScene(2, "Island", [s, boxes](Scene& scene) {
            content::BuildTestIsland(scene, s);
            GameObject* floor = scene.CreateGameObject("Floor");
            floor->SetTag("Ground");
            floor->transform()->SetPosition({0.0f, kFloor - 0.5f, 0.0f});
            floor->AddComponent<BoxCollider>()->SetSize({kFloorSize, 1.0f, kFloorSize});
            for (const auto& [centre, size] : boxes) {
                GameObject* box = scene.CreateGameObject("Box");
                box->transform()->SetPosition(centre);
                box->AddComponent<BoxCollider>()->SetSize(size);
            }
        });
        engine.LoadSceneNow(2);
        gc = GameObject::Find("GameController")->GetComponent<GameController>();
        ASSERT_NE(gc, nullptr);
        NavBuildInput in;
        const float h = kFloorSize * 0.5f;
        in.AppendTriangles({{-h, kFloor, -h}, {-h, kFloor, h}, {h, kFloor, h}, {h, kFloor, -h}}, {0, 1, 2, 0, 2, 3});
        for (const auto& [centre, size] : boxes) {
            const Vector3 e = size * 0.5f, top = centre + Vector3(0, e.y, 0);
            in.AppendTriangles({top + Vector3(-e.x, 0, -e.z), top + Vector3(-e.x, 0, e.z), top + Vector3(e.x, 0, e.z),
                                top + Vector3(e.x, 0, -e.z)},
                               {0, 1, 2, 0, 2, 3});
        }
        in.links = links;
        NavBakeOptions options;
        options.threads = 2;
        options.useCache = false;
        ASSERT_TRUE(SceneManager::GetActiveScene()->GetSystem<NavMeshSystem>().Build(in, NavMeshBuildSettings(), options));
        engine.RunFrame(kDt);  // Start
        player()->transform()->SetPosition({40.0f, kFloor, 40.0f});
    }

    PlayerHealthManager* player() const { return gc->player.get(); }

    /// A bot from the scene's template, as the spawner makes one, standing at `at` facing `yaw`.
    /// `land`: run until it has landed and thinks.
    AIController* SpawnBot(const std::string& name, const Vector3& at, int team, bool land = true, float yaw = 0.0f) {
        AIController* bot = MakeBot(gc, name, at, team, yaw);
        if (land) {
            for (int n = 0; n < 300 && bot->inSky; ++n) engine.RunFrame(kDt);
            EXPECT_FALSE(bot->inSky) << name << " never landed";
        }
        return bot;
    }

    void Run(double seconds) { engine.RunFor(seconds, kDt); }

    TempDir dir;
    Engine engine;
    GameController* gc = nullptr;
};
