// The player template spawned while a scene runs: every part is there and wired, and it walks with
// its camera following.
#include <gtest/gtest.h>

#include "combat/PlayerHealthManager.h"
#include "content/templates/PlayerTemplate.h"
#include "movement/BasicBehaviour.h"
#include "movement/ThirdPersonOrbitCam.h"
#include "platform/core/Core.h"
#include "platform/input/Controls.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "profile/SavePlayerData.h"
#include "support/TempDir.h"

// Builds a flat scene, lets it run, and only then spawns the player, so the template must wire
// itself without help from scene loading. The parts and their links are checked first, then the
// camera's state after half a second, and last a one second run along the player's facing.
// Preferences are opened before the engine starts and closed after its block has ended, so nothing
// in the scene outlives them.
TEST(PlayerTemplateTest, SpawnedAtRunTimeItWalksWithItsCamera) {
    TempDir dir;
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    {
        Engine engine;
        Controls::Install();
        SceneManager::RegisterScene(0, "Flat", [](Scene& scene) {
            scene.CreateGameObject("PlayerData")->AddComponent<SavePlayerData>()->START();
            scene.CreateGameObject("WaterMain")->transform()->SetPosition({0, -20, 0});
            GameObject* ground = scene.CreateGameObject("Ground");
            ground->SetTag("Ground");
            // The box is 1 m high, so its top lies at y = 0, the height at which the player is
            // spawned.
            ground->transform()->SetPosition({0, -0.5f, 0});
            ground->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
        });
        engine.LoadSceneNow(0);
        engine.RunFrames(5, 1.0 / 60.0);

        // A yaw of 90 turns forward from +z to +x, which is why the camera's angle should start at
        // 90 and the run should change x but leave z at -5.
        GameObject* player = content::SpawnPlayer(*SceneManager::GetActiveScene(), {2, 0, -5},
                                                  Quaternion::Euler(0, 90, 0));
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->tag(), "Player");
        EXPECT_EQ(player->layer(), 8);
        auto* body = player->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->mass(), 70.0f);
        EXPECT_TRUE(body->freezeRotation());
        EXPECT_NE(player->GetComponent<CapsuleCollider>(), nullptr);
        EXPECT_NE(player->GetComponent<PlayerHealthManager>(), nullptr);
        auto* hub = player->GetComponent<BasicBehaviour>();
        ASSERT_NE(hub, nullptr);
        ASSERT_TRUE(hub->playerCamera);
        EXPECT_EQ(hub->playerCamera->gameObject()->tag(), "MainCamera");

        // Gives the new parts half a second to start and the player time to settle on the ground
        // before their state is read.
        engine.RunFrames(30, 1.0 / 60.0);
        auto* orbit = hub->GetCamScript();
        ASSERT_NE(orbit, nullptr);
        EXPECT_EQ(Camera::main(), orbit->main.get());
        EXPECT_FALSE(orbit->NearClipCamera->enabled());
        EXPECT_FALSE(orbit->Scope4X->activeSelf());
        EXPECT_NEAR(orbit->angleH, 90.0f, 1e-3f) << "the view starts behind the player's facing";
        EXPECT_TRUE(hub->IsGrounded());

        ScriptedInput input;
        input.SetAxis("Vertical", 1.0f);
        engine.RunFor(1.0, 1.0 / 60.0);
        const Vector3 at = player->transform()->position();
        // The player starts at x = 2, so this asks for more than 2.5 m within the second.
        EXPECT_GT(at.x, 4.5f) << "ran along its facing (+x)";
        EXPECT_NEAR(at.z, -5.0f, 0.05f);
        const float behind = Vector3::Distance(orbit->transform()->position(), at);
        EXPECT_GT(behind, 1.8f);
        EXPECT_LT(behind, 3.0f);
        EXPECT_LT(orbit->transform()->position().x, at.x) << "the camera follows from behind";
    }
    PlayerPrefs::Close();
}
