// A bot's looks: the character model it is dressed in at start, with its gear, hit parts and solvers.
#include "bots/BotFixture.h"
#include "bots/EnemySkinLoader.h"
#include "combat/InteractiveWeapon.h"
#include "menu/SkinData.h"
#include "menu/SkinManager.h"
#include "menu/StoreItem.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"

namespace {

using BotLooksTest = BotFixture;

bool Under(const Transform* t, const GameObject* root) {
    for (; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

TEST_F(BotLooksTest, ABotWearsALookWithItsGearHitPartsAndSolversOnTheNewModel) {
    StartIsland();
    AIController* bot = SpawnBot("Dressed", {0, kFloor, 0}, 2);
    EnemySkinLoader* clothes = bot->clothManager.get();
    ASSERT_NE(clothes, nullptr);
    ASSERT_FALSE(clothes->skins.empty());
    GameObject* model = clothes->C_SKIN.get();
    ASSERT_NE(model, nullptr);
    SkinData* data = model->GetComponent<SkinData>();
    ASSERT_NE(data, nullptr) << "still the model the template was built with";
    EXPECT_EQ(model->transform()->parent(), bot->transform());
    // Only one model under the bot, and none of the player's store items came with it.
    int models = 0;
    for (SkinData* d : bot->gameObject()->GetComponentsInChildren<SkinData>(true)) models += d ? 1 : 0;
    EXPECT_EQ(models, 1);
    EXPECT_TRUE(bot->gameObject()->GetComponentsInChildren<StoreItem>(true).empty());
    // A random outfit: one piece shown per group.
    SkinManager* outfit = model->GetComponent<SkinManager>();
    ASSERT_NE(outfit, nullptr);
    EXPECT_TRUE(outfit->forEnemy);
    int shirts = 0;
    for (const auto& piece : outfit->Shirts) shirts += piece && piece->activeSelf() ? 1 : 0;
    EXPECT_EQ(shirts, 1);

    // Hand, gear and solvers on the new bones.
    EXPECT_EQ(bot->WeaponHold.get(), data->GunHolder.get());
    EXPECT_EQ(clothes->BagObj->parent(), data->BagPos.get());
    EXPECT_EQ(clothes->HelmetObj->parent(), data->HelmetPos.get());
    EXPECT_EQ(clothes->PerachuteObj->parent(), data->Perachute.get());
    ASSERT_EQ(bot->AimIk.bones.size(), 4u);
    for (const auto& bone : bot->AimIk.bones) EXPECT_TRUE(bone.transform && Under(bone.transform.get(), model));
    EXPECT_TRUE(bot->limbIK.end && Under(bot->limbIK.end.get(), model));
    EXPECT_TRUE(bot->head && Under(bot->head.get(), model));
    ASSERT_TRUE(bot->ShotSource);
    EXPECT_EQ(bot->ShotSource->transform()->parent(), bot->WeaponHold.get());

    // Every body part is an enemy's, with a hit sphere.
    int parts = 0;
    for (Collider* c : model->GetComponentsInChildren<Collider>(true)) {
        EXPECT_TRUE(c->CompareTag("Enemy")) << c->gameObject()->name();
        EXPECT_EQ(c->gameObject()->layer(), 10) << c->gameObject()->name();
        if (c->isTrigger()) continue;
        ++parts;
        bool sphere = false;
        for (SphereCollider* s : c->gameObject()->GetComponentsInChildren<SphereCollider>(true))
            sphere = sphere || (s->isTrigger() && s->radius() == 0.33f);
        EXPECT_TRUE(sphere) << c->gameObject()->name();
    }
    EXPECT_GT(parts, 5);

    // The gear shows on the new model, and a weapon goes to its hand.
    clothes->SetBag(1);
    clothes->SetHelmet(2, false);
    EXPECT_TRUE(clothes->Bag[1]->activeInHierarchy());
    EXPECT_TRUE(clothes->Helmet[2]->activeInHierarchy());
    EXPECT_TRUE(Under(clothes->Bag[1]->transform(), model));
    bot->GiveWeapon();
    ASSERT_NE(bot->getWeapon(), nullptr);
    EXPECT_EQ(bot->getWeapon()->transform()->parent(), data->GunHolder.get());
}

TEST_F(BotLooksTest, AnUnknownLookIsRefusedAndTheBotKeepsItsModel) {
    StartIsland();
    AIController* bot = SpawnBot("Plain", {0, kFloor, 0}, 2);
    EnemySkinLoader* clothes = bot->clothManager.get();
    GameObject* before = clothes->C_SKIN.get();
    for (int id : {-1, static_cast<int>(clothes->skins.size())}) {
        clothes->skinId = id;
        clothes->ChangeSkin();
        EXPECT_EQ(clothes->C_SKIN.get(), before);
        EXPECT_TRUE(bot->enabled());
    }
    // Another look in play: the bot goes on thinking in it.
    clothes->skinId = 7;
    clothes->Change = true;
    Run(0.5);
    ASSERT_NE(clothes->C_SKIN.get(), before);
    EXPECT_TRUE(bot->enabled());
    const int steps = bot->thinkSteps;
    Run(0.5);
    EXPECT_GT(bot->thinkSteps, steps);
}

}  // namespace
