#pragma once
// A car yard on the development island: a heightfield with a flat plain at 300 m, a road strip, a
// hill north of the road and a basin under the water level (290 m) in the west, the real player
// with his touch controls, and cars from the game's template.
#include <gtest/gtest.h>

#include <cmath>

#include "bots/AIController.h"
#include "combat/PlayerHealthManager.h"
#include "combat/ShootBehaviour.h"
#include "content/scenes/TestIslandScene.h"
#include "content/templates/VehicleTemplates.h"
#include "match/GameController.h"
#include "match/MouseOrbitImproved.h"
#include "movement/BasicBehaviour.h"
#include "movement/CarController.h"
#include "movement/MoveBehaviour.h"
#include "movement/PlayerCarHandle.h"
#include "movement/ThirdPersonOrbitCam.h"
#include "platform/core/Core.h"
#include "platform/input/Controls.h"
#include "platform/input/ScriptedInput.h"
#include "platform/nav/NavBuildInput.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TempDir.h"

class CarFixture : public ::testing::Test {
public:
    static constexpr double kDt = 1.0 / 60.0;
    static constexpr float kPlain = 300.0f;
    static constexpr float kHalf = 400.0f;      // the heightfield spans -kHalf..kHalf on x and z
    static constexpr float kCell = 4.0f;
    static constexpr float kHillZ = 60.0f;      // hill centre (x = 0)
    static constexpr float kHillRadius = 40.0f;
    static constexpr float kHillHeight = 8.0f;
    static constexpr float kBasinX = -250.0f;   // west of this the ground falls into the basin
    static constexpr float kBasinFloor = 284.0f;

    /// Height of the yard's ground at (x, z), before the heightfield's triangles.
    static float GroundHeight(float x, float z) {
        float h = kPlain;
        const float d = std::sqrt(x * x + (z - kHillZ) * (z - kHillZ));
        if (d < kHillRadius) h += kHillHeight * 0.5f * (1.0f + std::cos(3.14159265f * d / kHillRadius));
        if (x < kBasinX) h -= std::min(kPlain - kBasinFloor, (kBasinX - x) * 0.3f);
        return h;
    }

protected:
    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        PlayerPrefs::SetInt("InitValuesA", 1);
        PlayerPrefs::SetString("NAME", "Hero");
        PlayerPrefs::Save();
        Random::InitState(11);
        Controls::Install();
        content::TestIslandSettings s;
        s.gridSide = 2;
        s.spacing = 20.0f;
        s.floor = false;
        SceneManager::RegisterScene(2, "Island", [s](Scene& scene) {
            content::BuildTestIsland(scene, s);
            GameObject* ground = scene.CreateGameObject("Terrain");
            ground->SetTag("Ground");
            const int n = static_cast<int>(kHalf * 2.0f / kCell) + 1;
            std::vector<float> heights(static_cast<size_t>(n * n));
            for (int z = 0; z < n; ++z)
                for (int x = 0; x < n; ++x)
                    heights[static_cast<size_t>(z * n + x)] = GroundHeight(x * kCell - kHalf, z * kCell - kHalf);
            ground->transform()->SetPosition({-kHalf, 0.0f, -kHalf});
            ground->AddComponent<TerrainCollider>()->SetHeights(n, n, kCell, std::move(heights));
            // The road: a strip of tarmac on the plain, running north towards the hill.
            GameObject* road = scene.CreateGameObject("Road");
            road->SetTag("Ground");
            road->transform()->SetPosition({0.0f, kPlain - 0.45f, -110.0f});
            road->AddComponent<BoxCollider>()->SetSize({8.0f, 1.0f, 180.0f});
        });
        engine.LoadSceneNow(2);
        gc = GameObject::Find("GameController")->GetComponent<GameController>();
        ASSERT_NE(gc, nullptr);
        engine.RunFrame(kDt);  // Start
        player = gc->player.get();
        ASSERT_NE(player, nullptr);
        handle = player->GetComponent<PlayerCarHandle>();
        body = player->GetComponent<Rigidbody>();
        ASSERT_TRUE(handle && body);
        PlacePlayer({0.0f, kPlain, -200.0f});
        Run(0.5);
    }
    void TearDown() override { PlayerPrefs::Close(); }

    void Run(double seconds) { engine.RunFor(seconds, kDt); }
    void Frames(int n) { engine.RunFrames(n, kDt); }

    void PlacePlayer(const Vector3& at, float yaw = 0.0f) {
        body->SetPosition(at);
        body->SetRotation(Quaternion::Euler(0, yaw, 0));
        body->SetVelocity(Vector3::zero());
        if (auto* hub = player->GetComponent<BasicBehaviour>()) hub->SetLastDirection(Quaternion::Euler(0, yaw, 0) * Vector3::forward());
    }

    /// A car from the template standing at `at` facing `yaw`, run until it has shown itself.
    CarController* SpawnCar(const Vector3& at, float yaw = 0.0f) {
        GameObject* go = Object::Instantiate(content::CarTemplate(), at + Vector3(0, 0.6f, 0), Quaternion::Euler(0, yaw, 0));
        go->SetName("TestCar");
        auto* car = go->GetComponent<CarController>();
        EXPECT_NE(car, nullptr);
        Run(1.6);  // the first presence check comes after a second
        return car;
    }

    /// Walks the player up to the car's left side, facing it, and presses enter.
    void Enter(CarController* car) {
        Transform* t = car->transform();
        const Vector3 beside = t->position() - t->right() * 2.2f;
        PlacePlayer(Vector3(beside.x, GroundHeight(beside.x, beside.z), beside.z),
                    Quaternion::LookRotation(t->right()).eulerAngles().y);
        Frames(3);
        input.Tap("CarEnter");
        Frames(2);
    }

    /// The bot template of the scene, placed as the spawner places bots.
    AIController* SpawnBot(const std::string& name, const Vector3& at) {
        NavBuildInput in;
        const float h = 60.0f;
        const Vector3 c(at.x, kPlain, at.z);
        in.AppendTriangles({c + Vector3(-h, 0, -h), c + Vector3(-h, 0, h), c + Vector3(h, 0, h), c + Vector3(h, 0, -h)},
                           {0, 1, 2, 0, 2, 3});
        NavBakeOptions options;
        options.threads = 2;
        options.useCache = false;
        EXPECT_TRUE(SceneManager::GetActiveScene()->GetSystem<NavMeshSystem>().Build(in, NavMeshBuildSettings(), options));
        GameObject* go = Object::Instantiate(gc->EnemySample.get(), at + Vector3(0, 1, 0), Quaternion::identity());
        auto* bot = go->GetComponent<AIController>();
        go->transform()->SetParent(gc->EnemysGroup->transform(), true);
        go->SetName(name);
        bot->controller = gc;
        gc->enemy.push_back(bot);
        bot->team = 2;
        go->SetActive(true);
        for (int n = 0; n < 300 && bot->inSky; ++n) engine.RunFrame(kDt);
        return bot;
    }

    static bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }

    TempDir dir;
    Engine engine;
    ScriptedInput input;
    GameController* gc = nullptr;
    PlayerHealthManager* player = nullptr;
    PlayerCarHandle* handle = nullptr;
    Rigidbody* body = nullptr;
};
