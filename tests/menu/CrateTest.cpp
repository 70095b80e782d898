// Loot crates: the random draw, the inventory's counts and tiles, opening a crate into the reward
// panel, and the shop's advert and second-currency purchases over the real services.
#include <gtest/gtest.h>

#include <set>

#include "ads/adManager.h"
#include "content/ui/MessageBoxLayout.h"
#include "localization/LanguageManager.h"
#include "menu/BuyCrate.h"
#include "menu/GiveReward.h"
#include "menu/ItemUiSample.h"
#include "menu/LootCrateManager.h"
#include "menu/MesaageBox.h"
#include "menu/MsgBoxData.h"
#include "menu/StoreItem.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/LocalAdMediationService.h"
#include "platform/services/LocalGamesService.h"
#include "profile/SaveAndLoadCloud.h"
#include "menu/MenuServicesFixture.h"
#include "support/TempDir.h"

namespace {

// A tile prefab put together in code with the icon, price, frame and button that the inventory and
// the shop use. The button sits on the root itself, so the whole tile is the click target.
PrefabRef Tile() {
    return Prefab::Make("CrateTile", [](GameObject& root) {
        auto* ui = root.AddComponent<ItemUiSample>();
        ui->icomn = GameObject::Create("Icon", root.transform())->AddComponent<Image>();
        ui->priceText = GameObject::Create("Price", root.transform())->AddComponent<Text>();
        ui->priceIcon = GameObject::Create("PriceIcon", root.transform())->AddComponent<Image>();
        ui->SFrame = GameObject::Create("Frame", root.transform());
        ui->button = root.AddComponent<Button>();
    });
}

// Sets up the services, then offers builders for items, crates and a wired inventory. The advert
// service is installed before the ad manager is made.
class CrateTest : public MenuServicesFixture {
protected:
    void SetUp() override {
        MenuServicesFixture::SetUp();
        adService = InstallAds();
        games = InstallGames();
        ad = MakeAdManager();
        // A fixed seed makes the draws the same on each run, so the statistical bounds in the draw
        // test cannot pass one time and fail the next.
        Random::InitState(11);
    }

    StoreItem* Item(const std::string& name) {
        auto* item = GameObject::Create(name)->AddComponent<StoreItem>();
        item->GName = name;
        item->type = StoreItemType::Cap;
        item->AD = true;
        item->forMenu = false;
        return item;
    }
    FreeItems Crate(int items, int unlockCount, PurchaceType how = PurchaceType::AD, int price = 0) {
        FreeItems c;
        // The counter runs on across crates, so no two items of a test share a name and owning one
        // cannot be mistaken for owning another.
        for (int i = 0; i < items; ++i) c.items.push_back(Item("C" + std::to_string(next_++)));
        c.unlockCount = unlockCount;
        // The opening test reads this value back as the Days of the reward panel.
        c.unlockDay = 4;
        c.purchaceType = how;
        c.PriceValue = price;
        return c;
    }
    LootCrateManager* Inventory(std::vector<FreeItems> kinds) {
        GameObject* go = GameObject::Create("Crates");
        // The object stays inactive until its fields are set, so the component does not start on a
        // half-filled inventory. Crate counts in the prefs have to be written before this helper
        // is called.
        go->SetActive(false);
        auto* m = go->AddComponent<LootCrateManager>();
        m->freeItems = std::move(kinds);
        m->crateUISample = Tile();
        m->ViewPanel = GameObject::Create("View", go->transform())->transform();
        m->MainScene = GameObject::Create("Main");
        m->CrateScene = GameObject::Create("CrateScene");
        m->CrateScene->SetActive(false);
        m->UseButton = GameObject::Create("Open");
        m->blankText = GameObject::Create("Blank");
        go->SetActive(true);
        return m;
    }

    LocalAdMediationService* adService = nullptr;
    LocalGamesService* games = nullptr;
    adManager* ad = nullptr;
    int next_ = 0;
};

TEST_F(CrateTest, DrawsAreCappedAtTheCrateAndNeverRepeat) {
    // Two items are due from a crate that holds three, so a draw gives two or three. Five extras
    // join the pool but do not raise that cap.
    LootCrateManager* m = Inventory({Crate(3, 2)});
    m->ExtraItems = Crate(5, 0);
    std::set<StoreItem*> extras;
    for (auto& r : m->ExtraItems.items) extras.insert(r.get());
    int twos = 0, withExtra = 0;
    constexpr int kDraws = 500;
    for (int i = 0; i < kDraws; ++i) {
        auto drawn = m->Draw(0);
        ASSERT_TRUE(drawn.size() == 2 || drawn.size() == 3) << drawn.size();
        twos += drawn.size() == 2;
        // Compares items by pointer: a repeated item would make the set smaller than the draw.
        std::set<StoreItem*> unique;
        for (auto& r : drawn) unique.insert(r.get());
        EXPECT_EQ(unique.size(), drawn.size());
        for (StoreItem* s : unique)
            if (extras.count(s)) {
                // Counts draws and not items, hence the break after the first extra found.
                ++withExtra;
                break;
            }
    }
    // 500 draws should give about 100 pairs; the tolerance of 41 accepts 59 to 141.
    EXPECT_NEAR(twos, kDraws / 5, kDraws / 12);  // r = 0 one time in five
    EXPECT_GT(withExtra, kDraws / 2);             // the extra items are in every crate's pool
}

TEST_F(CrateTest, OpeningACrateGrantsItsDrawAndUpdatesTheCount) {
    // Written before the inventory exists, so that it starts with one crate of kind 2 and the
    // counts read 0, 0, 1.
    PlayerPrefs::SetInt("CrateData2", 1);
    GameObject* panel = GameObject::Create("RewardPanel");
    // The inventory is never handed this object; it has to reach the reward panel by itself when
    // the crate is opened.
    auto* give = GameObject::Create("GiveReward")->AddComponent<GiveReward>();
    give->obj = panel;
    give->View = GameObject::Create("RewardView", panel->transform());
    give->unlockButton = GameObject::Create("Collect", panel->transform());
    panel->SetActive(false);
    // Kind 2 holds three items and unlocks three, so its draw is the whole crate and the size
    // checked below does not depend on chance.
    LootCrateManager* m = Inventory({Crate(2, 1), Crate(2, 1), Crate(3, 3)});
    Run(0.1);
    ASSERT_EQ(m->loot1, (std::vector<int>{0, 0, 1}));
    // Tiles share the index of their kind, and one whose count is zero is hidden.
    EXPECT_FALSE(m->UICrate[0]->gameObject()->activeSelf());
    ASSERT_TRUE(m->UICrate[2]->gameObject()->activeSelf());
    EXPECT_EQ(m->UICrate[2]->priceText->text(), "1");
    EXPECT_FALSE(m->blankText->activeSelf());

    m->UICrate[2]->button->Click();  // the tile selects its kind
    EXPECT_EQ(m->Selected, 2);
    EXPECT_TRUE(m->UICrate[2]->SFrame->activeSelf());
    EXPECT_TRUE(m->UseButton->activeSelf());
    m->Use();
    EXPECT_FALSE(m->UseButton->activeSelf());
    Run(1.0);
    EXPECT_TRUE(m->CrateScene->activeSelf());
    EXPECT_FALSE(m->MainScene->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("CrateData2"), 1);  // not spent until the scene is over
    Run(7.0);
    EXPECT_FALSE(m->CrateScene->activeSelf());
    EXPECT_TRUE(m->MainScene->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("CrateData2"), 0);
    EXPECT_FALSE(m->UICrate[2]->gameObject()->activeSelf());
    EXPECT_TRUE(m->blankText->activeSelf());
    ASSERT_EQ(m->lastDraw().size(), 3u);
    EXPECT_EQ(give->Days, 4);
    EXPECT_TRUE(panel->activeSelf());
    // Each drawn item must be marked as owned in the prefs, not merely shown on the panel.
    for (const Ref<StoreItem>& item : m->lastDraw()) EXPECT_EQ(PlayerPrefs::GetInt(item->OwnKey()), 1);
    EXPECT_EQ(m->Selected, 2);  // the selection stays, the open button does not
    EXPECT_FALSE(m->UseButton->activeSelf());

    // Opening again with none left clears the selection and grants nothing.
    m->Use();
    Run(1.0);
    EXPECT_EQ(m->Selected, -1);
    EXPECT_FALSE(m->CrateScene->activeSelf());
    // Saves the new count and refreshes the tiles within the call; no frame runs before the
    // checks.
    m->addCrate(0);
    EXPECT_EQ(PlayerPrefs::GetInt("CrateData0"), 1);
    EXPECT_TRUE(m->UICrate[0]->gameObject()->activeSelf());
    EXPECT_FALSE(m->blankText->activeSelf());
}

TEST_F(CrateTest, ShopSellsAdvertCratesForAWatchedVideo) {
    LootCrateManager* m = Inventory({Crate(2, 1, PurchaceType::AD), Crate(2, 1, PurchaceType::ValorCoin, 30)});
    auto* shop = GameObject::Create("Shop")->AddComponent<BuyCrate>();
    shop->crateData = m;
    shop->itemSample = Tile();
    shop->viewArea = GameObject::Create("ShopView")->transform();
    shop->myAd = ad;
    shop->BuyButton = GameObject::Create("Confirm");
    int ok = 0, failed = 0;
    shop->onSuccess.AddListener([&] { ++ok; });
    shop->onFailer.AddListener([&] { ++failed; });
    games->Authenticate([](bool) {});
    Run(1.0);
    // One tile for each kind in the same order, so tiles()[0] sells the advert crate and
    // tiles()[1] the one for 30.
    ASSERT_EQ(shop->tiles().size(), 2u);
    EXPECT_EQ(shop->tiles()[0]->priceText->text(), "WatchVideo");
    EXPECT_EQ(shop->tiles()[0]->priceText->fontSize, 20);
    EXPECT_FALSE(shop->tiles()[0]->priceIcon->gameObject()->activeSelf());
    EXPECT_EQ(shop->tiles()[1]->priceText->text(), "30");
    EXPECT_FALSE(shop->BuyButton->activeSelf());

    // A click only opens the offer. The video starts with StartAd, and the crate is credited once
    // it has been watched.
    shop->tiles()[0]->button->Click();
    EXPECT_TRUE(ad->adStep1->activeSelf());
    ad->StartAd();
    Run(7.0);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CrateData0"), 1);
    auto boxes = MesaageBox::Instance()->OpenBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back()->title->text(), LanguageManager::instance->GetText("MSG_7_TITLE"));

    // Given up early: nothing.
    adService->settings().closeEarly = true;
    shop->Select(0);
    Run(1.0);
    ad->StartAd();
    Run(7.0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CrateData0"), 1);

    // A new choice while the offer is open abandons it.
    adService->settings().closeEarly = false;
    shop->Select(0);
    Run(0.5);
    shop->Select(1);
    EXPECT_FALSE(ad->adPanel->activeSelf());
    // Sets the flags of a fully watched advert by hand after the offer was dropped. The abandoned
    // purchase must not pick them up and credit a crate.
    ad->CompleteAd = true;
    ad->Closed = true;
    Run(2.0);
    EXPECT_EQ(PlayerPrefs::GetInt("CrateData0"), 1);
    shop->Close();
    // Close also ends the purchase of kind 1, which was still pending.
    EXPECT_FALSE(shop->purchasing());
}

TEST_F(CrateTest, ShopSellsCurrencyCratesOnlyToSignedInPlayersWhoCanPay) {
    LootCrateManager* m = Inventory({Crate(2, 1, PurchaceType::ValorCoin, 30)});
    auto* cloud = GameObject::Create("Cloud")->AddComponent<SaveAndLoadCloud>();
    // Ten short of the price of 30, so the first confirmed purchase has to be refused.
    cloud->VC = 20;
    auto* shop = GameObject::Create("Shop")->AddComponent<BuyCrate>();
    shop->crateData = m;
    shop->myAd = ad;
    shop->BuyButton = GameObject::Create("Confirm");
    int ok = 0, failed = 0, buy = 0;
    shop->onSuccess.AddListener([&] { ++ok; });
    shop->onFailer.AddListener([&] { ++failed; });
    shop->onBuy.AddListener([&] { ++buy; });
    Run(0.2);
    const auto& lang = *LanguageManager::instance;
    // Reads the newest message, so at least one box must be open when it is called.
    auto newest = [] { return MesaageBox::Instance()->OpenBoxes().back()->msg->text(); };

    // Fails at the sign-in check, before the confirm button is ever shown.
    shop->Select(0);  // signed out
    Run(0.1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(newest(), lang.GetText("MSG_LOGIN_TXT"));
    EXPECT_FALSE(shop->BuyButton->activeSelf());

    games->Authenticate([](bool) {});
    Run(1.5);
    shop->Select(0);
    Run(0.1);
    ASSERT_TRUE(shop->BuyButton->activeSelf());  // waits for the confirmation
    EXPECT_EQ(buy, 0);
    // Hiding the button is what the shop takes as the confirmation. Only then does onBuy fire and
    // the balance get checked, so a refusal for lack of coins comes after onBuy and takes nothing
    // off.
    shop->BuyButton->SetActive(false);
    Run(0.1);
    EXPECT_EQ(buy, 1);
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(newest(), lang.GetText("MSG_8_TXT"));
    EXPECT_EQ(cloud->VC, 20);

    cloud->VC = 45;
    Run(1.5);
    shop->Select(0);
    Run(0.1);
    shop->BuyButton->SetActive(false);
    Run(0.1);
    EXPECT_EQ(ok, 1);
    // 45 - 30 = 15: the price is taken once, together with the crate being added.
    EXPECT_EQ(cloud->VC, 15);
    EXPECT_EQ(PlayerPrefs::GetInt("CrateData0"), 1);
}

}  // namespace
