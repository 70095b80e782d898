// The match in a real window: the player rides the aircraft, jumps, falls under the drop's
// controls, and pauses. At each stop the HUD's widgets are measured on the real screen (no two may
// overlap) and a screenshot is taken: the minimap shows the map, the pause panel darkens the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/scenes/TestIslandScene.h"
#include "match/GameController.h"
#include "match/PauseMenu.h"
#include "match/PerachuteControl.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/input/Controls.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Graphics.h"
#include "platform/render/Screen.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "support/Picture.h"
#include "support/TempDir.h"
#include "support/WindowGame.h"

namespace {

using windowgame::Picture;

/// Mean brightness of a screen rectangle of `p` (origin lower left), and how much it varies.
void Measure(const Picture& p, const Rect& r, float& mean, float& spread) {
    float sum = 0.0f, lo = 3.0f, hi = 0.0f;
    int n = 0;
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); y += 4)
        for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); x += 4) {
            const float b = p.Brightness(x, y);
            sum += b;
            lo = std::min(lo, b);
            hi = std::max(hi, b);
            ++n;
        }
    mean = n ? sum / n : 0.0f;
    spread = hi - lo;
}

struct RideLog {
    std::string folder;
    std::vector<std::string> shots;
    std::vector<std::string> overlaps;
    int widgets = 0;
    int stepInAir = -1;
    bool jumped = false;
    bool paused = false, timeStood = false, resumed = false;
    Rect minimap;
    bool finished = false;
};
RideLog gRide;

const char* const kWidgets[] = {"MiniMap", "ZoneWarning", "EnemyCounterRow", "KillRow", "LevelRow", "CoinRow",
                                "KillFeed", "BagButton", "PickupList", "HealthBar"};

class Ride : public Behaviour {
public:
    void Start() override {
        drop = Object::FindObjectOfType<PerachuteControl>();
        menu = Object::FindObjectOfType<PauseMenu>();
        At(3.0f, [this] { Measure(); Shot("aircraft"); });
        At(3.5f, [this] { input.Tap("Jump"); });
        At(6.0f, [this] {
            gRide.jumped = drop && drop->Jumped;
            gRide.stepInAir = drop ? drop->Step : -1;
            Measure();
            Shot("fall");
        });
        At(6.5f, [this] { input.Tap("Pause"); });
        At(7.5f, [this] {
            gRide.paused = menu && menu->thisObject->activeSelf() && Time::timeScale() == 0.0f;
            frozenAt = Time::time();
            Shot("paused");
        });
        At(8.5f, [this] {
            gRide.timeStood = Time::time() == frozenAt;
            if (GameObject* resume = GameObject::Find("ResumeButton"))
                EventSystem::Tap(resume->GetComponent<RectTransform>()->screenRect().center());
        });
        At(9.5f, [this] {
            gRide.resumed = menu && !menu->thisObject->activeSelf() && Time::timeScale() == 1.0f;
            gRide.finished = true;
            Engine::Current().Quit();
        });
    }
    // One step a frame, a few frames after the last: a slow frame (a loaded machine rendering in
    // software) must not run a tap and the check of what it did in the same frame.
    void Update() override {
        const float t = Time::realtimeSinceStartup() - startedAt;
        if (++framesSinceStep < kFramesBetweenSteps) return;
        if (next < steps.size() && t >= steps[next].at) {
            steps[next++].run();
            framesSinceStep = 0;
        }
    }

private:
    struct Step {
        float at;
        std::function<void()> run;
    };
    void At(float t, std::function<void()> fn) { steps.push_back({t, std::move(fn)}); }
    void Shot(const std::string& name) {
        const std::string path = gRide.folder + "/" + name + ".png";
        Screenshot::Capture(path);
        gRide.shots.push_back(path);
    }
    void Measure() {
        Transform* hud = GameObject::Find("ScreenHUD")->transform();
        std::vector<std::pair<std::string, Rect>> rects;
        for (const char* name : kWidgets)
            if (Transform* t = hud->FindDeep(name); t && t->gameObject()->activeInHierarchy())
                rects.emplace_back(name, t->GetComponent<RectTransform>()->screenRect());
        if (Transform* rig = hud->FindDeep("PerachuteRIG"); rig && rig->gameObject()->activeInHierarchy())
            for (const char* name : {"JumpButton", "OpenButton", "Joystick"})
                if (Transform* t = rig->Find(name); t && t->gameObject()->activeInHierarchy())
                    rects.emplace_back(name, t->GetComponent<RectTransform>()->screenRect());
        gRide.widgets = std::max(gRide.widgets, static_cast<int>(rects.size()));
        for (size_t a = 0; a < rects.size(); ++a) {
            if (rects[a].first == "MiniMap") gRide.minimap = rects[a].second;
            for (size_t b = a + 1; b < rects.size(); ++b)
                if (rects[a].second.Overlaps(rects[b].second)) gRide.overlaps.push_back(rects[a].first + "/" + rects[b].first);
        }
    }

    ScriptedInput input;
    Ref<PerachuteControl> drop;
    Ref<PauseMenu> menu;
    static constexpr int kFramesBetweenSteps = 3;
    std::vector<Step> steps;
    size_t next = 0;
    int framesSinceStep = kFramesBetweenSteps;
    float startedAt = Time::realtimeSinceStartup();
    float frozenAt = 0.0f;
};

void BuildRide(Scene& scene) {
    content::TestIslandSettings s;
    s.gridSide = 3;
    s.totalEnemyCount = 0;
    s.aircraft = true;
    content::BuildTestIsland(scene, s);
    scene.CreateGameObject("Ride")->AddComponent<Ride>();
}

TEST(MatchWindowTest, RideJumpFallAndPause) {
    TempDir dir;
    gRide = RideLog{};
    gRide.folder = windowgame::ShotsFolder("MATCH_SHOTS", dir.path());  // set it to keep the pictures
    const int code = windowgame::Play(dir.path(), 3, "Ride", BuildRide);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(gRide.finished) << "the ride did not run to its end";

    EXPECT_GE(gRide.widgets, 8);
    EXPECT_TRUE(gRide.overlaps.empty()) << gRide.overlaps.front();
    EXPECT_TRUE(gRide.jumped);
    EXPECT_EQ(gRide.stepInAir, 1);  // free fall, well above the 250 m of the automatic opening
    EXPECT_TRUE(gRide.paused);
    EXPECT_TRUE(gRide.timeStood);
    EXPECT_TRUE(gRide.resumed);

    std::vector<Picture> pictures(gRide.shots.size());
    ASSERT_EQ(pictures.size(), 3u);
    for (size_t i = 0; i < pictures.size(); ++i) ASSERT_TRUE(pictures[i].Read(gRide.shots[i])) << gRide.shots[i];
    // The minimap draws its picture, circles and markers: not one flat colour.
    float mapMean = 0.0f, mapSpread = 0.0f;
    Measure(pictures[0], gRide.minimap, mapMean, mapSpread);
    EXPECT_GT(mapSpread, 0.3f);
    // The pause panel darkens the view in the middle of the screen.
    const Rect middle(pictures[1].width * 0.3f, pictures[1].height * 0.05f, pictures[1].width * 0.4f,
                      pictures[1].height * 0.12f);
    float before = 0.0f, after = 0.0f, spread = 0.0f;
    Measure(pictures[1], middle, before, spread);
    Measure(pictures[2], middle, after, spread);
    EXPECT_LT(after, before * 0.6f) << before << " " << after;
}

}  // namespace
