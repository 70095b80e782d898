// The main menu on the real menu scene: rank promotion, the mode-to-scene table, the first-start
// privacy notice and its message, and Escape.
#include <gtest/gtest.h>

#include "content/scenes/SceneList.h"
#include "menu/MainMenuV8.h"
#include "platform/app/Application.h"
#include "menu/MesaageBox.h"
#include "menu/MsgBoxData.h"
#include "platform/core/Core.h"
#include "platform/input/Controls.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "profile/SavePlayerData.h"
#include "support/TempDir.h"

namespace {

class MainMenuTest : public ::testing::Test {
protected:
    static constexpr double kDt = 1.0 / 60;

    void SetUp() override {
        // The menu's cloud save writes through the games service into the data folder: keep it here.
        LaunchOptions options;
        options.dataDir = dir.path();
        Application::SetOptionsForTest(options);
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        content::RegisterScenes(options);
        Controls::Install();
    }
    void TearDown() override {
        PlayerPrefs::Close();
        Application::SetOptionsForTest(LaunchOptions{});
    }

    /// A returning player who has rated (no rate prompt), then the menu.
    MainMenuV8* OpenMenu(int rank, int coin) {
        PlayerPrefs::SetInt("InitValuesA", 1);
        PlayerPrefs::SetInt("Rate", 1);
        PlayerPrefs::SetInt("Rank", rank);
        PlayerPrefs::SetInt("Coin", coin);
        PlayerPrefs::Save();
        engine.LoadSceneNow(content::kMenuScene);
        auto* menu = GameObject::Find("MenuCanvas")->GetComponent<MainMenuV8>();
        profile = GameObject::Find("PlayerData")->GetComponent<SavePlayerData>();
        return menu;
    }

    TempDir dir;
    Engine engine;
    SavePlayerData* profile = nullptr;
};

TEST(MainMenuRulesTest, ThresholdsAndTheModeToSceneTable) {
    const std::pair<int, int> thresholds[] = {{-3, 100}, {0, 100}, {1, 150}, {2, 200}, {7, 700},
                                              {8, 800},  {9, 800}, {10, 1000}, {57, 1000}, {100, 1000}};
    for (auto [rank, need] : thresholds) EXPECT_EQ(SavePlayerData::LevelUpFor(rank), need) << rank;
    const std::pair<int, int> modes[] = {{0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 7}, {6, 2}, {-1, 2}, {99, 2}};
    for (auto [mode, scene] : modes) EXPECT_EQ(MainMenuV8::SceneForMode(mode), scene) << mode;
}

// Every button of the main screen lies on the screen and clear of every other, whatever its shape.
TEST_F(MainMenuTest, MainScreenButtonsStayOnScreenAndApartOnEveryShape) {
    MainMenuV8* menu = OpenMenu(2, 0);
    ASSERT_NE(menu->Main, nullptr);
    engine.RunFrames(2, kDt);
    for (auto [w, h] : {std::pair{1280, 720}, {1024, 768}, {800, 600}, {1920, 1080}, {2560, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen::SetSize(w, h);
        engine.RunFrame(kDt);
        std::vector<std::pair<std::string, Rect>> buttons;
        for (Button* b : menu->Main->GetComponentsInChildren<Button>())
            buttons.emplace_back(b->gameObject()->name(), b->GetComponent<RectTransform>()->screenRect());
        EXPECT_GE(buttons.size(), 12u);
        for (size_t a = 0; a < buttons.size(); ++a) {
            const Rect& r = buttons[a].second;
            EXPECT_TRUE(r.xMin() >= -0.5f && r.yMin() >= -0.5f && r.xMax() <= w + 0.5f && r.yMax() <= h + 0.5f)
                << buttons[a].first << " leaves the screen";
            for (size_t b = a + 1; b < buttons.size(); ++b)
                EXPECT_FALSE(r.Overlaps(buttons[b].second))
                    << buttons[a].first << " " << r.x << "," << r.y << " " << r.width << "x" << r.height << " overlaps "
                    << buttons[b].first << " " << buttons[b].second.x << "," << buttons[b].second.y;
        }
    }
    Screen::SetSize(1280, 720);
}

TEST_F(MainMenuTest, PromotionAtExactlyTheThresholdOnceEveryCheck) {
    MainMenuV8* menu = OpenMenu(9, 799);
    engine.RunFor(6.5, kDt);  // first check at 6 s
    EXPECT_EQ(profile->rank, 9);
    EXPECT_EQ(profile->coin, 799);
    profile->coin = 800;  // rank 9 needs 800, as rank 8 does
    engine.RunFor(2.0, kDt);
    EXPECT_EQ(profile->rank, 10);
    EXPECT_EQ(profile->coin, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Rank"), 10);
    EXPECT_EQ(menu->levelUp, 1000);
    // Far above the next threshold: still one level per check, the surplus dropped.
    profile->coin = 5000;
    engine.RunFor(2.0, kDt);
    EXPECT_EQ(profile->rank, 11);
    EXPECT_EQ(profile->coin, 0);
    // The level-up panel and then its picture message.
    engine.RunFor(1.2, kDt);
    EXPECT_TRUE(menu->levelUPGUI->activeSelf());
    EXPECT_EQ(menu->LevelText->text(), "12");
    engine.RunFor(5.0, kDt);
    auto boxes = MesaageBox::Instance()->OpenBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back()->title->text(), "Level up!");
}

TEST_F(MainMenuTest, RankStaysAtOneHundredWhileTheProgressResets) {
    MainMenuV8* menu = OpenMenu(100, 1000);
    engine.RunFor(6.5, kDt);
    EXPECT_EQ(profile->rank, 100);
    EXPECT_EQ(profile->coin, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 0);
    engine.RunFor(6.0, kDt);
    EXPECT_TRUE(menu->levelUPGUI->activeSelf());  // the routine runs all the same
    EXPECT_EQ(menu->LevelText->text(), "101");
    // Beyond the badge list the last badge is shown.
    EXPECT_EQ(menu->RankIcon->sprite, menu->LevelSprite.back());
}

TEST_F(MainMenuTest, FirstStartShowsThePrivacyNoticeThenItsMessageOnlyAfterItCloses) {
    engine.LoadSceneNow(content::kMenuScene);
    auto* menu = GameObject::Find("MenuCanvas")->GetComponent<MainMenuV8>();
    EXPECT_EQ(PlayerPrefs::GetInt("InitValuesA"), 1);
    engine.RunFor(4.9, kDt);
    EXPECT_FALSE(menu->PrivicyP->activeSelf());
    engine.RunFor(0.2, kDt);
    ASSERT_TRUE(menu->PrivicyP->activeSelf());
    engine.RunFor(10.0, kDt);  // open for a long while: no message yet
    EXPECT_TRUE(MesaageBox::Instance()->OpenBoxes().empty());
    GameObject::Find("MenuCanvas/PrivacyPanel/Box/PrivacyOk")->GetComponent<Button>()->Click();
    EXPECT_FALSE(menu->PrivicyP->activeSelf());
    engine.RunFor(2.1, kDt);
    auto boxes = MesaageBox::Instance()->OpenBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->msg->text(), "Welcome! You received a free aura.\nGood luck on the island.");
    EXPECT_FALSE(boxes[0]->CloseIcon->activeSelf());
    // Escape closes the message, then nothing more is open; a side panel goes back to the main one.
    ScriptedInput keys;
    keys.TapKey(KeyCode::Escape);
    engine.RunFrame(kDt);
    engine.RunFrame(kDt);
    EXPECT_TRUE(MesaageBox::Instance()->OpenBoxes().empty());
    menu->SetEnableObject(2);
    EXPECT_FALSE(menu->Main->activeSelf());
    keys.TapKey(KeyCode::Escape);
    engine.RunFrame(kDt);
    EXPECT_TRUE(menu->Main->activeSelf());
}

TEST_F(MainMenuTest, ModeAndDifficultyAreStoredAndStartLoadsTheModesScene) {
    MainMenuV8* menu = OpenMenu(0, 0);
    GameObject::Find("MenuCanvas/Main/Modes/Tab1")->GetComponent<Button>()->Click();
    EXPECT_EQ(PlayerPrefs::GetInt("GameMode"), 1);
    GameObject::Find("MenuCanvas/Main/Difficulty/Tab2")->GetComponent<Button>()->Click();
    EXPECT_EQ(profile->DifficultyLevel, 2);
    EXPECT_EQ(PlayerPrefs::GetInt("HardMode"), 2);
    GameObject::Find("MenuCanvas/Main/PlayButton")->GetComponent<Button>()->Click();
    engine.RunFor(2.9, kDt);
    EXPECT_FALSE(menu->LoadingScreen->activeSelf());
    EXPECT_EQ(menu->loading(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), content::kMenuScene);
    engine.RunFor(0.5, kDt);  // 3 s after the press the mode's scene loads
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), content::kArenaScene);
}

}  // namespace
