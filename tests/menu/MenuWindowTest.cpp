// The menu in a real window, as a player goes through it: the language list (Arabic, Hindi, back
// to English), the settings with the layout editor, and Escape out of each screen. Pictures are
// taken at each stop; MENU_SHOTS=<folder> keeps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/scenes/MenuScene.h"
#include "content/scenes/SceneList.h"
#include "localization/LanguageManager.h"
#include "menu/MyControlLayout.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/input/Controls.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Graphics.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/Picture.h"
#include "support/TempDir.h"
#include "support/WindowGame.h"

namespace {

constexpr int kSettleFrames = 20;

using windowgame::Picture;

/// Dark caption pixels of `p` in a screen rectangle (origin lower left), row by row: the shape of the text.
std::vector<int> InkRows(const Picture& p, const Rect& r) {
    std::vector<int> rows;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
        int n = 0;
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            n += p.Brightness(x, y) < 130.0f / 255.0f;  // the caption is near black on orange
        rows.push_back(n);
    }
    return rows;
}

struct TourLog {
    std::string folder;
    std::vector<std::string> shots;
    Rect startButton;
    std::vector<std::string> captions;  // START in each language
    bool hindiFont = false;
    bool settingsOpen = false, editorOpen = false, editorClosedByEscape = false, settingsClosedByEscape = false;
    bool languagePanelClosedByEscape = false;
    bool finished = false;
};
TourLog gTour;

/// Walks the menu: each step runs once the previous one has had its frames.
class Tour : public Behaviour {
public:
    void Start() override { Build(); }
    void Update() override {
        if (++frames < kSettleFrames || next >= steps.size()) return;
        frames = 0;
        steps[next++]();
    }

private:
    static Vector2 Centre(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        return go ? go->GetComponent<RectTransform>()->screenRect().center() : Vector2(-100, -100);
    }
    static std::string Caption(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        Text* t = go ? go->GetComponentInChildren<Text>() : nullptr;
        return t ? t->text() : "";
    }
    void Shot(const std::string& name) {
        const std::string path = gTour.folder + "/" + std::to_string(gTour.shots.size() + 1) + "_" + name + ".png";
        Screenshot::Capture(path);
        gTour.shots.push_back(path);
    }
    void Language(const std::string& name) {
        steps.push_back([] { EventSystem::Tap(Centre("MenuCanvas/Main/LanguageButton")); });
        steps.push_back([name] { EventSystem::Tap(Centre("MenuCanvas/LanguagePanel/Box/Lang" + name)); });
        steps.push_back([] { EventSystem::Tap(Centre("MenuCanvas/LanguagePanel/Box/LanguageBack")); });
        steps.push_back([this, name] {
            gTour.captions.push_back(Caption("MenuCanvas/Main/PlayButton"));
            if (name == "Hindi") {
                Text* t = GameObject::Find("MenuCanvas/Main/PlayButton")->GetComponentInChildren<Text>();
                gTour.hindiFont = t->font && t->font == LanguageManager::instance->HindiFont;
            }
            Shot("menu_" + name);
        });
    }
    void Build() {
        steps.push_back([] {
            gTour.startButton = GameObject::Find("MenuCanvas/Main/PlayButton")->GetComponent<RectTransform>()->screenRect();
        });
        steps.push_back([this] {
            gTour.captions.push_back(Caption("MenuCanvas/Main/PlayButton"));
            Shot("menu_English");
        });
        Language("Arabic");
        Language("Hindi");
        Language("English");
        // The language list closes with Escape too.
        steps.push_back([] { EventSystem::Tap(Centre("MenuCanvas/Main/LanguageButton")); });
        steps.push_back([] { keys.TapKey(KeyCode::Escape); });
        steps.push_back([] {
            gTour.languagePanelClosedByEscape =
                !GameObject::Find("MenuCanvas/LanguagePanel") && GameObject::Find("MenuCanvas/Main");
        });
        // Settings, its controls page and the layout editor; then Escape out of both.
        steps.push_back([] { EventSystem::Tap(Centre("MenuCanvas/Main/SettingsButton")); });
        steps.push_back([this] {
            gTour.settingsOpen = GameObject::Find("MenuCanvas/SettingMenu") != nullptr;
            Shot("settings");
            EventSystem::Tap(Centre("MenuCanvas/SettingMenu/Pages/Tab3"));
        });
        steps.push_back([] { EventSystem::Tap(Centre("MenuCanvas/SettingMenu/Controls/EditLayout")); });
        steps.push_back([this] {
            gTour.editorOpen = GameObject::Find("MenuCanvas/SettingMenu/ControlLayoutEditor") != nullptr;
            Shot("layout_editor");
            keys.TapKey(KeyCode::Escape);
        });
        steps.push_back([] {
            gTour.editorClosedByEscape = !GameObject::Find("MenuCanvas/SettingMenu/ControlLayoutEditor") &&
                                         GameObject::Find("MenuCanvas/SettingMenu");
            keys.TapKey(KeyCode::Escape);
        });
        steps.push_back([] {
            gTour.settingsClosedByEscape = !GameObject::Find("MenuCanvas/SettingMenu");
            gTour.finished = true;
            Engine::Current().Quit();
        });
    }

    static inline ScriptedInput keys;
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    int frames = 0;
};

}  // namespace

TEST(MenuWindowTest, EveryLanguageShowsItsOwnTextAndEveryScreenOpensAndCloses) {
    TempDir dir;
    const char* keep = std::getenv("MENU_SHOTS");
    gTour = TourLog{};
    gTour.folder = keep ? keep : dir.path();
    std::filesystem::create_directories(gTour.folder);
    std::vector<std::string> args = {"game", "--data-dir", dir.path(), "--scene", "1"};
    const int code =
        windowgame::PlayMenu(args, [](Scene& scene) { scene.CreateGameObject("Tour")->AddComponent<Tour>(); });
    ASSERT_EQ(code, 0);
    if (!gTour.finished && Application::NoDisplay()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(gTour.finished) << "the tour did not run to its end";

    ASSERT_EQ(gTour.captions.size(), 4u);
    EXPECT_EQ(gTour.captions[0], "START");
    EXPECT_NE(gTour.captions[1], gTour.captions[0]);  // Arabic
    EXPECT_NE(gTour.captions[2], gTour.captions[0]);  // Hindi
    EXPECT_EQ(gTour.captions[3], "START");
    EXPECT_TRUE(gTour.hindiFont);
    EXPECT_TRUE(gTour.languagePanelClosedByEscape);
    EXPECT_TRUE(gTour.settingsOpen);
    EXPECT_TRUE(gTour.editorOpen);
    EXPECT_TRUE(gTour.editorClosedByEscape);
    EXPECT_TRUE(gTour.settingsClosedByEscape);

    // On screen: each language draws its own caption on the start button, and English comes back.
    std::vector<std::vector<int>> ink;  // English, Arabic, Hindi, English again
    for (size_t i = 0; i < 4; ++i) {
        Picture p;
        ASSERT_TRUE(p.Read(gTour.shots[i])) << gTour.shots[i];
        ink.push_back(InkRows(p, gTour.startButton));
        int total = 0;
        for (int n : ink.back()) total += n;
        EXPECT_GT(total, 40) << gTour.shots[i] << ": no caption drawn";
    }
    // Row by row, captions in other scripts differ by far more than English from itself (the
    // button's pulse and the scenery behind move a few edge pixels).
    const auto distance = [](const std::vector<int>& a, const std::vector<int>& b) {
        int d = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) d += std::abs(a[i] - b[i]);
        return d;
    };
    int english = 0;
    for (int n : ink[0]) english += n;
    EXPECT_LT(distance(ink[0], ink[3]), english / 3);
    EXPECT_GT(distance(ink[0], ink[1]), english / 2);
    EXPECT_GT(distance(ink[0], ink[2]), english / 2);
    EXPECT_GT(distance(ink[1], ink[2]), english / 2);
    std::printf("ink: english %d, to itself %d, to arabic %d, to hindi %d, arabic to hindi %d\n", english,
                distance(ink[0], ink[3]), distance(ink[0], ink[1]), distance(ink[0], ink[2]), distance(ink[1], ink[2]));
}
