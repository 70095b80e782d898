// Pickups in the world: settling on the ground (not on characters), the pickup button inside 2 m,
// taking each kind, and the despawn of a dead bot's drops.
#include "loot/LootFixture.h"

#include "combat/InteractiveWeapon.h"
#include "content/templates/WeaponTemplates.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "bots/AIController.h"
#include "loot/TriggetItem.h"

namespace {

/// An aid kit 30 m east of the player and a rifle 30 m south, both settled out of reach.
struct FarLoot {
    PickableItem* item = nullptr;
    GameObject* gun = nullptr;
    InteractiveWeapon* weapon = nullptr;
};

class PickableItemTest : public LootFixture {
protected:
    FarLoot DropFarLoot(const Vector3& start) {
        FarLoot loot;
        loot.item = Drop("Aidkit", start + Vector3(30.0f, 0.5f, 0.0f));
        loot.gun = Object::Instantiate(content::WeaponTemplate(4), start + Vector3(0.0f, 0.5f, -30.0f),
                                       Quaternion::identity());
        loot.weapon = loot.gun->GetComponent<InteractiveWeapon>();
        Frames(6);
        return loot;
    }
};

int Buttons(GameController* gc) {
    return gc->PickViewRoot ? gc->PickViewRoot->transform()->childCount() : 0;
}

TEST_F(PickableItemTest, SettlesOnTheFloorButKeepsSettlingOnABot) {
    PickableItem* onFloor = Drop("Aidkit", {10.0f, 3.0f, 0.0f});
    GameObject* bot = GameObject::Create("Bot");
    bot->SetTag("Enemy");
    bot->transform()->SetPosition({20.0f, 1.0f, 0.0f});
    bot->AddComponent<BoxCollider>()->SetSize({1.0f, 2.0f, 1.0f});
    PickableItem* onBot = Drop("Aidkit", {20.0f, 2.5f, 0.0f});
    Run(0.5);

    EXPECT_TRUE(onFloor->ground);
    EXPECT_NEAR(onFloor->transform()->position().y, onFloor->collHeight, 1e-4f);
    EXPECT_FALSE(onBot->ground);
    EXPECT_NEAR(onBot->transform()->position().y, 2.0f + onBot->collHeight, 1e-4f);
    EXPECT_EQ(onFloor->gameObject()->layer(), 2);
}

TEST_F(PickableItemTest, WithNothingBelowItSinksAStepEverySecondFrame) {
    PickableItem* item = Drop("Aidkit", {300.0f, -20.0f, 0.0f});  // beyond the floor's edge
    Frames(1);
    const float before = item->transform()->position().y;
    Frames(4);
    EXPECT_NEAR(item->transform()->position().y, before - 2 * 0.05f, 1e-4f);
    EXPECT_FALSE(item->ground);
}

TEST_F(PickableItemTest, ButtonShowsInsideTwoMetresOnly) {
    struct Case {
        float distance;
        bool shownBefore;
        bool shownAfter;
    };
    // Exactly 2 m neither creates nor removes a button.
    const Case cases[] = {{1.9f, false, true}, {2.0f, false, false}, {2.0f, true, true}, {2.1f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("distance " + std::to_string(c.distance) + (c.shownBefore ? " shown" : " hidden"));
        PickableItem* item = Drop("2X", player()->position() + Vector3(c.shownBefore ? 1.0f : 5.0f, 0, 0));
        Frames(4);
        ASSERT_EQ(item->show, c.shownBefore);
        // Pin the item at the distance wanted (the ground step is done).
        Vector3 at = player()->position() + Vector3(c.distance, 0, 0);
        item->transform()->SetPosition(at);
        Frames(4);
        EXPECT_EQ(item->show, c.shownAfter);
        EXPECT_EQ(static_cast<bool>(item->button), c.shownAfter);
        Object::Destroy(item->gameObject());
        item->Delete();
        Frames(1);
    }
}

// Loot lying far off rests between looks; it must still offer its button as soon as the player is
// within reach, whether the player walks up or is put down next to it at once.
TEST_F(PickableItemTest, FarLootShowsItsButtonOnceThePlayerComesNear) {
    const Vector3 start = player()->position();
    const FarLoot loot = DropFarLoot(start);
    PickableItem* item = loot.item;
    InteractiveWeapon* weapon = loot.weapon;
    ASSERT_TRUE(item->ground);
    ASSERT_TRUE(weapon->ground);
    ASSERT_FALSE(item->show);
    ASSERT_FALSE(weapon->show);

    Rigidbody* body = health->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    auto putPlayer = [&](const Vector3& at) {
        body->SetPosition(at);
        body->SetVelocity(Vector3::zero());
    };
    // Walking up half a metre a frame: the button comes within two frames of the player's arrival.
    int shownAt = -1;
    for (int step = 1; step <= 60 && shownAt < 0; ++step) {
        putPlayer(start + Vector3(0.5f * step, 0.0f, 0.0f));
        Frames(1);
        if (item->show) shownAt = step;
    }
    const float reachedAt = (30.0f - 2.0f) / 0.5f;  // the step at which it is 2 m off
    EXPECT_GE(shownAt, static_cast<int>(reachedAt));
    EXPECT_LE(shownAt, static_cast<int>(reachedAt) + 3);
    EXPECT_FALSE(weapon->show);

    // Put next to the weapon at once, 43 m from where it stood.
    putPlayer(weapon->transform()->position() + Vector3(1.0f, 0.0f, 0.0f));
    Frames(4);
    EXPECT_TRUE(weapon->show);
    EXPECT_TRUE(weapon->button);
    EXPECT_FALSE(item->show) << "the item's button goes once the player has left";
}

TEST_F(PickableItemTest, FarLootSleepsUntilItIsMovedNearThePlayer) {
    const Vector3 start = player()->position();
    const FarLoot loot = DropFarLoot(start);
    PickableItem* item = loot.item;
    GameObject* gun = loot.gun;
    InteractiveWeapon* weapon = loot.weapon;
    EXPECT_TRUE(item->updateAsleep());
    EXPECT_TRUE(weapon->updateAsleep());
    // Carried next to the player by something else: both wake and show their buttons.
    item->transform()->SetPosition(start + Vector3(1.0f, 0.5f, 0.0f));
    gun->transform()->SetPosition(start + Vector3(-1.0f, 0.5f, 0.0f));
    Frames(4);
    EXPECT_TRUE(item->show);
    EXPECT_TRUE(weapon->show);
    EXPECT_FALSE(item->updateAsleep());
}

TEST_F(PickableItemTest, ButtonCarriesTheIconAndTakesTheItem) {
    PickableItem* item = Drop("Aidkit", player()->position() + Vector3(1.0f, 0.5f, 0.0f));
    Frames(4);
    ASSERT_TRUE(item->button);
    EXPECT_TRUE(gc->PickViewRoot->activeSelf());
    EXPECT_EQ(Buttons(gc), 1);
    Button* take = item->button->GetComponentInChildren<Button>();
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->GetComponent<Image>()->sprite, item->icon);
    EXPECT_NE(item->icon, nullptr);
    take->Click();
    Frames(1);
    EXPECT_EQ(inv->GetAidCount(), 1);
    EXPECT_FALSE(item->enabled());
    EXPECT_EQ(Buttons(gc), 0);
    EXPECT_EQ(item->transform()->parent(), inv->INVENTORY->transform());
}

TEST_F(PickableItemTest, HelmetReplacesModelAndArmour) {
    Ref<PickableItem> first(Take("Helmet1"));
    Frames(1);
    EXPECT_FALSE(first);  // a worn helmet's pickup is gone
    EXPECT_TRUE(inv->Helmet[0]->activeSelf());
    health->ExtraHelth = 20.0f;  // worn down
    Take("Helmet3");
    EXPECT_EQ(health->ExtraHelth, 100.0f);
    EXPECT_FALSE(inv->Helmet[0]->activeSelf());
    EXPECT_TRUE(inv->Helmet[2]->activeSelf());
    EXPECT_EQ(inv->_helmet.get(), inv->Helmet[2].get());
    EXPECT_FALSE(inv->DefaultHair->activeSelf());
}

TEST_F(PickableItemTest, BagIsWornAndItsPickupDestroyed) {
    Ref<PickableItem> bag(Take("Bag2"));
    Frames(1);
    EXPECT_FALSE(bag);
    EXPECT_EQ(inv->_Bag, 1);
    EXPECT_TRUE(inv->Bag[1]->activeSelf());
    EXPECT_FALSE(inv->Bag[0]->activeSelf());
}

TEST_F(PickableItemTest, DeadBotsDropsVanishAfterFourSeconds) {
    Ref<PickableItem> drop(Drop("Ammo556", player()->position() + Vector3(1, 0, 0)));
    Ref<PickableItem> lying(Drop("Ammo556", player()->position() + Vector3(-1, 0, 0)));
    drop->used = true;
    Run(3.9);
    ASSERT_TRUE(drop);
    EXPECT_TRUE(drop->show);
    Run(0.2);
    EXPECT_FALSE(drop);
    EXPECT_TRUE(lying);
    EXPECT_EQ(Buttons(gc), 1);  // the lying pack's button stays, the despawned one's went with it
}

TEST_F(PickableItemTest, GroupIsShownOnlyWhileThePlayerOrABotIsNear) {
    GameObject* group = GameObject::Create("HouseLoot");
    GameObject* holder = GameObject::Create("HouseTrigger");
    holder->transform()->SetPosition(player()->position());
    auto* trigger = holder->AddComponent<TriggetItem>();
    trigger->GM = group;
    Frames(1);
    EXPECT_FALSE(group->activeSelf());  // hidden at start
    Run(1.0);
    EXPECT_TRUE(group->activeSelf());

    holder->transform()->SetPosition(player()->position() + Vector3(80.0f, 0, 0));  // inclusive
    Run(1.0);
    EXPECT_TRUE(group->activeSelf());
    holder->transform()->SetPosition(player()->position() + Vector3(81.0f, 0, 0));
    Run(1.0);
    EXPECT_FALSE(group->activeSelf());

    GameObject* bot = Object::Instantiate(gc->EnemySample.get(), holder->transform()->position() + Vector3(0, 0, 60),
                                          Quaternion::identity());
    bot->SetActive(true);
    gc->enemy.emplace_back(bot->GetComponent<AIController>());
    Run(1.0);
    EXPECT_TRUE(group->activeSelf());
}

TEST_F(PickableItemTest, TakenItemLeavesNoButtonBehind) {
    // The tap may come in a frame whose half-rate step would show the button again.
    for (const char* name : {"Helmet2", "Bag2", "Aidkit"})
        for (int parity : {0, 1}) {
            SCOPED_TRACE(std::string(name) + " parity " + std::to_string(parity));
            inv->_Bag = -1;  // no worn bag to drop in front of the player
            PickableItem* item = Drop(name, player()->position() + Vector3(1.0f, 0.5f, 0.0f));
            Frames(4 + parity);
            ASSERT_TRUE(item->button);
            item->button->GetComponentInChildren<Button>()->Click();
            Frames(3);
            EXPECT_EQ(Buttons(gc), 0);
        }
}

}  // namespace
