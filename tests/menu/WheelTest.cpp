// The lucky wheel: weighted slice choice, the fast and slow turns, the stop in the middle of the
// chosen slice, its reward, and the refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "content/ui/MessageBoxLayout.h"
#include "content/ui/WheelLayout.h"
#include "localization/LanguageManager.h"
#include "menu/MesaageBox.h"
#include "menu/MsgBoxData.h"
#include "menu/SpinWheelManager.h"
#include "platform/core/Core.h"
#include "platform/ui/Button.h"

namespace {

// Small wheels are built by hand and tested in three ways: by asking PickSlice directly, by
// running a whole spin frame by frame while watching its state, and by clicking with settings that
// must be refused. A spin goes from the button click through fast turns to slow ones, then fires
// the chosen item's action and opens a message box. The last test ties the drawn picture to the
// same rule for angles, so that the slice under the handle is the slice that was won.
constexpr double kFrame = 1.0 / 60.0;

// Builds a wheel with one item per weight, named Prize0, Prize1 and so on, so a slice index can be
// read back from the win message. Rounds and speed keep the component's defaults, which the spin
// test relies on. An Engine must already exist.
SpinWheelManager* MakeWheel(const std::vector<int>& chances) {
    GameObject* go = GameObject::Create("Wheel");
    auto* w = go->AddComponent<SpinWheelManager>();
    w->wheel = GameObject::Create("Disc", go->transform())->transform();
    w->handle = GameObject::Create("Handle", go->transform())->transform();
    w->startButton = GameObject::Create("Spin", go->transform())->AddComponent<Button>();
    for (size_t i = 0; i < chances.size(); ++i) {
        SpinItem item;
        item.text = "Prize" + std::to_string(i);
        item.chance = chances[i];
        w->items.push_back(std::move(item));
    }
    return w;
}

// r runs from 0 to 999 and is shared out by weight. Weights 3, 2 and 5 add up to 10, so one unit
// is worth 100 values: slice 0 takes 0-299, slice 1 takes 300-499 and slice 2 the rest. The cases
// sit on both sides of each border.
TEST(WheelTest, SlicesAreChosenByWeight) {
    Engine engine;
    SpinWheelManager* w = MakeWheel({3, 2, 5});
    struct Case {
        int r, slice;
    } cases[] = {{0, 0}, {299, 0}, {300, 1}, {499, 1}, {500, 2}, {999, 2}};
    for (const Case& c : cases) EXPECT_EQ(w->PickSlice(c.r), c.slice) << "r = " << c.r;
    // Weights need not add up to 1000 or be even.
    SpinWheelManager* odd = MakeWheel({1, 1, 1});
    // A third of 1000 is 333.3, and the border is cut to 333, so 332 is the last value of slice 0.
    // The top value 999 must still find a slice despite the rounding.
    EXPECT_EQ(odd->PickSlice(332), 0);
    EXPECT_EQ(odd->PickSlice(333), 1);
    EXPECT_EQ(odd->PickSlice(999), 2);
}

TEST(WheelTest, SpinMakesFastTurnsThenSlowsToTheMiddleOfTheChosenSlice) {
    Engine engine;
    // Winning opens a message box with translated text, so the scene needs both the language
    // manager and the message layer.
    SceneManager::RegisterScene(1, "Menu", [](Scene& scene) {
        content::AddLanguageManager(scene);
        content::BuildMessageLayer(scene);
    });
    engine.LoadSceneNow(1);
    // A fixed seed makes the spin choose the same slice on every run.
    Random::InitState(7);
    SpinWheelManager* w = MakeWheel({1, 1, 1, 1, 1, 1, 1, 1});
    int won = -1;
    // The index is captured by value, so each action reports its own slice; won is shared by
    // reference.
    for (int i = 0; i < 8; ++i) w->items[i].action.AddListener([&won, i] { won = i; });
    engine.RunFrame(kFrame);
    EXPECT_TRUE(w->startButton->interactable);
    LogCapture log;
    w->OnSpinButtonClick();
    ASSERT_TRUE(w->IsWheelSpinning());
    EXPECT_FALSE(w->startButton->interactable);
    const int chosen = w->selectedItem;
    // Eight slices are 45 degrees wide, and the target is the middle of one. Slice 2, for example,
    // gives -(2 + 0.5) x 45 = -112.5.
    EXPECT_FLOAT_EQ(w->finalRotation, -(chosen + 0.5f) * 45.0f);

    int fastFrames = 0;
    float lowestSlowSpeed = 1e9f;
    float highestSlowSpeed = 0.0f;
    int turnsAtSlowStart = -1;
    // The cap of 3600 frames, one minute of game time, ends the loop if the wheel never stops; the
    // assertion after it then fails.
    for (int i = 0; i < 60 * 60 && w->IsWheelSpinning(); ++i) {
        const int before = w->selectedItem;
        w->OnSpinButtonClick();  // ignored while spinning
        EXPECT_EQ(w->selectedItem, before);
        engine.RunFrame(kFrame);
        if (w->isSpinning) ++fastFrames;
        if (w->isSpinningFianl) {
            // Keeps the count from the first slow frame only, as mSpinCount goes on rising during
            // the slow turns.
            if (turnsAtSlowStart < 0) turnsAtSlowStart = w->mSpinCount;
            lowestSlowSpeed = std::min(lowestSlowSpeed, w->mFinalSpinSpeed);
            highestSlowSpeed = std::max(highestSlowSpeed, w->mFinalSpinSpeed);
        }
        EXPECT_GE(w->handleAngle(), 0.0f);
        EXPECT_LE(w->handleAngle(), 45.0f + 1e-3f);
    }
    ASSERT_FALSE(w->IsWheelSpinning());
    // Five fast turns at 400°/s take 4.5 s; then two slow turns plus the way to the slice.
    EXPECT_EQ(turnsAtSlowStart, 5);
    // 5 x 360 / 400 = 4.5 s; the tolerance of 0.05 s is three frames.
    EXPECT_NEAR(fastFrames * kFrame, 5 * 360.0 / 400.0, 0.05);
    EXPECT_EQ(w->mSpinCount, 7);
    EXPECT_LE(highestSlowSpeed, 400.0f);
    EXPECT_GT(highestSlowSpeed, 380.0f);
    EXPECT_GE(lowestSlowSpeed, 40.0f - 1e-3f);
    EXPECT_LT(lowestSlowSpeed, 60.0f);
    EXPECT_FLOAT_EQ(w->rotationSpin, w->finalRotation);
    // The transform reports angles from 0 to 360, while finalRotation is negative: -112.5 is read
    // back as 247.5.
    EXPECT_NEAR(w->wheel->localEulerAngles().z, std::fmod(w->finalRotation + 360.0f, 360.0f), 0.01f);

    EXPECT_EQ(won, chosen);
    EXPECT_TRUE(log.Contains("You have won, item : " + std::to_string(chosen) + " ( Prize" + std::to_string(chosen) + " )"));
    EXPECT_FALSE(w->startButton->interactable);  // one spin per unlock
    auto boxes = MesaageBox::Instance()->OpenBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back()->title->text(), LanguageManager::instance->GetText("REWARD1"));
    EXPECT_EQ(boxes.back()->msg->text(), LanguageManager::instance->GetText("GOT1") + "Prize" + std::to_string(chosen));
    // Enabled again (the next unlock), the button is usable.
    w->gameObject()->SetActive(false);
    w->gameObject()->SetActive(true);
    EXPECT_TRUE(w->startButton->interactable);
}

// Each row breaks one rule and keeps the other two values valid, so the logged error can only come
// from that rule. A refusal must also leave the button usable.
TEST(WheelTest, BadWheelsRefuseToSpin) {
    Engine engine;
    struct Case {
        std::vector<int> chances;
        int rounds;
        float speed;
        const char* error;
    } cases[] = {
        {{1, 1}, 7, 400.0f, "Minimum Items Count Is 3."},
        {{1, 1, 1}, 2, 400.0f, "Minimum Spin Count Is 3."},
        {{1, 1, 1}, 7, 0.0f, "Negative speed or 0 value will not work."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        SpinWheelManager* w = MakeWheel(c.chances);
        w->spinRounds = c.rounds;
        w->spinSpeed = c.speed;
        engine.RunFrame(kFrame);
        LogCapture log;
        w->OnSpinButtonClick();
        EXPECT_TRUE(log.Contains(c.error));
        EXPECT_FALSE(w->IsWheelSpinning());
        EXPECT_TRUE(w->startButton->interactable);
    }
}

}  // namespace

namespace {
// The menu's wheel picture puts slice i where the spin stops it: i + 0.5 slices counter-clockwise
// from the top, so that a wheel turned by -(i + 0.5) slices shows it under the handle.
TEST(WheelTest, WheelPictureLaysSlicesWhereTheSpinStopsThem) {
    // Eight different colours, one for each slice of the largest wheel tested, so a picture
    // shifted by a slice cannot match.
    const std::vector<Color> colors = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 0),
                                       Color(0, 1, 1), Color(1, 0, 1), Color(1, 1, 1), Color(0, 0, 0)};
    for (size_t n : {3u, 8u}) {
        SCOPED_TRACE(std::to_string(n) + " slices");
        const std::vector<Color> used(colors.begin(), colors.begin() + static_cast<long>(n));
        constexpr int kSide = 256;
        SpritePtr picture = content::WheelPicture(used, kSide);
        const float slice = 360.0f / static_cast<float>(n);
        for (size_t i = 0; i < n; ++i) {
            // Samples the middle of the slice, 0.3 of the side from the centre, well away from its
            // borders. For slice 0 of 8 the angle is 22.5 degrees, which gives x = 128 - 29.4 =
            // 98.6 and y = 128 - 71.0 = 57.0: up and to the left of the centre.
            const float a = (static_cast<float>(i) + 0.5f) * slice * Mathf::Deg2Rad;
            // Counter-clockwise from the top on a picture whose y runs down.
            const float x = kSide * 0.5f - std::sin(a) * kSide * 0.3f;
            const float y = kSide * 0.5f - std::cos(a) * kSide * 0.3f;
            const Color got = picture->GetPixel(static_cast<int>(x), static_cast<int>(y));
            EXPECT_NEAR(got.r, used[i].r, 0.05f) << "slice " << i;
            EXPECT_NEAR(got.g, used[i].g, 0.05f) << "slice " << i;
            EXPECT_NEAR(got.b, used[i].b, 0.05f) << "slice " << i;
        }
    }
}
}  // namespace
