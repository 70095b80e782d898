// The settings panel and the touch-control layout editor on the real menu and match layouts,
// through the real preferences store, mixer and renderer switches.
#include <gtest/gtest.h>

#include <cmath>

#include "content/scenes/SceneList.h"
#include "content/ui/ControlLayoutEditor.h"
#include "content/ui/TouchControlsLayout.h"
#include "content/ui/UiBuild.h"
#include "localization/LanguageManager.h"
#include "menu/MyControlLayout.h"
#include "menu/Settings.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/PostProcess.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/RectTransform.h"
#include "profile/SavePlayerData.h"
#include "support/TempDir.h"

namespace {

constexpr double kDt = 1.0 / 60;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        content::RegisterScenes(LaunchOptions{});
    }
    void TearDown() override { PlayerPrefs::Close(); }

    /// The menu (its main camera carries the screen effects) and its settings panel.
    Settings* OpenSettings() {
        engine.LoadSceneNow(content::kMenuScene);
        engine.RunFrame(kDt);
        Camera* cam = Camera::main();
        effects = cam ? cam->GetComponent<PostProcess>() : nullptr;
        EXPECT_NE(effects, nullptr);
        GameObject* panel = GameObject::Find("MenuCanvas")->transform()->Find("SettingMenu")->gameObject();
        panel->SetActive(true);
        engine.RunFrame(kDt);
        return panel->GetComponent<Settings>();
    }

    TempDir dir;
    Engine engine;
    PostProcess* effects = nullptr;
};

TEST(SettingsRulesTest, FrameRateCapAndMixerDecibels) {
    const std::pair<int, int> caps[] = {{0, 30}, {1, 40}, {2, 60}, {3, 1000}, {-1, 1000}, {7, 1000}};
    for (auto [choice, fps] : caps) EXPECT_EQ(Settings::FrameRateFor(choice), fps) << choice;
    EXPECT_NEAR(Settings::MixerDecibels(0.5f), 10.0f * std::log(0.501f), 1e-4f);
    EXPECT_NEAR(Settings::MixerDecibels(0.5f), -6.91f, 0.01f);
    EXPECT_NEAR(Settings::MixerDecibels(0.0f), -69.08f, 0.01f);
    EXPECT_NEAR(Settings::MixerDecibels(1.0f), 0.01f, 0.01f);
}

TEST_F(SettingsTest, HandlersActOnTheEngineAtOnceAndSaveStoresThem) {
    Settings* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->colorGrading.get(), effects);
    // First-start values reach the engine when the panel opens.
    EXPECT_EQ(Graphics::targetFrameRate(), 60);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_TRUE(effects->colorGrading);
    EXPECT_FALSE(effects->bloom);
    EXPECT_FLOAT_EQ(settings->Exposure, 0.5f);
    EXPECT_FLOAT_EQ(effects->exposure, 1.0f);  // the first-start brightness leaves the picture as it is

    const std::pair<float, float> exposures[] = {{0.2f, 0.3f}, {0.3f, 0.3f}, {0.7f, 0.7f}, {1.4f, 1.0f}};
    for (auto [given, kept] : exposures) {
        settings->SetExposure(given);
        EXPECT_FLOAT_EQ(settings->Exposure, kept) << given;
        EXPECT_FLOAT_EQ(effects->exposure, Settings::ExposureMultiplier(kept));
    }

    settings->OnFPS(3);
    EXPECT_EQ(Graphics::targetFrameRate(), 1000);
    settings->OnGraphicsChanged(4);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);  // the match's five levels
    settings->OnGraphicsChanged(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    settings->OnColorGChange(0);
    EXPECT_FALSE(effects->colorGrading);
    settings->ChangeBloom(1);
    EXPECT_TRUE(effects->bloom);
    settings->MUSIC->SetValue(0.5f);  // the slider calls SfxAndMusic(2)
    float db = 0.0f;
    ASSERT_TRUE(AudioMixer::main().GetFloat("MusicVol", db));
    EXPECT_NEAR(db, -6.91f, 0.01f);
    settings->Cam->SetValue(0.9f);
    auto* profile = GameObject::Find("PlayerData")->GetComponent<SavePlayerData>();
    EXPECT_FLOAT_EQ(profile->Cam, 0.9f);
    // Nothing is stored before Save.
    EXPECT_EQ(PlayerPrefs::GetInt("FPS"), 2);
    settings->SaveSettings();
    EXPECT_EQ(PlayerPrefs::GetInt("FPS"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("GQ"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("CG"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Bloom"), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MUSIC"), 0.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Cam"), 0.9f);

    // The language list stores its choice at once; a new panel opening restores it.
    const auto& names = LanguageManager::Languages();
    const int french = static_cast<int>(std::find(names.begin(), names.end(), "French") - names.begin());
    settings->lagList->SetValue(french);
    EXPECT_EQ(PlayerPrefs::GetString("LANG"), "French");
    EXPECT_EQ(LanguageManager::instance->currentLanguage, "French");
    LanguageManager::instance->SelectLanguage("English");
    settings->LoadSettingsValues();
    EXPECT_EQ(LanguageManager::instance->currentLanguage, "French");
    EXPECT_EQ(settings->lagList->value(), french);
}

TEST_F(SettingsTest, LayoutEditorClampsSavesAsUserAndRestoresTheDefault) {
    // A match-like canvas: the live controls and the editor that moves them.
    engine.LoadSceneNow(content::kMenuScene);
    GameObject* hud = content::MakeCanvas(*SceneManager::GetActiveScene(), "HUD");
    GameObject* controls = content::BuildTouchControls(hud->transform());
    controls->SetActive(true);
    MyControlLayout* editor = content::BuildControlLayoutEditor(hud->transform(), controls);
    engine.RunFrame(kDt);  // Start: first run stores the default layout and hides the editor
    EXPECT_EQ(PlayerPrefs::GetInt("DefaultSave"), 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("Default_Fire1"));
    EXPECT_FALSE(editor->gameObject()->activeSelf());
    Transform* handle = editor->transform()->Find("Fire1");
    Transform* fire = controls->transform()->Find("Fire1");
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(fire, nullptr);
    const Vector2 start = MyControlLayout::ScreenPosition(fire);
    Transform* slot = controls->transform()->Find("Weapon0");
    ASSERT_NE(slot, nullptr);
    const Vector2 slotStart = MyControlLayout::ScreenPosition(slot);

    // The player drags the fire button off the left edge and makes it bigger.
    editor->gameObject()->SetActive(true);
    editor->OnSelect(handle);
    MyControlLayout::SetScreenPosition(handle, {5.0f, 20.0f});
    editor->scale->SetValue(1.4f);
    editor->Save();
    EXPECT_FLOAT_EQ(MyControlLayout::ScreenPosition(handle).x, 40.0f);
    EXPECT_FLOAT_EQ(MyControlLayout::ScreenPosition(handle).y, 100.0f);
    EXPECT_FLOAT_EQ(MyControlLayout::ScreenPosition(fire).x, 40.0f);
    EXPECT_FLOAT_EQ(fire->localScale().x, 1.4f);
    const std::string user = PlayerPrefs::GetString("User_Fire1");
    EXPECT_NE(user.find("\"scale\""), std::string::npos);

    // Another save, then back to the default: the first-run place and size.
    MyControlLayout::SetScreenPosition(handle, {600.0f, 300.0f});
    editor->Save();
    editor->loadDefault();
    EXPECT_NEAR(MyControlLayout::ScreenPosition(fire).x, start.x, 0.01f);
    EXPECT_NEAR(MyControlLayout::ScreenPosition(fire).y, start.y, 0.01f);
    // The first-run layout keeps every control where the game placed it (the weapon slots too).
    editor->loadDefault();
    EXPECT_NEAR(MyControlLayout::ScreenPosition(slot).x, slotStart.x, 0.01f);
    EXPECT_NEAR(MyControlLayout::ScreenPosition(slot).y, slotStart.y, 0.01f);
    EXPECT_FLOAT_EQ(fire->localScale().x, 1.0f);

    // A later match applies the player's layout; a damaged entry is skipped with a warning.
    PlayerPrefs::SetString("User_Jump", "{not json");
    LogCapture log;
    engine.LoadSceneNow(content::kMenuScene);
    GameObject* hud2 = content::MakeCanvas(*SceneManager::GetActiveScene(), "HUD");
    GameObject* controls2 = content::BuildTouchControls(hud2->transform());
    controls2->SetActive(true);
    content::BuildControlLayoutEditor(hud2->transform(), controls2);
    engine.RunFrame(kDt);
    EXPECT_TRUE(log.Contains("lOAD dEFAULT"));
    EXPECT_TRUE(log.Contains("User_Jump"));
    EXPECT_NEAR(MyControlLayout::ScreenPosition(controls2->transform()->Find("Fire1")).x, 600.0f, 0.01f);
}

}  // namespace
