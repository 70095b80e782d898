// Store purchases, unlocks and equipping on a menu-like scene over the real profile store and the
// local games service.
#include <gtest/gtest.h>

#include "ads/adManager.h"
#include "content/ui/StoreTile.h"
#include "menu/MainMenuV8.h"
#include "menu/PurchaseAura.h"
#include "menu/SkinManager.h"
#include "menu/StoreItem.h"
#include "menu/StoreManager.h"
#include "platform/ui/Button.h"
#include "profile/CloudFixture.h"

namespace {

// The fixture builds a scene with a menu canvas, a store, an advert manager and a character. Tests
// add items to it, drive them through calls such as CheckUnlock, UnlockByAd, Clicked and SetThis,
// and read the outcome from PlayerPrefs, the profile, the cloud object and the stored record.
// Purchases finish over several frames, so a Run stands between a request and its checks.
// StoreItem::nowOffsetSeconds, which moves the items' clock, is static and so shared by all items.
// The last test builds its own engine and a scene without a menu canvas.
constexpr int64_t kDay = 24 * 60 * 60;

// Tests fill this by position, so the field order matters: {Shirts, 3, 0, true} is shirt 3 at
// price 0, offered for an advert, with no level needed.
struct ItemSpec {
    StoreItemType type = StoreItemType::Shirts;
    int saveId = 1;
    int price = 0;
    bool ad = false;
    int level = 0;
};

class StoreTest : public CloudFixture {
protected:
    // The canvas name is part of the setup: without an object called "MenuCanvas" items make no
    // tiles, as StoreInMatchTest shows. The caption is a Text below the unlock button, and tests
    // read the button's current wording from it.
    void BuildMore(Scene& s) override {
        GameObject* canvas = s.CreateGameObject("MenuCanvas");
        menu = canvas->AddComponent<MainMenuV8>();
        menu->ShirtContainer = GameObject::Create("ShirtContainer", canvas->transform())->transform();
        menu->CharacterContainer = GameObject::Create("CharacterContainer", canvas->transform())->transform();
        GameObject* unlock = GameObject::Create("UnlockButton", canvas->transform());
        menu->UnlockButton = unlock->AddComponent<Button>();
        caption = GameObject::Create("Caption", unlock->transform())->AddComponent<Text>();
        GameObject* storeGo = s.CreateGameObject("Store");
        ad = storeGo->AddComponent<adManager>();
        store = storeGo->AddComponent<StoreManager>();
        // Store and test share this adManager, so a test can complete or close the advert that the
        // store asked for.
        store->myAd = ad;
        aura = storeGo->AddComponent<PurchaseAura>();
        character = s.CreateGameObject("MenuPlayer");
        skins = character->AddComponent<SkinManager>();
    }
    void TearDown() override {
        // Being static, the offset would outlive the test: the advert test ends with the clock 11
        // days ahead, and a later test would start there.
        StoreItem::nowOffsetSeconds = 0;
        CloudFixture::TearDown();
    }
    // Makes an item with its data filled in before any frame runs, so the item's first frames
    // already see the final type, price and level. The Run at the end gives it those frames;
    // without a parent argument it hangs below the character.
    StoreItem* Add(const ItemSpec& spec, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(std::string(StoreItemTypeName(spec.type)) + std::to_string(spec.saveId),
                                            (parent ? parent : character)->transform());
        auto* item = go->AddComponent<StoreItem>();
        item->type = spec.type;
        item->SaveID = spec.saveId;
        item->ID = spec.saveId;
        item->Price = spec.price;
        item->AD = spec.ad;
        item->UnlockLevel = spec.level;
        item->UiSample = content::StoreTileTemplate();
        // Shirts alone get a piece to wear; for other types LinkedItem is not set here, so a test
        // must not read through it. The piece starts inactive, so finding it active later proves
        // that the item put it on.
        if (spec.type == StoreItemType::Shirts) {
            GameObject* piece = GameObject::Create("Piece" + std::to_string(spec.saveId), character->transform());
            piece->SetActive(false);
            skins->Shirts.emplace_back(piece);
            item->LinkedItem = piece;
        }
        Run(0.1);
        return item;
    }
    /// Presses the item's tile, then the action button.
    void PressActionFor(StoreItem* item) {
        item->Clicked();
        menu->UnlockButton->Click();
    }
    // Gold is set on the profile and saved from there, while tests write the other two balances
    // straight to the cloud object.
    void SetGold(int g) {
        profile->GoldCoin = g;
        profile->SaveGold();
        Run(0.2);  // the cloud save copies the profile's gold every 10th frame
    }

    MainMenuV8* menu = nullptr;
    Text* caption = nullptr;
    adManager* ad = nullptr;
    StoreManager* store = nullptr;
    PurchaseAura* aura = nullptr;
    GameObject* character = nullptr;
    SkinManager* skins = nullptr;
};

// Price is a base figure that each currency scales: an item with Price 7 costs 70 gold (x10), 35
// of the second currency (x5) or 7 diamonds (x1). Each case tries one unit less than the cost,
// then exactly the cost.
TEST_F(StoreTest, EachCurrencyChargesItsPriceAndAnEqualBalanceIsEnough) {
    Run();  // the store's own sign-in at start
    ASSERT_TRUE(wrapper->isAuthenticated());
    struct Case {
        int moneyType;
        int price;  // in the currency
        std::function<void(int)> setBalance;
        std::function<int()> balance;
    };
    const Case cases[] = {
        {StoreManager::kByGold, 70, [&](int v) { SetGold(v); }, [&] { return profile->GoldCoin; }},
        {StoreManager::kBySecondCurrency, 35, [&](int v) { cloud->VC = v; }, [&] { return cloud->VC; }},
        {StoreManager::kByDiamond, 7, [&](int v) { cloud->Money = v; }, [&] { return cloud->Money; }},
    };
    int saveId = 1;
    // Every case takes a new save id, so ownership stored by the previous currency cannot make
    // this purchase pass. Both halves of a case use the same item, which also shows that a refusal
    // does not block a later purchase.
    for (const Case& c : cases) {
        // One short: nothing changes.
        StoreItem* item = Add({StoreItemType::Shirts, saveId++, 7});
        c.setBalance(c.price - 1);
        LogCapture log;
        store->CheckUnlock(item, c.moneyType);
        Run(1.5);
        EXPECT_TRUE(log.Contains("MSG_8_TXT")) << c.moneyType;
        EXPECT_EQ(c.balance(), c.price - 1);
        EXPECT_EQ(PlayerPrefs::GetInt(item->OwnKey()), 0);

        // Exactly the price: bought, owned, equipped, saved.
        c.setBalance(c.price);
        store->CheckUnlock(item, c.moneyType);
        Run(1.5);
        EXPECT_EQ(c.balance(), 0) << c.moneyType;
        EXPECT_EQ(PlayerPrefs::GetInt(item->OwnKey()), 1);
        EXPECT_EQ(PlayerPrefs::GetInt(item->EquipKey()), item->SaveID);
        EXPECT_TRUE(item->LinkedItem->activeSelf()) << "the bought shirt is worn";
        EXPECT_EQ(caption->text(), "EQUIPED");
    }
    // The gold case ran first and left 0, and the later cases leave gold alone, so the stored
    // record must still show zero.
    EXPECT_NE(StoredRecord().find("\"GoldCoin\":0"), std::string::npos) << StoredRecord();
}

TEST_F(StoreTest, SignedOutPurchaseTakesNothing) {
    // This must be set before the first Run, since the store signs in by itself at start.
    service->settings().failSignIn = true;
    Run();
    StoreItem* item = Add({StoreItemType::Shirts, 2, 7});
    // The item costs 7 x 10 = 70 gold, so 500 is plenty and the refusal can only come from the
    // failed sign-in.
    SetGold(500);
    LogCapture log;
    store->CheckUnlock(item, StoreManager::kByGold);
    Run(4);
    EXPECT_TRUE(log.Contains("Login Failed\nyour purchased item will not save"));
    EXPECT_TRUE(log.Contains("MSG_LOGIN_TXT"));
    EXPECT_EQ(profile->GoldCoin, 500);
    EXPECT_EQ(PlayerPrefs::GetInt(item->OwnKey()), 0);
}

// Packs pay out and stay for sale, so neither Unlocked nor the own key may be set. The gold pack
// adds its Price: 20 + 500 = 520. The diamond pack has Price 3 but the balance ends at 1, so its
// Price is not what it pays.
TEST_F(StoreTest, GoldAndDiamondPacksPayOutWithoutBecomingOwned) {
    Run();
    StoreItem* gold = Add({StoreItemType::Gold, 1, 500});
    StoreItem* diamond = Add({StoreItemType::Diamond, 1, 3});
    SetGold(20);
    gold->UnlockByAd(30, true);
    diamond->UnlockByAd(30, true);
    Run();
    EXPECT_EQ(profile->GoldCoin, 520);
    EXPECT_EQ(cloud->Money, 1);
    EXPECT_FALSE(gold->Unlocked);
    EXPECT_EQ(PlayerPrefs::GetInt(diamond->OwnKey()), 0);
    // The tile itself must exist, as the check reads through it; it is merely left without a
    // parent.
    EXPECT_EQ(gold->tile()->transform()->parent(), nullptr) << "no store tab holds them";
}

TEST_F(StoreTest, BoughtCharacterGoesIntoTheCloudRecordAndNeverExpires) {
    Run();
    StoreItem* item = Add({StoreItemType::Character, 4, 10});
    cloud->Money = 10;
    store->CheckUnlock(item, StoreManager::kByDiamond);
    Run(1.5);
    EXPECT_TRUE(cloud->_data.Character[4]);
    EXPECT_EQ(PlayerPrefs::GetInt("Character4"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey(item->ExpiryKey()));
    // The flags are stored in id order, so this run of text shows character 4 as bought between
    // two neighbours that are not.
    EXPECT_NE(StoredRecord().find("false,true,false"), std::string::npos) << StoredRecord();
    // A purchase writes no expiry key, so even 400 days later CheckValue has nothing that could
    // revoke the item.
    StoreItem::nowOffsetSeconds = 400 * kDay;
    item->CheckValue();
    EXPECT_TRUE(item->Unlocked);
}

// Time is moved through the offset and takes effect when CheckValue is called. The offset counts
// from the real present and does not add up: 9 and then 11 days stand on either side of the 10-day
// limit.
TEST_F(StoreTest, AdvertUnlockLastsTenDaysThenRevertsAndUnequips) {
    Run();
    StoreItem* item = Add({StoreItemType::Shirts, 3, 0, true});

    // A closed advert that never completed unlocks nothing.
    store->CheckUnlock(item, StoreManager::kByAdvert);
    Run(0.2);
    ad->CloseThis();
    Run(1.5);
    EXPECT_FALSE(item->Unlocked);

    // A completed one unlocks for 10 days.
    store->CheckUnlock(item, StoreManager::kByAdvert);
    Run(0.2);
    // Completion has to come before closing: the first half of the test closed an advert without
    // it and got nothing.
    ad->ReUnlock = true;
    ad->CompleteMethod();
    ad->CloseThis();
    Run(1.5);
    ASSERT_EQ(PlayerPrefs::GetInt(item->OwnKey()), 1);
    // Equipping first gives the expiry an equip key to clear; otherwise the later check for 0
    // would prove nothing.
    item->SetThis();

    StoreItem::nowOffsetSeconds = 9 * kDay;
    item->CheckValue();
    EXPECT_TRUE(item->Unlocked);
    StoreItem::nowOffsetSeconds = 11 * kDay;
    item->CheckValue();
    EXPECT_FALSE(item->Unlocked);
    EXPECT_EQ(PlayerPrefs::GetInt(item->OwnKey()), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(item->EquipKey()), 0);
    EXPECT_EQ(item->priceText()->text(), "AD");

    // An expiry text that is not a date never expires.
    PlayerPrefs::SetInt(item->OwnKey(), 1);
    PlayerPrefs::SetString(item->ExpiryKey(), "next tuesday");
    item->CheckValue();
    EXPECT_TRUE(item->Unlocked);
}

// The stored rank counts from zero, so 2 is shown as level 3. With a required level of 5, the
// button changes to UNLOCK at shown level 4, while the tile text and the preview wait for shown
// level 5.
TEST_F(StoreTest, LevelDecidesLockedUnlockAndPreview) {
    struct Case { int storedRank; const char* button; const char* tile; bool previewed; };
    const Case cases[] = {
        {2, "LOCKED", "LV.5", false},  // shown level 3
        {3, "UNLOCK", "LV.5", false},  // one below: the button is already lenient
        {4, "UNLOCK", "AD", true},
    };
    int saveId = 10;
    for (const Case& c : cases) {
        PlayerPrefs::SetInt("Rank", c.storedRank);
        StoreItem* item = Add({StoreItemType::Shirts, saveId++, 0, true, 5});
        item->Clicked();
        EXPECT_EQ(caption->text(), c.button) << c.storedRank;
        EXPECT_EQ(item->priceText()->text(), c.tile) << c.storedRank;
        EXPECT_EQ(item->LinkedItem->activeSelf(), c.previewed) << c.storedRank;
    }
}

// All shirts share the key C_Shirts, which holds one save id, so equipping the second overwrites
// the first; 0 means that none is equipped.
TEST_F(StoreTest, EquippingClearsTheSiblingsFrame) {
    StoreItem* a = Add({StoreItemType::Shirts, 1});
    StoreItem* b = Add({StoreItemType::Shirts, 2});
    a->SetThis();
    EXPECT_TRUE(a->selectedFrameShown());
    b->SetThis();
    EXPECT_FALSE(a->selectedFrameShown());
    EXPECT_TRUE(b->selectedFrameShown());
    EXPECT_EQ(PlayerPrefs::GetInt("C_Shirts"), 2);
    EXPECT_TRUE(b->LinkedItem->activeSelf());
    EXPECT_FALSE(a->LinkedItem->activeSelf());
    b->RemoveThis();
    EXPECT_EQ(PlayerPrefs::GetInt("C_Shirts"), 0);
    EXPECT_FALSE(b->selectedFrameShown());
}

// Three charges cost 3 x 20 = 60. With 59 the whole order is refused, and the two charges that 59
// would cover are not granted. The count is compared with its starting value, so the test does not
// depend on what a new profile holds.
TEST_F(StoreTest, AuraChargesCostTwentyDiamondsEach) {
    Run();
    ASSERT_TRUE(wrapper->isAuthenticated());
    const int before = profile->getAura();
    cloud->Money = 59;
    aura->purchaseAura(3);
    EXPECT_EQ(cloud->Money, 59);
    EXPECT_EQ(profile->getAura(), before);
    cloud->Money = 60;
    aura->purchaseAura(3);
    EXPECT_EQ(cloud->Money, 0);
    EXPECT_EQ(profile->getAura(), before + 3);
}

// A match scene has no "MenuCanvas": items make no tiles and only re-apply what is equipped.
TEST(StoreInMatchTest, ItemsOnlyReapplyTheEquippedChoice) {
    TempDir dir;
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    Engine engine;
    PlayerPrefs::SetInt("C_Shirts", 2);
    PlayerPrefs::SetInt("Rank", 0);
    struct Made { StoreItem* item; GameObject* piece; };
    // The scene builder fills this list by reference when the scene is loaded, so it must be
    // declared before the load and outlive it.
    std::vector<Made> made;
    SceneManager::RegisterScene(0, "Match", [&](Scene& s) {
        GameObject* player = s.CreateGameObject("Player");
        auto* skins = player->AddComponent<SkinManager>();
        for (int id : {1, 2, 3}) {
            GameObject* piece = GameObject::Create("Shirt" + std::to_string(id), player->transform());
            skins->Shirts.emplace_back(piece);
            auto* item = GameObject::Create("Item" + std::to_string(id), player->transform())->AddComponent<StoreItem>();
            item->SaveID = id;
            item->Price = 9;
            // Stored rank 0 is shown as level 1, so item 3, which needs level 4, is out of reach
            // while items 1 and 2 are not.
            item->UnlockLevel = id == 3 ? 4 : 0;
            item->LinkedItem = piece;
            made.push_back({item, piece});
        }
    });
    engine.LoadSceneNow(0);
    engine.RunFor(0.2, 1.0 / 60.0);
    for (const Made& m : made) {
        EXPECT_FALSE(m.item->forMenu);
        EXPECT_EQ(m.item->tile(), nullptr);
        m.item->reload(false);
    }
    EXPECT_TRUE(made[1].piece->activeSelf());
    EXPECT_FALSE(made[0].piece->activeSelf());

    // A priced item above the player's level is not applied (ownership is not read here).
    PlayerPrefs::SetInt("C_Shirts", 3);
    for (const Made& m : made) m.item->reload(false);
    // The refused choice leaves the look as it was: shirt 2 stays on although C_Shirts now says 3.
    EXPECT_TRUE(made[1].piece->activeSelf());
    EXPECT_FALSE(made[2].piece->activeSelf());
    PlayerPrefs::Close();
}

}  // namespace
