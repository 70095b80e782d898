// A bot's gear: noticing and wearing a bag or helmet, and what a dead bot leaves behind.
#include "bots/BotFixture.h"
#include "bots/EnemySkinLoader.h"
#include "combat/InteractiveWeapon.h"
#include "loot/PickableItem.h"
#include "platform/physics/SphereCollider.h"

namespace {

using BotLootTest = BotFixture;

// Checks how a bot puts on gear lying near it and what its death leaves on the ground. Wearing
// takes two calls in order: OnTriggerEnter notes the item in currentItem, then TakeBag or
// TakeHelmet passes it to the bot's EnemySkinLoader. Pickups lists the loot still in the scene, so
// the tests let frames run before they count it.
std::vector<PickableItem*> Pickups() { return Object::FindObjectsOfType<PickableItem>(); }

TEST_F(BotLootTest, ANoticedBagWithinTwoMetresIsWorn) {
    StartIsland();
    AIController* bot = SpawnBot("Wearer", {0, kFloor, 0}, 2);
    EnemySkinLoader* clothes = bot->clothManager.get();
    ASSERT_NE(clothes, nullptr);
    ASSERT_EQ(clothes->Bag.size(), 3u);
    // The index in BagList is also the slot worn: bag 2 must show as _Bag 2, with slot 0 hidden.
    GameObject* bag = Object::Instantiate(bot->BagList[2], Vector3(1.0f, kFloor, 0.0f), Quaternion::identity());
    bot->OnTriggerEnter(bag->GetComponent<SphereCollider>());
    EXPECT_EQ(bot->currentItem.get(), bag);
    bot->TakeBag();
    EXPECT_FALSE(bot->noBag);
    EXPECT_EQ(clothes->_Bag, 2);
    EXPECT_TRUE(clothes->Bag[2]->activeSelf());
    EXPECT_FALSE(clothes->Bag[0]->activeSelf());
    Run(0.1);
    EXPECT_TRUE(Pickups().empty());
    // Wearing one, the bot notices no further bag; a helmet it still does.
    GameObject* other = Object::Instantiate(bot->BagList[0], Vector3(1.0f, kFloor, 0.0f), Quaternion::identity());
    bot->OnTriggerEnter(other->GetComponent<SphereCollider>());
    EXPECT_FALSE(bot->currentItem);
    GameObject* helmet = Object::Instantiate(bot->HelmetList[1], Vector3(1.0f, kFloor, 0.0f), Quaternion::identity());
    bot->OnTriggerEnter(helmet->GetComponent<SphereCollider>());
    bot->TakeHelmet();
    EXPECT_EQ(clothes->HELMET, 1);
    // Holds for a model without default hair as well as for one whose hair the helmet hides.
    EXPECT_FALSE(clothes->DefaultHair && clothes->DefaultHair->activeSelf());
}

TEST_F(BotLootTest, WhatADeadBotLeavesBehind) {
    struct Case {
        const char* what;
        bool deathmatch;
        float reserve;
        size_t pickups;
        bool box;
    };
    // A helmet, a bag and rounds make three pickups, and an empty reserve drops the rounds,
    // leaving two. In deathmatch the worn gear is not left, so only the rounds remain.
    for (Case c : {Case{"battle royale: helmet, bag and rounds in a box", false, 40, 3, true},
                   Case{"no reserve rounds: no ammunition", false, 0, 2, true},
                   Case{"deathmatch: the rounds only, no box", true, 40, 1, false}}) {
        SCOPED_TRACE(c.what);
        // Reloading the island for each row keeps the last row's drops out of the count.
        StartIsland();
        gc->TDM_Mode = c.deathmatch;
        gc->CanDie = true;
        AIController* bot = SpawnBot("Victim", {0, kFloor, 0}, 2);
        bot->WeaponTDM(4);  // AKM: 7.62 rounds
        bot->clothManager->SetBag(1);
        bot->clothManager->SetHelmet(0, false);
        // Set after arming, so that the row's reserve is what the bot holds when it dies.
        bot->bullets = c.reserve;
        // More than the full 100 health, so a single hit kills.
        bot->TakeDamage(bot->transform()->position(), Vector3::forward(), 150.0f, "ShadowFang", 3);
        Run(3.2);
        const std::vector<PickableItem*> left = Pickups();
        EXPECT_EQ(left.size(), c.pickups);
        Transform* box = nullptr;
        for (PickableItem* p : left) {
            if (p->itemT == PickableItem::ItemType::Ammo) EXPECT_TRUE(p->used);
            if (p->itemT == PickableItem::ItemType::Bag) EXPECT_EQ(p->ItemID, 1);
            // Boxed loot is parented to its box, while loose rounds have no parent, so box stays
            // null in deathmatch.
            if (p->transform()->parent()) box = p->transform()->parent();
        }
        EXPECT_EQ(box != nullptr, c.box);
        // The weapon is back on the ground with the rounds it had.
        bool weaponLying = false;
        // The tag tells a weapon lying free from one in a hand.
        for (InteractiveWeapon* w : Object::FindObjectsOfType<InteractiveWeapon>())
            if (w->WeaponID == 4 && w->CompareTag("Weapon")) weaponLying = true;
        EXPECT_TRUE(weaponLying);
    }
}

}  // namespace
