// The loot interface played through the pointer: the pickup list folding and hiding, dragging
// inventory entries onto the throw-away area and onto a scope slot, with the mouse and by touch.
#include "loot/LootFixture.h"

#include "loot/DropItem.h"
#include "loot/ItemID.h"
#include "loot/PickupList.h"
#include "loot/UIItemMove.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

namespace {

using LootScreenTest = LootFixture;

// A name that is not found fails the test but still returns the origin, so the caller runs on and
// its tap lands at (0, 0). An object that is found must carry a RectTransform, as its result is
// used unchecked.
Vector2 Centre(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    EXPECT_NE(go, nullptr) << name;
    return go ? go->GetComponent<RectTransform>()->screenRect().center() : Vector2();
}

TEST_F(LootScreenTest, PickupListFoldsAndShowsOnlyWhileItHoldsButtons) {
    PickupList* list = Object::FindObjectOfType<PickupList>(true);
    ASSERT_NE(list, nullptr);
    Run(1.1);
    EXPECT_FALSE(list->containt->activeSelf());
    EXPECT_FALSE(list->button->activeSelf());

    PickableItem* item = Drop("Aidkit", player()->position() + Vector3(1, 0, 0));
    Run(1.0);
    EXPECT_TRUE(list->containt->activeSelf());
    EXPECT_TRUE(list->button->activeSelf());

    EventSystem::Tap(Centre("PickupListButton"));
    Frames(1);
    EXPECT_EQ(list->thisRect->sizeDelta.y, 20.0f);  // the first press folds it
    list->Maximize();
    EXPECT_EQ(list->thisRect->sizeDelta.y, 500.0f);

    // At 10 m the item is outside the 2 m pickup range, so its button goes and the list runs
    // empty. Both parts must then hide, even though Maximize has just opened the list.
    item->transform()->SetPosition(player()->position() + Vector3(10, 0, 0));
    Run(1.1);
    EXPECT_FALSE(list->containt->activeSelf());
    EXPECT_FALSE(list->button->activeSelf());
}

TEST_F(LootScreenTest, EntryDraggedOntoTheRemoverIsThrownOut) {
    for (int pointer : {-1, 3}) {  // the mouse, then a finger
        SCOPED_TRACE("pointer " + std::to_string(pointer));
        EventSystem::Tap(Centre("BagButton"), pointer);
        Frames(2);
        ASSERT_TRUE(GameObject::Find("InventoryScreen"));
        PickableItem* kit = Take("Aidkit");
        Frames(2);  // the list lays its entries out
        // LinkedObject is the item's entry in the list. Its rectangle gives the start of the drag,
        // so it is read only after the layout frames above.
        ASSERT_TRUE(kit->LinkedObject);
        const Vector2 from = kit->LinkedObject->GetComponent<RectTransform>()->screenRect().center();
        EventSystem::Drag(from, Centre("ItemRemover"), 8, pointer);
        // Letting go takes effect after a moment, not in the frame of the release, so the checks
        // wait for it.
        Run(0.3);
        EXPECT_EQ(inv->ItemCount, 0);
        EXPECT_EQ(inv->GetAidCount(), 0);
        // A taken item is disabled and hangs under the inventory. Enabled and without a parent, it
        // is a pickup in the world again.
        EXPECT_TRUE(kit->enabled());
        EXPECT_EQ(kit->transform()->parent(), nullptr);
        EventSystem::Tap(Centre("InventoryClose"), pointer);
        Frames(2);
        EXPECT_FALSE(GameObject::Find("InventoryScreen"));
        // The kit now lies in the world. Without this the finger's pass would start with the
        // mouse's kit still around.
        Object::Destroy(kit->gameObject());
        Frames(1);
    }
}

TEST_F(LootScreenTest, RefusedScopeReturnsToTheList) {
    EventSystem::Tap(Centre("BagButton"));
    Frames(2);
    PickableItem* scope = Take("4X");
    Frames(2);
    RectTransform* entry = scope->LinkedObject->GetComponent<RectTransform>();
    // Noted before the drag, because the entry hangs under ScreenHUD while it is being let go and
    // must come back to this same parent.
    Transform* list = entry->transform()->parent();
    // No weapon in slot 2: its scope slot refuses the scope.
    EventSystem::Drag(entry->screenRect().center(), Centre("Slote1"));
    Frames(2);
    EXPECT_EQ(entry->transform()->parent()->gameObject()->name(), "ScreenHUD");  // still being let go
    Run(0.25);
    EXPECT_EQ(entry->transform()->parent(), list);
    EXPECT_FALSE(entry->GetComponent<UIItemMove>()->Installed);
    EXPECT_TRUE(GameObject::Find("Slote1")->GetComponent<DropItem>()->isEmpty());
    EXPECT_EQ(inv->ItemCount, 1);
}

TEST_F(LootScreenTest, RankLockedToggleOpensFromItsRankAfterAMoment) {
    struct Case {
        int rank;
        bool unlocked;
    };
    // With the unlock level at 3, rank 2 is just below, 3 is exactly on it and 9 is well above, so
    // the limit itself counts as unlocked.
    for (Case c : {Case{2, false}, Case{3, true}, Case{9, true}}) {
        SCOPED_TRACE("rank " + std::to_string(c.rank));
        GameObject* go = GameObject::Create("Outfit");
        go->AddComponent<Toggle>();
        auto* id = go->AddComponent<ItemID>();
        id->unlockLevel = 3;
        Frames(1);
        id->setPlayerLevel(c.rank);
        id->Select();
        Run(0.1);
        // Select only starts a delay: 0.1 s later nothing has changed, and by 0.25 s the rank has
        // been judged.
        EXPECT_FALSE(id->isOn());
        EXPECT_FALSE(id->Unlocked);
        Run(0.15);
        EXPECT_EQ(id->Unlocked, c.unlocked);
        EXPECT_EQ(id->t->interactable, c.unlocked);
        // The toggle ends up on in all three cases, the locked one too. Only Unlocked and
        // interactable tell them apart.
        EXPECT_TRUE(id->isOn());
    }
}

}  // namespace
