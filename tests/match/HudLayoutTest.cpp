/*
 * Builds a real match scene, resizes the screen and compares the screen rectangles of the HUD pair
 * by pair. The test parameter picks the scene: true loads the arena, false the island. SetUp
 * stores the touch-control preference and loads the scene; Check then goes through the screen
 * sizes and takes the rectangles from Widgets after a frame at each size. The screen size outlives
 * a single test, so TearDown puts it back.
 */
#include <gtest/gtest.h>

#include "content/scenes/ArenaScene.h"
#include "content/scenes/TestIslandScene.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TouchButton.h"
#include "support/TempDir.h"

namespace {

// The HUD of both match kinds, with the touch controls shown, on screens of several shapes: no two
// widgets overlap and every one lies on the screen.
class HudLayoutTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        // Stored before the scene is loaded, so that the HUD already finds the setting when it
        // starts.
        PlayerPrefs::SetInt("TouchControls", 1);
        if (GetParam()) {
            content::ArenaSettings a;
            a.navMesh = false;
            SceneManager::RegisterScene(3, "Arena", [a](Scene& scene) { content::BuildArenaScene(scene, a); });
            engine.LoadSceneNow(3);
        } else {
            content::TestIslandSettings s;
            s.gridSide = 2;
            s.totalEnemyCount = 0;
            s.aircraft = true;  // the drop's controls as well
            SceneManager::RegisterScene(2, "Island", [s](Scene& scene) { content::BuildTestIsland(scene, s); });
            engine.LoadSceneNow(2);
        }
        engine.RunFrames(2, 1.0 / 60);
    }
    void TearDown() override {
        Screen::SetSize(1280, 720);
        PlayerPrefs::Close();
    }

    // Collects the name and rectangle of each widget on show. The two match kinds have different
    // widgets, so a name that is missing or inactive is skipped, not reported; the minimum count
    // in Check catches a list that has become too short.
    std::vector<std::pair<std::string, Rect>> Widgets(const char* controlsRoot) {
        std::vector<std::pair<std::string, Rect>> out;
        for (const char* name : {"MiniMap", "ZoneWarning", "EnemyCounterRow", "KillRow", "LevelRow", "CoinRow",
                                 "tdmKillRow", "KillFeed", "BlueTextBox", "RedTextBox", "TimerBox", "BagButton",
                                 "PickupList", "HealthBar"}) {
            Transform* t = GameObject::Find("ScreenHUD")->transform()->FindDeep(name);
            GameObject* go = t ? t->gameObject() : nullptr;
            if (go && go->activeInHierarchy()) out.emplace_back(name, go->GetComponent<RectTransform>()->screenRect());
        }
        if (GameObject* root = GameObject::Find(controlsRoot)) {
            for (TouchButton* b : root->GetComponentsInChildren<TouchButton>())
                out.emplace_back(b->gameObject()->name(), b->GetComponent<RectTransform>()->screenRect());
            if (Transform* stick = root->transform()->Find("Joystick"))
                out.emplace_back("Joystick", stick->GetComponent<RectTransform>()->screenRect());
        }
        return out;
    }

    // Cuts the values to whole pixels for the failure message, so rectangles that overlap by a
    // fraction of a pixel may read as merely touching.
    static std::string Describe(const Rect& r) {
        return "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
               std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + ")";
    }

    void Check(const char* controlsRoot) {
        // The sizes cover 16:9, 4:3 and an ultra-wide shape, and 800x600 leaves the least room.
        for (auto [w, h] : {std::pair{1280, 720}, {1024, 768}, {800, 600}, {1920, 1080}, {2560, 1080}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " " + controlsRoot);
            Screen::SetSize(w, h);
            // The layout needs a frame to follow the new size; without it the rectangles could
            // still be those of the previous one.
            engine.RunFrame(1.0 / 60);
            const auto widgets = Widgets(controlsRoot);
            // An empty list would pass the checks below without testing anything.
            EXPECT_GE(widgets.size(), 8u);
            const Rect screen(0, 0, static_cast<float>(w), static_cast<float>(h));
            for (size_t a = 0; a < widgets.size(); ++a) {
                const Rect& r = widgets[a].second;
                // Half a pixel of rounding is allowed: on a 1280 wide screen a right edge at
                // 1280.4 passes and one at 1281 fails.
                EXPECT_TRUE(r.xMin() >= -0.5f && r.yMin() >= -0.5f && r.xMax() <= w + 0.5f && r.yMax() <= h + 0.5f)
                    << widgets[a].first << " leaves the screen";
                // Starting at a + 1 compares each pair once and no widget with itself.
                for (size_t b = a + 1; b < widgets.size(); ++b)
                    EXPECT_FALSE(r.Overlaps(widgets[b].second))
                        << widgets[a].first << " " << Describe(r) << " overlaps " << widgets[b].first << " "
                        << Describe(widgets[b].second);
            }
            (void)screen;
        }
    }

    TempDir dir;
    Engine engine;
};

TEST_P(HudLayoutTest, NothingOverlapsOnAnyScreenShape) {
    Check("EditableControl");
    if (!GetParam()) {
        // The drop has its own controls, so the ordinary ones are hidden before the parachute rig
        // is shown and measured with the rest of the HUD.
        GameObject::Find("EditableControl")->SetActive(false);
        GameObject* rig = GameObject::Find("ScreenHUD")->transform()->Find("PerachuteRIG")->gameObject();
        rig->SetActive(true);
        // The jump and open buttons share a place and never show together.
        rig->transform()->Find("JumpButton")->gameObject()->SetActive(true);
        Check("PerachuteRIG");
    }
}

INSTANTIATE_TEST_SUITE_P(Matches, HudLayoutTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Deathmatch" : "BattleRoyale"; });

}  // namespace
