// The inventory: capacity by bag level with the full-bag throw-out, the bag swap, helmet, mask and
// hair rules, aid kits, ammunition counters and throwing items out.
#include "loot/LootFixture.h"

#include "loot/Linker.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using InvectoryTest = LootFixture;

// Tests compare this height with one measured earlier, so they depend on the growth per entry and
// not on the panel's starting size.
float ListHeight(Invectory* inv) { return inv->ScrollViewContaint->sizeDelta.y; }

// A bag holds one item less than its size: level 1 has size 20, as the bag swap test shows, and
// keeps 19. The item that fills the last place is accepted, turns the button red and is thrown out
// shortly after.
TEST_F(InvectoryTest, CapacityByBagLevelKeepsOneLessThanSize) {
    struct Case {
        int bag;
        int kept;
    };
    for (Case c : {Case{-1, 9}, Case{0, 14}, Case{1, 19}, Case{2, 29}}) {
        SCOPED_TRACE("bag " + std::to_string(c.bag));
        while (inv->GetAidCount() > 0) inv->DestroyAid();
        // The spent kits need a frame to go before the next bag level starts from an empty
        // inventory.
        Frames(1);
        ASSERT_EQ(inv->ItemCount, 0);
        // The level is set directly, without a bag pickup, so no old bag is dropped; the kits
        // taken next bring the size up to date.
        inv->_Bag = c.bag;
        for (int k = 0; k < c.kept; ++k) Take("Aidkit");
        // This is longer than the throw-out delay, so a count that still holds proves that none of
        // the kept items was one too many.
        Run(0.2);
        EXPECT_EQ(inv->ItemCount, c.kept);
        EXPECT_EQ(inv->BagButton->color, Color::white());

        PickableItem* extra = Take("Aidkit");
        EXPECT_EQ(inv->ItemCount, c.kept + 1);  // accepted for a moment
        EXPECT_EQ(inv->BagButton->color, Color::red());
        // The two runs bracket the delay: the extra item is still carried after about 0.05 seconds
        // and gone after about 0.15.
        Run(0.05);
        EXPECT_EQ(inv->ItemCount, c.kept + 1);
        Run(0.1);
        EXPECT_EQ(inv->ItemCount, c.kept);
        EXPECT_EQ(inv->GetAidCount(), c.kept);
        EXPECT_TRUE(extra->enabled());  // lying in the world again, in front of the player
        EXPECT_EQ(extra->transform()->parent(), nullptr);
        // In the player's own space z points ahead, so the limits hold whichever way the player
        // faces: one to two units in front.
        const Vector3 ahead = player()->InverseTransformPoint(extra->transform()->position());
        EXPECT_GE(ahead.z, 1.0f - 1e-3f);
        EXPECT_LE(ahead.z, 2.0f + 1e-3f);
        // Removes the thrown-out kit so that it does not lie about during the next case.
        Object::Destroy(extra->gameObject());
    }
}

// Taking a bag changes _Bag at once but leaves Size alone. After two bags Size is still 10, and
// only the aid kit taken next raises it to 20.
TEST_F(InvectoryTest, BagSwapDropsTheOldBagAndTheNewSizeAppliesFromTheNextItem) {
    Take("Bag1");
    Frames(1);
    EXPECT_TRUE(Object::FindObjectsOfType<PickableItem>().empty());
    Take("Bag2");
    Frames(2);
    std::vector<PickableItem*> lying = Object::FindObjectsOfType<PickableItem>();
    ASSERT_EQ(lying.size(), 1u);
    EXPECT_EQ(lying[0]->gameObject()->name(), "Bag1");
    // Bag levels count from zero: the pickup named Bag1 has ItemID 0, and wearing Bag2 gives _Bag
    // 1.
    EXPECT_EQ(lying[0]->ItemID, 0);
    const Vector3 offset = lying[0]->transform()->position() - player()->position();
    // Height is left out, so only the distance along the ground counts, and a drop or fall does
    // not disturb it.
    EXPECT_NEAR(Vector3(offset.x, 0, offset.z).magnitude(), 0.4f, 0.01f);
    EXPECT_EQ(inv->_Bag, 1);
    EXPECT_EQ(inv->Size, 10);  // not yet
    Take("Aidkit");
    EXPECT_EQ(inv->Size, 20);
}

TEST_F(InvectoryTest, ListEntriesFollowTheItems) {
    const float empty = ListHeight(inv);
    PickableItem* ammo = Take("Ammo762");
    PickableItem* kit = Take("Aidkit");
    PickableItem* scope = Take("4X");
    EXPECT_EQ(inv->ItemCount, 3);
    // Each entry adds 98.5 to the list: three make 295.5, and two make 197 once the kit is spent.
    EXPECT_FLOAT_EQ(ListHeight(inv), empty + 3 * 98.5f);
    EXPECT_EQ(inv->Ammo7, 30);
    EXPECT_EQ(inv->ammos.size(), 1u);
    EXPECT_EQ(inv->getScopeList().size(), 1u);
    ASSERT_TRUE(scope->LinkedObject);
    EXPECT_EQ(scope->LinkedObject->name(), "4X");
    // The link runs both ways: the pickup knows its list entry, and the entry's Linker leads back
    // to the pickup. RemoveItem is given the entry, so it depends on this.
    EXPECT_EQ(scope->LinkedObject->GetComponent<Linker>()->Linked.get(), scope->gameObject());
    EXPECT_EQ(scope->LinkedObject->GetComponent<Image>()->sprite, scope->icon);
    EXPECT_TRUE(scope->inventyUI);
    // The kit was taken second yet has index 0, so ArrayID does not count places in the whole
    // inventory.
    EXPECT_EQ(kit->ArrayID, 0);

    // Spending an aid kit frees a place and shortens the list.
    Ref<PickableItem> kitRef(kit);
    inv->DestroyAid();
    Frames(1);
    EXPECT_EQ(inv->GetAidCount(), 0);
    // A spent kit is destroyed, unlike a thrown-out item, so the raw kit pointer must not be used
    // from here on.
    EXPECT_FALSE(kitRef);
    EXPECT_EQ(inv->ItemCount, 2);
    EXPECT_FLOAT_EQ(ListHeight(inv), empty + 2 * 98.5f);

    // Throwing the pack out takes its rounds with it.
    LogCapture log;
    // Throwing out works on the list entry, not on the pickup; the pack itself survives and is
    // enabled again.
    inv->RemoveItem(ammo->LinkedObject.get());
    Frames(1);
    EXPECT_EQ(inv->Ammo7, 0);
    EXPECT_TRUE(inv->ammos.empty());
    EXPECT_EQ(inv->ItemCount, 1);
    EXPECT_TRUE(ammo->enabled());
    EXPECT_TRUE(log.Contains("Ammo762  is removed from inventory"));
}

TEST_F(InvectoryTest, ThrowingOutOneOfSeveralAidKitsForgetsThatKit) {
    Ref<PickableItem> first(Take("Aidkit"));
    Ref<PickableItem> second(Take("Aidkit"));
    inv->RemoveItem(first->LinkedObject.get());
    Frames(1);
    ASSERT_EQ(inv->GetAidCount(), 1);
    // The remaining kit moves down to index 0, so a stale index would make the next healing spend
    // the wrong kit.
    EXPECT_EQ(inv->Aid[0].get(), second.get());
    inv->DestroyAid();  // spends the carried kit, not the one lying in the world
    Frames(1);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

// Neither an object without a Linker nor a null pointer leads to a pickup, so both calls must
// leave the carried kit counted.
TEST_F(InvectoryTest, EntryWithoutLinkerCannotBeThrownOut) {
    Take("Aidkit");
    GameObject* stray = GameObject::Create("stray");
    inv->RemoveItem(stray);
    inv->RemoveItem(nullptr);
    EXPECT_EQ(inv->ItemCount, 1);
}

TEST_F(InvectoryTest, HelmetMaskAndHairNameRules) {
    // Masks named for the rule: one that takes no cap over it, one that fits under any helmet.
    inv->Masks = {Prefab::Make("GasMask_NoSupportCap", [](GameObject&) {}),
                  Prefab::Make("Bandana", [](GameObject&) {})};
    // The rules go by parts of the object's name, so renaming a helmet or mask can change what may
    // be worn together.
    inv->Helmet[2]->SetName("Helmet3_NoSupportMask");

    inv->SetMask(1);
    inv->SetHelmet(0, false);
    EXPECT_TRUE(inv->C_MASK->activeSelf());
    EXPECT_TRUE(inv->Helmet[0]->activeSelf());
    EXPECT_FALSE(inv->DefaultHair->activeSelf());

    inv->SetHelmet(2, false);  // this helmet hides any mask
    EXPECT_FALSE(inv->C_MASK->activeSelf());
    // The mask was hidden, not lost, so taking the helmet off shows it again along with the hair.
    inv->RemoveHelmet();
    EXPECT_TRUE(inv->C_MASK->activeSelf());
    EXPECT_TRUE(inv->DefaultHair->activeSelf());
    EXPECT_FALSE(inv->_helmet);

    inv->SetHelmet(1, false);
    inv->SetMask(0);  // a mask that takes no cap hides the helmet
    Frames(1);
    EXPECT_FALSE(inv->Helmet[1]->activeSelf());
    // Only part of the name is compared, so a suffix added when the mask is copied does no harm.
    EXPECT_NE(inv->C_MASK->name().find("GasMask_NoSupportCap"), std::string::npos);

    inv->SetHelmet(7, false);  // no such helmet: bare head
    EXPECT_TRUE(inv->DefaultHair->activeSelf());
    EXPECT_FALSE(inv->_helmet);
    for (const Ref<GameObject>& h : inv->Helmet) EXPECT_FALSE(h->activeSelf());
}

TEST_F(InvectoryTest, AmmunitionCountersByBulletType) {
    struct Case {
        const char* pack;
        int Invectory::*counter;
        int rounds;
    };
    // Pointers to members let one loop check five separate counters. Each is compared with its
    // value just before the pack is taken, so a 12-gauge pack must add 10 and the others 30.
    const Case cases[] = {{"Ammo9mm", &Invectory::Ammo9, 30}, {"Ammo45", &Invectory::Ammo45, 30},
                          {"Ammo556", &Invectory::Ammo5, 30}, {"Ammo762", &Invectory::Ammo7, 30},
                          {"Ammo12G", &Invectory::Ammo12, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        const int before = inv->*c.counter;
        Take(c.pack);
        EXPECT_EQ(inv->*c.counter, before + c.rounds);
    }
    // The result is null for a bullet type without a counter, so callers must test it before use.
    EXPECT_EQ(inv->CounterOf(InteractiveWeapon::BulletType::Grenade), nullptr);  // grenades have no counter
}

TEST_F(InvectoryTest, HealingSpendsACarriedKitAndABrokenHelmetComesOff) {
    Take("Aidkit");
    Take("Aidkit");
    Frames(1);
    EXPECT_EQ(health->GetAidCount(), 2);
    health->Health = 40.0f;
    health->addHealth();  // the healing animation's event
    Frames(1);
    EXPECT_EQ(inv->GetAidCount(), 1);
    EXPECT_EQ(inv->ItemCount, 1);
    EXPECT_EQ(health->GetAidCount(), 1);

    Take("Helmet1");  // 50 points
    Frames(1);
    gc->CanDie = true;
    // The helmet's 50 points take two hits of 30: the first leaves 20 and the helmet stays on, the
    // second uses them up and it comes off.
    health->TakeDamage(player()->position(), Vector3::forward(), 30.0f, "Bot", 4);
    Frames(1);
    EXPECT_TRUE(inv->_helmet);
    health->TakeDamage(player()->position(), Vector3::forward(), 30.0f, "Bot", 4);
    Frames(1);
    EXPECT_FALSE(inv->_helmet);
    EXPECT_FALSE(inv->Helmet[0]->activeSelf());
    // A broken helmet must leave the head as RemoveHelmet does, with the hair showing again.
    EXPECT_TRUE(inv->DefaultHair->activeSelf());
}

}  // namespace
