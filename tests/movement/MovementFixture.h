/*
 * Builds a fresh engine and yard scene for each test and hands the test direct pointers to the
 * player's parts. A test places the player, scripts the input and steps time with Run or Frames,
 * then reads the state back. Time moves only through those two calls, so input that is set takes
 * effect once frames are run.
 */
#pragma once
// The movement yard with the real player, camera and touch controls, a profile in a temporary
// folder, and scripted input.
#include <gtest/gtest.h>

#include "combat/ShootBehaviour.h"
#include "content/scenes/MovementTestScene.h"
#include "movement/BasicBehaviour.h"
#include "movement/MoveBehaviour.h"
#include "movement/PlayerSwiming.h"
#include "movement/ThirdPersonOrbitCam.h"
#include "platform/anim/Animator.h"
#include "platform/core/Core.h"
#include "platform/input/Controls.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TempDir.h"

class MovementFixture : public ::testing::Test {
protected:
    // 60 frames a second, so Run(0.5) covers about 30 frames.
    static constexpr double kDt = 1.0 / 60.0;

    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        // A fixed seed gives each test the same random sequence.
        Random::InitState(7);
        Controls::Install();
        SceneManager::RegisterScene(0, "Yard", content::BuildMovementTestScene);
        engine.LoadSceneNow(0);
        GameObject* go = GameObject::Find("Player");
        // A fatal failure in SetUp skips the test body, so tests can use the pointers without
        // checking them.
        ASSERT_NE(go, nullptr);
        player = go->transform();
        hub = go->GetComponent<BasicBehaviour>();
        mover = go->GetComponent<MoveBehaviour>();
        swim = go->GetComponent<PlayerSwiming>();
        shooter = go->GetComponent<ShootBehaviour>();
        anim = go->GetComponent<Animator>();
        body = go->GetComponent<Rigidbody>();
        cam = GameObject::Find("Main Camera")->GetComponent<ThirdPersonOrbitCam>();
        ASSERT_TRUE(hub && mover && swim && shooter && anim && body && cam);
        Run(0.5);  // settle on the ground
    }
    void TearDown() override { PlayerPrefs::Close(); }

    void Run(double seconds) { engine.RunFor(seconds, kDt); }
    void Frames(int n) { engine.RunFrames(n, kDt); }

    /// Puts the player at `at` facing +z with the camera looking the same way, at rest.
    void PlaceAt(const Vector3& at, double settle = 0.3) {
        body->SetPosition(at);
        body->SetRotation(Quaternion::identity());
        body->SetVelocity(Vector3::zero());
        // Position, speed, heading and camera are all reset, or what is left from an earlier
        // stretch would turn or carry the player during the settling run.
        hub->SetLastDirection(Vector3::forward());
        cam->angleH = 0.0f;
        cam->angleV = 0.0f;
        Run(settle);
    }

    // Declared before the engine and therefore destroyed after it, so the folder outlives
    // everything that runs in the scene.
    TempDir dir;
    Engine engine;
    ScriptedInput input;
    // Borrowed from the loaded scene; the fixture does not own or delete them.
    Transform* player = nullptr;
    BasicBehaviour* hub = nullptr;
    MoveBehaviour* mover = nullptr;
    PlayerSwiming* swim = nullptr;
    ShootBehaviour* shooter = nullptr;
    Animator* anim = nullptr;
    Rigidbody* body = nullptr;
    ThirdPersonOrbitCam* cam = nullptr;
};
