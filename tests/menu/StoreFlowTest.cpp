// The player's road through the real menu and match scenes, headless: buy an outfit with gold,
// equip it, see it on the menu character, wear it in a match, and have the match's kills reach
// the saved game and the leaderboard of the local games service.
#include <gtest/gtest.h>

#include "content/scenes/SceneList.h"
#include "menu/ItemUiSample.h"
#include "menu/MainMenuV8.h"
#include "menu/PlayerSkinSelector.h"
#include "menu/PurchaseItemPop.h"
#include "menu/StoreItem.h"
#include "match/DeathEffect.h"
#include "match/GameController.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/LocalGamesService.h"
#include "platform/services/SavedGameFile.h"
#include "platform/ui/Button.h"
#include "profile/PlayCloudDataManager.h"
#include "profile/SavePlayerData.h"
#include "support/TempDir.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

GameObject* WornPiece(const std::string& piece) {
    // One character per scene: the menu character, or the match player (named after the profile).
    auto* selector = Object::FindObjectOfType<PlayerSkinSelector>();
    if (!selector || !selector->C_SKIN) return nullptr;
    Transform* t = selector->C_SKIN->transform()->FindDeep(piece);
    return t ? t->gameObject() : nullptr;
}

StoreItem* MenuItem(const std::string& name) {
    for (StoreItem* item : Object::FindObjectsOfType<StoreItem>(true))
        if (item->gameObject()->name() == name && item->tile()) return item;
    return nullptr;
}

TEST(StoreFlowTest, BuyEquipPreviewWearAndReport) {
    TempDir dir;
    LaunchOptions options;
    options.dataDir = dir.path();
    options.headless = true;
    Application::SetOptionsForTest(options);
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt(SavePlayerData::InitString, 1);
    PlayerPrefs::SetInt("GoldCoin", 500);
    {
        Engine engine;
        content::RegisterScenes(options);
        engine.LoadSceneNow(1);
        engine.RunFor(2.0, kFrame);  // the store signs in and loads the (empty) saved game
        ASSERT_NE(GamesService::Get(), nullptr);
        ASSERT_TRUE(GamesService::Get()->IsAuthenticated());

        GameObject::Find("StoreButton")->GetComponent<Button>()->Click();  // open the store
        engine.RunFor(0.1, kFrame);
        StoreItem* jacket = MenuItem("JacketBlack");
        ASSERT_NE(jacket, nullptr);
        jacket->tile()->GetComponent<ItemUiSample>()->button->Click();  // preview
        ASSERT_NE(WornPiece("JacketBlack"), nullptr);
        EXPECT_TRUE(WornPiece("JacketBlack")->activeSelf());
        auto* menu = Object::FindObjectOfType<MainMenuV8>();
        menu->UnlockButton->Click();                                // "BUY"
        PurchaseItemPop::Instance()->goldCoin_Button->Click();     // pay with gold
        engine.RunFor(2.0, kFrame);
        EXPECT_EQ(PlayerPrefs::GetInt("GoldCoin"), 500 - jacket->Price * 10);
        EXPECT_EQ(PlayerPrefs::GetInt(jacket->OwnKey()), 1);
        EXPECT_EQ(PlayerPrefs::GetInt(jacket->EquipKey()), jacket->SaveID);
        EXPECT_TRUE(jacket->selectedFrameShown());

        // A match: the player wears the bought jacket.
        engine.LoadSceneNow(content::kArenaScene);
        engine.RunFor(1.5, kFrame);
        ASSERT_NE(WornPiece("JacketBlack"), nullptr);
        EXPECT_TRUE(WornPiece("JacketBlack")->activeSelf());
        EXPECT_FALSE(WornPiece("TShirtWhite")->activeSelf());

        // A battle royale on the small test island: the player dies after two kills.
        engine.LoadSceneNow(9);
        engine.RunFor(1.0, kFrame);
        auto* gc = Object::FindObjectOfType<GameController>();
        ASSERT_NE(gc, nullptr);
        gc->KILL = 2;
        gc->playerDie();
        engine.RunFor(8.0, kFrame);
        EXPECT_EQ(PlayerPrefs::GetInt("TotalKill"), 2);

        // Back in the menu the pending kills are merged, reported and saved.
        engine.LoadSceneNow(1);
        engine.RunFor(3.0, kFrame);
        EXPECT_EQ(PlayerPrefs::GetInt("TotalKill"), 0);
        auto* service = static_cast<LocalGamesService*>(GamesService::Get());
        auto kills = service->Leaderboard(service->settings().killsLeaderboard);
        ASSERT_EQ(kills.size(), 1u);
        EXPECT_EQ(kills[0].score, 2);
        SavedGameFile saved;
        std::string error;
        ASSERT_TRUE(SavedGameFile::Read(service->DevicePath(PlayCloudDataManager::SaveName), saved, error)) << error;
        const std::string record(saved.data.begin(), saved.data.end());
        EXPECT_NE(record.find("\"TotalKill\":2"), std::string::npos) << record;
        EXPECT_NE(record.find("\"GoldCoin\":" + std::to_string(PlayerPrefs::GetInt("GoldCoin"))), std::string::npos) << record;
    }
    PlayerPrefs::Close();
    Application::SetOptionsForTest(LaunchOptions{});
}

// Choosing a death effect in the store plays it on the menu character.
TEST(StoreFlowTest, ChoosingADeathEffectPreviewsItOnTheCharacter) {
    TempDir dir;
    LaunchOptions options;
    options.dataDir = dir.path();
    options.headless = true;
    Application::SetOptionsForTest(options);
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt(SavePlayerData::InitString, 1);
    {
        Engine engine;
        content::RegisterScenes(options);
        engine.LoadSceneNow(1);
        engine.RunFor(2.5, kFrame);  // the preview gathers the character's renderers 2 s in
        GameObject::Find("StoreButton")->GetComponent<Button>()->Click();
        engine.RunFor(0.1, kFrame);
        StoreItem* effectItem = nullptr;
        for (StoreItem* item : Object::FindObjectsOfType<StoreItem>(true))
            if (item->type == StoreItemType::DeathEffect && item->SaveID == 2 && item->tile()) effectItem = item;
        ASSERT_NE(effectItem, nullptr);
        effectItem->Clicked();  // the tile, on the effects page
        engine.RunFor(1.0, kFrame);
        auto* effect = Object::FindObjectOfType<DeathEffect>();
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->ForMenu);
        EXPECT_EQ(effect->value, 2);
        EXPECT_GT(effect->m_DissolveAmount, 0.2f);
        EXPECT_FALSE(effect->objR.empty());
    }
    PlayerPrefs::Close();
}

}  // namespace
