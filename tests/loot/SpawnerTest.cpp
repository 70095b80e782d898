// Loot placement: the spawner's tree of spawn points and one random template on each, and the
// self-refilling spawn points.
#include <gtest/gtest.h>

#include <map>

#include "combat/InteractiveWeapon.h"
#include "content/templates/WeaponTemplates.h"
#include "loot/AutoWeaponSpawner.h"
#include "loot/ItemPlacer.h"
#include "loot/WeaponItemSpawner.h"
#include "platform/core/Core.h"

namespace {

class SpawnerTest : public ::testing::Test {
protected:
    // Builds and loads a scene with the given number of spawn points, then runs one frame so that
    // the spawner has done its work when the call returns. The member spawner is null until then.
    // The variable of the same name inside the builder is a separate local that hides nothing the
    // caller needs.
    void Load(int markers, bool spawnItem) {
        SceneManager::RegisterScene(0, "spawn", [markers, spawnItem](Scene& scene) {
            for (int k = 0; k < markers; ++k) {
                GameObject* p = scene.CreateGameObject("Point" + std::to_string(k));
                // Each point gets its own place and turn: number 3 stands at (9, 4, -6), turned by
                // 120 degrees. A mix-up of points, or a rotation copied to the loot, would
                // therefore show.
                p->transform()->SetPositionAndRotation({k * 3.0f, 1.0f + k, -k * 2.0f}, Quaternion::Euler(0, 40.0f * k, 0));
                p->AddComponent<ItemPlacer>();
            }
            auto* spawner = scene.CreateGameObject("ItemSpawner")->AddComponent<WeaponItemSpawner>();
            spawner->SpawnItem = spawnItem;
            // The templates are empty objects. Their names are what the test counts to tell the
            // kinds apart.
            for (const char* name : {"A", "B", "C"}) spawner->items.push_back(Prefab::Make(name, [](GameObject&) {}));
        });
        engine.LoadSceneNow(0);
        spawner = Object::FindObjectOfType<WeaponItemSpawner>();
        engine.RunFrame(kDt);
    }
    static constexpr double kDt = 1.0 / 60.0;
    Engine engine;
    WeaponItemSpawner* spawner = nullptr;
};

TEST_F(SpawnerTest, OneRandomTemplateOnEverySpawnPoint) {
    Load(60, true);
    ASSERT_EQ(spawner->itemPlacer.Count(), 60);
    EXPECT_TRUE(Object::FindObjectsOfType<ItemPlacer>().empty());  // markers removed, points stay
    GameObject* list = GameObject::Find("WeaponList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->transform()->childCount(), 60);
    std::map<std::string, int> kinds;
    for (int k = 0; k < 60; ++k) {
        Transform* point = spawner->itemPlacer[k];
        // The list must keep the order of the tree: child k is the loot of point k.
        Transform* item = list->transform()->children()[static_cast<size_t>(k)];
        EXPECT_EQ(item->position(), point->position());
        EXPECT_EQ(item->rotation(), Quaternion::identity());
        ++kinds[item->gameObject()->name()];
    }
    // If the draw is even, the chance that 60 draws miss one of three kinds is about 3 x (2/3)^60,
    // less than one in a billion, so this does not fail by bad luck.
    EXPECT_EQ(kinds.size(), 3u);  // all three kinds come up
    // The place asked for is 0.2 m from point 3 at (9, 4, -6), while its neighbours are more than
    // 3 m away.
    EXPECT_EQ(spawner->itemPlacer.FindClosest({9.2f, 4.0f, -6.0f}), spawner->itemPlacer[3]);
}

TEST_F(SpawnerTest, WithoutPlacingTheTreeIsStillBuilt) {
    Load(5, false);
    EXPECT_EQ(spawner->itemPlacer.Count(), 5);
    EXPECT_EQ(GameObject::Find("WeaponList"), nullptr);
}

TEST_F(SpawnerTest, NoMarkersGiveAnEmptyTreeAndNoLoot) {
    Load(0, true);
    EXPECT_EQ(spawner->itemPlacer.Count(), 0);
    EXPECT_EQ(spawner->itemPlacer.FindClosest(Vector3::zero()), nullptr);
    GameObject* list = GameObject::Find("WeaponList");
    // Either outcome is accepted: no list at all, or a list with nothing in it.
    EXPECT_TRUE(!list || list->transform()->childCount() == 0);
}

TEST_F(SpawnerTest, AutoSpawnPointRefillsTwoSecondsAfterItsItemLeaves) {
    // No markers and no placing: the scene is loaded just to give the test's own spawn point
    // somewhere to live.
    Load(0, false);
    GameObject* point = GameObject::Create("AutoPoint");
    point->transform()->SetPositionAndRotation({5, 0, 5}, Quaternion::Euler(0, 90, 0));
    auto* auto_ = point->AddComponent<AutoWeaponSpawner>();
    auto_->Item = Prefab::Make("Crate", [](GameObject&) {});
    engine.RunFrame(kDt);
    ASSERT_EQ(point->transform()->childCount(), 1);
    Transform* first = point->transform()->children()[0];
    EXPECT_EQ(first->gameObject()->name(), "Crate");
    EXPECT_EQ(first->position(), Vector3(5, 0, 5));
    EXPECT_LT(Quaternion::Angle(first->rotation(), point->transform()->rotation()), 0.01f);

    // Taken away (no longer the point's child, though it lies right there).
    first->SetParent(nullptr, true);
    engine.RunFor(0.5, kDt);
    EXPECT_TRUE(auto_->timerStarted);
    EXPECT_EQ(point->transform()->childCount(), 0);
    // Now 1.9 s after the item left. The wait starts at the check that noticed the loss, so a
    // refill this early would be wrong.
    engine.RunFor(1.4, kDt);
    EXPECT_EQ(point->transform()->childCount(), 0);
    // Now 2.25 s in all. Less the 2 s wait, this leaves the check at most 0.25 s to notice that
    // the item is gone.
    engine.RunFor(0.35, kDt);  // 2 s after the check that saw it gone
    EXPECT_EQ(point->transform()->childCount(), 1);
    EXPECT_FALSE(auto_->timerStarted);

    // Destroying the item is the other way for it to leave, and it must start the same refill. It
    // also shows that the point refills more than once.
    Object::Destroy(point->transform()->children()[0]->gameObject());
    engine.RunFor(2.5, kDt);
    EXPECT_EQ(point->transform()->childCount(), 1);
}

TEST_F(SpawnerTest, AutoSpawnedWeaponsCarryTheirReserve) {
    Load(0, false);
    GameObject* point = GameObject::Create("AutoWeapon");
    auto* auto_ = point->AddComponent<AutoWeaponSpawner>();
    auto_->Item = content::WeaponTemplate(4);
    auto_->isWeapon = true;
    engine.RunFor(0.1, kDt);
    ASSERT_EQ(point->transform()->childCount(), 1);
    auto* first = point->transform()->children()[0]->gameObject()->GetComponent<InteractiveWeapon>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->totalBullets, 100);
    Object::Destroy(first->gameObject());
    // Past the 2 s wait again, so the weapon checked next is a refill. It must carry the same 100
    // rounds as the first one.
    engine.RunFor(2.3, kDt);
    ASSERT_EQ(point->transform()->childCount(), 1);
    EXPECT_EQ(point->transform()->children()[0]->gameObject()->GetComponent<InteractiveWeapon>()->totalBullets, 100);
}

}  // namespace
