// What the main menu hands to the store and the cloud save on the real menu scene, signed in to the
// local games service: level-up diamonds, the welcome aura, the rating reward, re-applying the
// outfit after the settings, saving a new name, merging the offline record and the side entries.
#include <gtest/gtest.h>

#include <fstream>

#include "content/scenes/SceneList.h"
#include "menu/BuyCrate.h"
#include "menu/ItemUiSample.h"
#include "menu/LootCrateManager.h"
#include "menu/MainMenuV8.h"
#include "menu/MesaageBox.h"
#include "menu/MsgBoxData.h"
#include "menu/PlayerSkinSelector.h"
#include "menu/SpinWheelManager.h"
#include "menu/StoreItem.h"
#include "menu/StoreManager.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/LocalGamesService.h"
#include "platform/services/SavedGameFile.h"
#include "platform/ui/Button.h"
#include "profile/PlayCloudDataManager.h"
#include "profile/SaveAndLoadCloud.h"
#include "profile/SavePlayerData.h"
#include "support/TempDir.h"

namespace {

constexpr double kDt = 1.0 / 60;

class MainMenuStoreLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.dataDir = dir.path();
        options.headless = true;
        Application::SetOptionsForTest(options);
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        content::RegisterScenes(options);
    }
    void TearDown() override {
        PlayerPrefs::Close();
        Application::SetOptionsForTest(LaunchOptions{});
    }

    /// A returning player, then the menu, signed in (the store signs in at start).
    MainMenuV8* OpenMenu(int rank, int coin, int rated) {
        PlayerPrefs::SetInt(SavePlayerData::InitString, 1);
        PlayerPrefs::SetInt("Rate", rated);
        PlayerPrefs::SetInt("Rank", rank);
        PlayerPrefs::SetInt("Coin", coin);
        PlayerPrefs::Save();
        engine.LoadSceneNow(content::kMenuScene);
        profile = GameObject::Find("PlayerData")->GetComponent<SavePlayerData>();
        return GameObject::Find("MenuCanvas")->GetComponent<MainMenuV8>();
    }

    /// The record last written to the games service's saved game ("" when none).
    std::string SavedRecord() {
        auto* service = static_cast<LocalGamesService*>(GamesService::Get());
        SavedGameFile saved;
        std::string error;
        if (!service || !SavedGameFile::Read(service->DevicePath(PlayCloudDataManager::SaveName), saved, error))
            return "";
        return std::string(saved.data.begin(), saved.data.end());
    }

    static MsgBoxData* NewestBox() {
        auto boxes = MesaageBox::Instance()->OpenBoxes();
        return boxes.empty() ? nullptr : boxes.back();
    }

    static GameObject* WornPiece(const std::string& piece) {
        auto* selector = Object::FindObjectOfType<PlayerSkinSelector>();
        if (!selector || !selector->C_SKIN) return nullptr;
        Transform* t = selector->C_SKIN->transform()->FindDeep(piece);
        return t ? t->gameObject() : nullptr;
    }

    static void Press(const std::string& path) { GameObject::Find(path)->GetComponent<Button>()->Click(); }

    TempDir dir;
    LaunchOptions options;
    Engine engine;
    SavePlayerData* profile = nullptr;
};

TEST_F(MainMenuStoreLinksTest, LevelUpPaysFiveDiamondsThroughTheStoreAndShowsTheDiamond) {
    MainMenuV8* menu = OpenMenu(0, 100, 1);
    engine.RunFor(2.0, kDt);
    SaveAndLoadCloud* cloud = SaveAndLoadCloud::Instance();
    ASSERT_NE(cloud, nullptr);
    ASSERT_TRUE(PlayCloudDataManager::Instance()->isAuthenticated());
    const int before = cloud->Money;
    engine.RunFor(9.9, kDt);  // check at 6 s, panel 1 s later, payment 5 s after that (12 s)
    EXPECT_EQ(profile->rank, 1);
    EXPECT_EQ(cloud->Money, before);
    engine.RunFor(0.3, kDt);
    EXPECT_EQ(cloud->Money, before + 5);
    MsgBoxData* box = NewestBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title->text(), "Level up!");
    ASSERT_NE(StoreManager::Instance->Diamond, nullptr);
    EXPECT_EQ(box->pic->sprite, StoreManager::Instance->Diamond);
    engine.RunFor(0.5, kDt);  // the labels follow the cloud save
    for (const auto& label : menu->moneyText) EXPECT_EQ(label->text(), std::to_string(before + 5));
    EXPECT_NE(SavedRecord().find("\"Money\":" + std::to_string(before + 5)), std::string::npos) << SavedRecord();
}

TEST_F(MainMenuStoreLinksTest, ClosingThePrivacyNoticeEquipsTheWelcomeAura) {
    engine.LoadSceneNow(content::kMenuScene);  // very first start
    auto* menu = GameObject::Find("MenuCanvas")->GetComponent<MainMenuV8>();
    ASSERT_NE(menu->Aura1, nullptr);
    EXPECT_EQ(menu->Aura1->type, StoreItemType::Aura);
    engine.RunFor(5.2, kDt);
    ASSERT_TRUE(menu->PrivicyP->activeSelf());
    engine.RunFor(3.0, kDt);
    EXPECT_NE(PlayerPrefs::GetInt(menu->Aura1->EquipKey()), menu->Aura1->SaveID);  // not while it is open
    Press("MenuCanvas/PrivacyPanel/Box/PrivacyOk");
    engine.RunFor(2.1, kDt);
    EXPECT_EQ(PlayerPrefs::GetInt(menu->Aura1->EquipKey()), menu->Aura1->SaveID);
    EXPECT_TRUE(menu->Aura1->selectedFrameShown());
}

TEST_F(MainMenuStoreLinksTest, RateRequestWaitsForTheStoreToCloseAndRatingLendsTheRewardAndSaves) {
    MainMenuV8* menu = OpenMenu(0, 0, 0);
    ASSERT_NE(menu->rateUnlockItem, nullptr);
    StoreItem* reward = menu->rateUnlockItem.get();
    EXPECT_TRUE(reward->AD);
    // The store and crate entries of the side column are both usable.
    EXPECT_TRUE(GameObject::Find("MenuCanvas/Main/StoreButton")->GetComponent<Button>()->interactable);
    EXPECT_TRUE(GameObject::Find("MenuCanvas/Main/CratesButton")->GetComponent<Button>()->interactable);
    engine.RunFor(7.0, kDt);
    Press("MenuCanvas/Main/StoreButton");
    ASSERT_TRUE(GameObject::Find("MenuCanvas/StorePanel")->activeSelf());
    engine.RunFor(4.0, kDt);  // past the request's 8 s: held back while the store is open
    EXPECT_FALSE(menu->RateReq->activeSelf());
    Press("MenuCanvas/StorePanel/Items/Back");
    engine.RunFor(1.1, kDt);
    ASSERT_TRUE(menu->RateReq->activeSelf());

    // Rating opens the game's market page through the link opener (headless: logged only).
    menu->marketUrl = "https://market.example/details?id=island.strike";
    LogCapture log;
    Press("MenuCanvas/RatePanel/Box/RateYes");
    EXPECT_TRUE(log.Contains("link opener: would open \"https://market.example/details?id=island.strike\""));
    EXPECT_FALSE(menu->RateReq->activeSelf());
    engine.RunFor(4.8, kDt);
    EXPECT_EQ(PlayerPrefs::GetInt("Rate"), 0);
    engine.RunFor(0.4, kDt);
    EXPECT_EQ(PlayerPrefs::GetInt("Rate"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(reward->OwnKey()), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(reward->EquipKey()), reward->SaveID);  // worn, and kept on re-apply
    int64_t expiry = 0;
    ASSERT_TRUE(StoreItem::ParseDate(PlayerPrefs::GetString(reward->ExpiryKey()), expiry));
    EXPECT_NEAR(static_cast<double>(expiry - StoreItem::Now()), 10.0 * 86400, 60.0);
    MsgBoxData* box = nullptr;
    for (MsgBoxData* b : MesaageBox::Instance()->OpenBoxes())
        if (b->pic && b->pic->sprite == reward->icon) box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->msg->text(), "Thanks for rating the game.\nYour reward is unlocked for 10 days.");
    engine.RunFor(1.0, kDt);  // the cloud save's sign-in wait
    EXPECT_NE(SavedRecord().find("\"Rate\":1"), std::string::npos) << SavedRecord();
}

TEST_F(MainMenuStoreLinksTest, LeavingTheSettingsReappliesTheEquippedOutfit) {
    MainMenuV8* menu = OpenMenu(0, 0, 1);
    engine.RunFor(2.0, kDt);
    Press("MenuCanvas/Main/StoreButton");
    engine.RunFor(0.1, kDt);
    StoreItem* jacket = nullptr;
    StoreItem* worn = nullptr;
    for (StoreItem* item : Object::FindObjectsOfType<StoreItem>(true)) {
        if (item->gameObject()->name() == "JacketBlack" && item->tile()) jacket = item;
        if (item->gameObject()->name() == "TShirtRed" && item->tile()) worn = item;
    }
    ASSERT_NE(jacket, nullptr);
    ASSERT_NE(worn, nullptr);
    worn->SetThis();
    ASSERT_TRUE(WornPiece("TShirtRed")->activeSelf());
    jacket->tile()->GetComponent<ItemUiSample>()->button->Click();  // tried on, not bought
    ASSERT_TRUE(WornPiece("JacketBlack")->activeSelf());
    menu->OnClickSetting();
    menu->SettingMenu->SetActive(false);
    menu->OnClickBack();
    engine.RunFor(0.1, kDt);
    EXPECT_TRUE(WornPiece("JacketBlack")->activeSelf());
    engine.RunFor(1.0, kDt);  // the character is put on again, then its outfit
    EXPECT_FALSE(WornPiece("JacketBlack")->activeSelf());
    EXPECT_TRUE(WornPiece("TShirtRed")->activeSelf());
}

TEST_F(MainMenuStoreLinksTest, SavingANameReachesTheCloudAndTheOfflineRecordIsMerged) {
    MainMenuV8* menu = OpenMenu(2, 0, 1);
    engine.RunFor(2.0, kDt);
    menu->playerName->SetTextWithoutNotify("Marlin");
    menu->SavePlayerName();
    engine.RunFor(1.0, kDt);
    EXPECT_NE(SavedRecord().find("\"Name\":\"Marlin\""), std::string::npos) << SavedRecord();

    // The local record: a higher rank wins, the cloud name always wins, diamonds come as they are.
    std::ofstream(dir.path() + "/" + SaveAndLoadCloud::OfflineFile)
        << R"({"Name":"Pike","rank1":6,"Rate":1,"Money":42,"Hash":0,"VC":3,"GoldCoin":0,"TotalWin":0,"TotalKill":0,"Character":[]})";
    menu->LoadMyData();
    EXPECT_EQ(PlayerPrefs::GetInt("Rank"), 6);
    EXPECT_EQ(PlayerPrefs::GetString("NAME"), "Pike");
    EXPECT_EQ(menu->PlayerNameText->text(), "Pike");
    EXPECT_EQ(SaveAndLoadCloud::Instance()->Money, 42);
}

// The main screen's reward entries open their screens, which give the store's own items.
TEST_F(MainMenuStoreLinksTest, CrateAndWheelScreensOpenFromTheMainScreen) {
    MainMenuV8* menu = OpenMenu(0, 0, 1);
    engine.RunFor(0.5, kDt);
    GameObject* main = GameObject::Find("MenuCanvas/Main");
    Press("MenuCanvas/Main/CratesButton");
    GameObject* panel = GameObject::Find("MenuCanvas/CratePanel");  // found while shown
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(main->activeSelf());
    auto* crates = Object::FindObjectOfType<LootCrateManager>();
    ASSERT_NE(crates, nullptr);
    ASSERT_EQ(crates->freeItems.size(), 3u);
    for (const FreeItems& kind : crates->freeItems) {
        ASSERT_FALSE(kind.items.empty());
        // Every item a crate gives is one of the store's, on the menu character.
        for (const Ref<StoreItem>& item : kind.items) EXPECT_TRUE(item && item->transform()->IsChildOf(menu->player->transform()));
    }
    EXPECT_FALSE(crates->ExtraItems.items.empty());
    auto* shop = Object::FindObjectOfType<BuyCrate>();
    ASSERT_EQ(shop->tiles().size(), 3u);
    EXPECT_EQ(shop->tiles()[0]->priceText->text(), "WatchVideo");
    EXPECT_EQ(shop->tiles()[1]->priceText->text(), "40");
    EXPECT_TRUE(GameObject::Find("MenuCanvas/CratePanel/CrateMain/Owned/NoCrates")->activeSelf());
    Press("MenuCanvas/CratePanel/CrateBack");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(main->activeSelf());

    Press("MenuCanvas/Main/WheelButton");
    engine.RunFor(0.2, kDt);
    ASSERT_NE(GameObject::Find("MenuCanvas/WheelPanel"), nullptr);
    EXPECT_FALSE(main->activeSelf());
    auto* wheel = Object::FindObjectOfType<SpinWheelManager>();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->items.size(), 8u);
    // Locked until an advert is watched, with the day's six chances.
    GameObject* chances = GameObject::Find("MenuCanvas/WheelPanel/WheelSide/WheelLock/Chances");
    ASSERT_NE(chances, nullptr);
    EXPECT_EQ(chances->GetComponent<Text>()->text(), "6");
    // Escape leaves the wheel as its back button does.
    ScriptedInput keys;
    keys.TapKey(KeyCode::Escape);
    engine.RunFor(0.1, kDt);
    EXPECT_TRUE(main->activeSelf());
}

}  // namespace
