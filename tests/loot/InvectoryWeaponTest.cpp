// The inventory and the player's weapon slots: ammunition packs fed into the drawn weapon, the
// HUD total while they move, and scopes fitted, replaced and refused on the long weapons.
#include "loot/LootFixture.h"

#include "combat/InteractiveWeapon.h"
#include "combat/ShootBehaviour.h"
#include "content/templates/WeaponTemplates.h"
#include "loot/DropItem.h"
#include "loot/UIItemMove.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr int kAKM = 4;      // long, 7.62, takes scopes
constexpr int kShotgun = 3;  // long, 12-gauge, takes no scope

class InvectoryWeaponTest : public LootFixture {
protected:
    void SetUp() override {
        LootFixture::SetUp();
        shoot = health->GetComponent<ShootBehaviour>();
        ASSERT_NE(shoot, nullptr);
    }
    /// A weapon of kind `id` taken into its slot.
    InteractiveWeapon* TakeWeapon(int id) {
        GameObject* go = Object::Instantiate(content::WeaponTemplate(id), player()->position() + Vector3(0.5f, 0, 0),
                                             Quaternion::identity());
        auto* w = go->GetComponent<InteractiveWeapon>();
        Frames(2);
        shoot->AddWeapon(w);
        Frames(2);
        return w;
    }
    DropItem* Slot(const char* name) { return GameObject::Find(name)->GetComponent<DropItem>(); }
    static Vector2 Centre(const GameObject* go) { return go->GetComponent<RectTransform>()->screenRect().center(); }

    ShootBehaviour* shoot = nullptr;
};

TEST_F(InvectoryWeaponTest, PacksFeedTheDrawnWeaponOneACycleAndTheHudTotalHolds) {
    InteractiveWeapon* akm = TakeWeapon(kAKM);
    ASSERT_EQ(shoot->getWeaponByID(2), akm);
    ASSERT_EQ(shoot->activeWeapon, 2);
    akm->totalBullets = 0;
    akm->fullMag = 40;  // room for both packs
    PickableItem* other = Take("Ammo556");
    Take("Ammo762");
    Take("Ammo762");
    ASSERT_EQ(inv->Ammo7, 60);
    const int count = inv->ItemCount;

    std::vector<int> reserves;
    std::vector<std::string> hud;
    for (int cycle = 0; cycle < 3; ++cycle) {
        Frames(4);
        reserves.push_back(akm->totalBullets);
        hud.push_back(shoot->BulletsHud1->text());
    }
    EXPECT_EQ(reserves, (std::vector<int>{30, 60, 60}));
    for (const std::string& text : hud) EXPECT_EQ(text, std::to_string(akm->mag) + " / 60");
    EXPECT_EQ(inv->Ammo7, 0);
    EXPECT_EQ(akm->ExtraBullet, 0);
    EXPECT_EQ(inv->ItemCount, count - 2);  // consumed packs free their places
    ASSERT_EQ(inv->ammos.size(), 1u);
    EXPECT_EQ(inv->ammos[0].get(), other);  // another calibre is left alone
    EXPECT_EQ(inv->Ammo5, 30);
}

TEST_F(InvectoryWeaponTest, FullReserveTakesNoPack) {
    InteractiveWeapon* akm = TakeWeapon(kAKM);
    akm->totalBullets = akm->fullMag;
    Take("Ammo762");
    Frames(8);
    EXPECT_EQ(akm->totalBullets, akm->fullMag);
    EXPECT_EQ(inv->Ammo7, 30);
    EXPECT_EQ(akm->ExtraBullet, 30);  // carried rounds show beside the reserve
}

TEST_F(InvectoryWeaponTest, ScopesFitScopableLongWeaponsOnly) {
    InteractiveWeapon* akm = TakeWeapon(kAKM);
    InteractiveWeapon* shotgun = TakeWeapon(kShotgun);
    ASSERT_EQ(shoot->getWeaponByID(3), shotgun);
    EventSystem::Tap(Centre(GameObject::Find("BagButton")));
    Frames(2);

    // A scope taken is offered to the long weapons at once: the AKM's slot takes it.
    PickableItem* fourX = Take("4X");
    EXPECT_EQ(akm->CurrentScope, 3);
    EXPECT_FALSE(Slot("Slote1")->isEmpty());
    EXPECT_TRUE(fourX->inventyUI->isInstalled());

    // Another scope dropped on the AKM's slot replaces the fitted one.
    PickableItem* twoX = Take("2X");
    Frames(2);
    EventSystem::Drag(Centre(twoX->LinkedObject.get()), Centre(GameObject::Find("Slote1")));
    Run(0.3);
    EXPECT_EQ(akm->CurrentScope, 2);
    EXPECT_EQ(Slot("Slote1")->item.get(), twoX->inventyUI.get());
    EXPECT_FALSE(fourX->inventyUI->isInstalled());
    EXPECT_EQ(fourX->LinkedObject->transform()->parent(), inv->ScrollViewContaint->transform());

    // The shotgun takes no scope: the entry comes back.
    EventSystem::Drag(Centre(fourX->LinkedObject.get()), Centre(GameObject::Find("Slote2")));
    Run(0.3);
    EXPECT_TRUE(Slot("Slote2")->isEmpty());
    EXPECT_FALSE(fourX->inventyUI->isInstalled());
    EXPECT_EQ(fourX->LinkedObject->transform()->parent(), inv->ScrollViewContaint->transform());
    EXPECT_EQ(shotgun->CurrentScope, 0);
}

TEST_F(InvectoryWeaponTest, ScopeCarriedBeforeTheWeaponIsFittedWhenItArrives) {
    EventSystem::Tap(Centre(GameObject::Find("BagButton")));
    Frames(2);
    PickableItem* redDot = Take("HD_Scope");
    EXPECT_FALSE(redDot->inventyUI->isInstalled());
    InteractiveWeapon* akm = TakeWeapon(kAKM);
    EXPECT_EQ(akm->CurrentScope, 1);
    EXPECT_TRUE(redDot->inventyUI->isInstalled());
}

}  // namespace
