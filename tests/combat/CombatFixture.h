#pragma once
// A flat yard with the real player (weapons, aim, health, melee, camera), the match HUD's controls
// and weapon panels, a match controller that allows dying, scripted input, and helpers to hand out
// weapons and to put up walls and bots.
#include <gtest/gtest.h>

#include "bots/AIController.h"
#include "combat/AimBehaviour.h"
#include "combat/Bullet.h"
#include "combat/InteractiveWeapon.h"
#include "combat/MeleeFight.h"
#include "combat/PlayerHealthManager.h"
#include "combat/ShootBehaviour.h"
#include "content/scenes/MatchScaffold.h"
#include "content/templates/PlayerTemplate.h"
#include "content/templates/WeaponTemplates.h"
#include "content/ui/UiBuild.h"
#include "content/ui/WeaponHud.h"
#include "match/GameController.h"
#include "movement/BasicBehaviour.h"
#include "movement/ThirdPersonOrbitCam.h"
#include "platform/anim/Animator.h"
#include "platform/core/Core.h"
#include "platform/input/Controls.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TempDir.h"

/// Weapon ids of the weapon table used by the tests.
namespace weapon_ids {
constexpr int kUmp = 0;      // LONG, AUTO
constexpr int kM16 = 1;      // LONG, BURST of 3
constexpr int kM416 = 2;     // LONG, AUTO
constexpr int kShotgun = 3;  // LONG, SEMI, 8 pellets
constexpr int kAkm = 4;      // LONG, AUTO
constexpr int kPistol = 6;   // SHORT, SEMI
constexpr int kAwm = 8;      // LONG, SEMI, not re-issued after a respawn
constexpr int kGrenade = 9;  // SHORT, thrown
}  // namespace weapon_ids

inline void BuildCombatYard(Scene& scene) {
    content::AddPlayerData(scene);
    GameObject* ground = scene.CreateGameObject("Ground");
    ground->SetTag("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
    GameObject* player = content::SpawnPlayer(scene, Vector3::zero(), Quaternion::identity());
    auto* health = player->GetComponent<PlayerHealthManager>();
    GameObject* hud = content::MakeCanvas(scene, "ScreenHUD");
    GameObject* controls = content::BuildMatchControls(hud->transform());
    controls->SetActive(true);
    GameObject* gcGo = scene.CreateGameObject("GameController");
    auto* gc = gcGo->AddComponent<GameController>();
    gc->SetEnabled(false);  // no spawner, no end sequences: the tests set what they need
    gc->CanDie = true;
    gc->player = health;
    health->controller = gc;
    content::BuildWeaponHud(hud->transform(), gc, health);
}

class CombatFixture : public ::testing::Test {
protected:
    static constexpr double kDt = 1.0 / 60.0;

    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        PlayerPrefs::SetString("NAME", "Hero");
        Random::InitState(5);
        Controls::Install();
        SceneManager::RegisterScene(0, "CombatYard", BuildCombatYard);
        engine.LoadSceneNow(0);
        GameObject* go = GameObject::Find("Player");
        ASSERT_NE(go, nullptr);
        player = go->transform();
        body = go->GetComponent<Rigidbody>();
        shooter = go->GetComponent<ShootBehaviour>();
        aim = go->GetComponent<AimBehaviour>();
        health = go->GetComponent<PlayerHealthManager>();
        melee = go->GetComponent<MeleeFight>();
        anim = go->GetComponent<Animator>();
        hub = go->GetComponent<BasicBehaviour>();
        gc = GameObject::Find("GameController")->GetComponent<GameController>();
        ASSERT_TRUE(body && shooter && aim && health && melee && anim && hub && gc);
        Run(0.5);
        cam = hub->GetCamScript();
        ASSERT_TRUE(cam);
    }
    void TearDown() override { PlayerPrefs::Close(); }

    void Run(double seconds) { engine.RunFor(seconds, kDt); }
    void Frames(int n) { engine.RunFrames(n, kDt); }
    /// Runs whole physics steps (one per frame: frames as long as the physics step).
    void Steps(int n) { engine.RunFrames(n, Time::fixedDeltaTime()); }

    /// A fresh weapon of kind `id` lying at `at` (created, on the ground, not taken).
    InteractiveWeapon* Spawn(int id, const Vector3& at) {
        GameObject* go = Object::Instantiate(content::WeaponTemplate(id), at, Quaternion::identity());
        Frames(1);  // creation step
        return go ? go->GetComponent<InteractiveWeapon>() : nullptr;
    }
    /// A weapon of kind `id` handed to the player (drawn at once).
    InteractiveWeapon* Give(int id) {
        InteractiveWeapon* w = Spawn(id, player->position() + Vector3(0, 0, 1));
        w->PickWeapon();
        Frames(1);
        return w;
    }
    /// A static wall centred at `center`.
    GameObject* Wall(const Vector3& center, const Vector3& size, const std::string& tag = "Untagged") {
        GameObject* go = GameObject::Create("Wall");
        go->SetTag(tag);
        go->transform()->SetPosition(center);
        go->AddComponent<BoxCollider>()->SetSize(size);
        Physics::SyncTransforms();
        return go;
    }
    /// A standing bot of `team` at `at` (a tagged capsule on a kinematic body).
    AIController* Bot(const Vector3& at, int team) {
        GameObject* go = GameObject::Create("Bot" + std::to_string(++bots_));
        go->SetTag("Enemy");
        go->SetLayer(10);
        go->transform()->SetPosition(at);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        auto* c = go->AddComponent<CapsuleCollider>();
        c->SetRadius(0.3f);
        c->SetHeight(1.8f);
        c->SetCenter({0, 0.9f, 0});
        auto* bot = go->AddComponent<AIController>();
        bot->team = team;
        bot->controller = gc;
        Physics::SyncTransforms();
        return bot;
    }
    /// Points the view (and the player) along +z, level.
    void LookAhead() {
        body->SetRotation(Quaternion::identity());
        hub->SetLastDirection(Vector3::forward());
        cam->angleH = 0.0f;
        cam->angleV = 0.0f;
        Frames(2);
    }

    TempDir dir;
    Engine engine;
    ScriptedInput input;
    Transform* player = nullptr;
    Rigidbody* body = nullptr;
    ShootBehaviour* shooter = nullptr;
    AimBehaviour* aim = nullptr;
    PlayerHealthManager* health = nullptr;
    MeleeFight* melee = nullptr;
    Animator* anim = nullptr;
    BasicBehaviour* hub = nullptr;
    ThirdPersonOrbitCam* cam = nullptr;
    GameController* gc = nullptr;

private:
    int bots_ = 0;
};
