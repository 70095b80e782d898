#pragma once
// A match scaffold on a flat floor with the player standing at the origin and no bots, for the
// pickup and inventory tests; the preferences store lives in a temporary folder.
#include <gtest/gtest.h>

#include <string>

#include "combat/PlayerHealthManager.h"
#include "content/scenes/MatchScaffold.h"
#include "content/templates/ItemTemplates.h"
#include "loot/Invectory.h"
#include "loot/PickableItem.h"
#include "match/GameController.h"
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"

class LootFixture : public ::testing::Test {
protected:
    static constexpr double kDt = 1.0 / 60.0;

    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        PlayerPrefs::SetInt("InitValuesA", 1);
        SceneManager::RegisterScene(2, "LootYard", [](Scene& scene) {
            content::MatchSettings m;
            m.totalEnemyCount = 0;
            m.startOnGround = true;
            m.playerPosition = {0.0f, 0.05f, 0.0f};
            m.waterLevel = -50.0f;
            m.zones = {{Vector2(0, 0), 300.0f}};
            content::MatchObjects objects = content::BuildMatchScaffold(scene, m);
            AddWeaponPanels(objects.hud);
            GameObject* floor = scene.CreateGameObject("Floor");
            floor->SetTag("Ground");
            floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
            floor->AddComponent<BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
        });
        engine.LoadSceneNow(2);
        gc = GameObject::Find("GameController")->GetComponent<GameController>();
        ASSERT_NE(gc, nullptr);
        gc->SpawnEnemy = false;
        // The yard starts bare: no starter weapons or kits lying around.
        if (GameObject* kit = GameObject::Find("StarterWeapons")) Object::Destroy(kit);
        health = gc->player.get();
        ASSERT_NE(health, nullptr);
        inv = health->GetComponent<Invectory>();
        ASSERT_NE(inv, nullptr);
        engine.RunFrame(kDt);  // Start
    }
    void TearDown() override { PlayerPrefs::Close(); }

    /// The weapon panels' picture and round count under each slot button, where the HUD has none
    /// yet (the weapon handler finds them by these names).
    static void AddWeaponPanels(GameObject* hud) {
        Transform* controls = hud ? hud->transform()->FindDeep("EditableControl") : nullptr;
        if (!controls) return;
        for (const char* slot : {"Weapon0", "Weapon1", "Weapon2"}) {
            Transform* button = controls->Find(slot);
            if (!button) continue;
            if (!button->Find("Image")) GameObject::Create("Image", button)->AddComponent<Image>();
            if (!button->Find("BulletCount")) GameObject::Create("BulletCount", button)->AddComponent<Text>();
        }
    }

    void Run(double seconds) { engine.RunFor(seconds, kDt); }
    void Frames(int n) { engine.RunFrames(n, kDt); }

    /// A copy of pickup template `name` at `at`.
    PickableItem* Drop(const std::string& name, const Vector3& at) {
        GameObject* go = Object::Instantiate(content::ItemTemplate(name), at, Quaternion::identity());
        return go ? go->GetComponent<PickableItem>() : nullptr;
    }
    /// A pickup of `name` taken by the player at once (its Start has run).
    PickableItem* Take(const std::string& name) {
        PickableItem* item = Drop(name, player()->position() + Vector3(0.5f, 0.0f, 0.5f));
        Frames(1);
        item->OnClick();
        return item;
    }
    Transform* player() const { return health->transform(); }

    TempDir dir;
    Engine engine;
    GameController* gc = nullptr;
    PlayerHealthManager* health = nullptr;
    Invectory* inv = nullptr;
};
