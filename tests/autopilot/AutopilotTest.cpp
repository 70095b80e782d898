// The autopilot taps the buttons a player would: also ones that show up after a scene started
// (activated later, or created later) and ones in a scene loaded afterwards.
#include <gtest/gtest.h>

#include "autopilot/Autopilot.h"
#include "content/ui/UiBuild.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/render/Screen.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class AutopilotTest : public ::testing::Test {
protected:
    AutopilotTest() {
        LaunchOptions options;
        options.headless = true;
        Application::SetOptionsForTest(options);
        Screen::SetSize(1280, 720);
    }
    ~AutopilotTest() override { Application::SetOptionsForTest(LaunchOptions{}); }

    /// A button that counts its taps and hides once tapped, as menu buttons do when they lead on.
    Button* CountingButton(Transform* canvas, const std::string& name, int* taps) {
        Button* b = content::MakeButton(canvas, name, name, nullptr);
        Ref<GameObject> self(b->gameObject());
        b->onClick.AddListener([taps, self] {
            ++*taps;
            if (self) self->SetActive(false);
        });
        return b;
    }

    Engine engine;
};

TEST_F(AutopilotTest, TapsButtonsThatAppearLaterAndInTheNextScene) {
    int play = 0, watch = 0;
    Ref<GameObject> playButton;
    SceneManager::RegisterScene(1, "Menu", [&](Scene& scene) {
        GameObject* canvas = content::MakeCanvas(scene, "Canvas");
        playButton = CountingButton(canvas->transform(), "PlayButton", &play)->gameObject();
        playButton->SetActive(false);
    });
    SceneManager::RegisterScene(2, "Match", [](Scene& scene) { content::MakeCanvas(scene, "Canvas"); });
    engine.LoadSceneNow(1);
    Autopilot::Install();

    engine.RunFor(2.0, kFrame);
    EXPECT_EQ(play, 0) << "nothing to tap while the button is hidden";
    playButton->SetActive(true);
    engine.RunFor(1.5, kFrame);
    EXPECT_EQ(play, 1) << "tapped once it shows, after the reaction time";

    engine.LoadSceneNow(2);
    engine.RunFor(2.0, kFrame);
    GameObject* canvas = GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    CountingButton(canvas->transform(), "AdWatchButton", &watch);
    engine.RunFor(12.0, kFrame);
    EXPECT_EQ(watch, 1) << "a button made after the scene started is found too (in its own time)";
    EXPECT_EQ(play, 1);
}

}  // namespace
