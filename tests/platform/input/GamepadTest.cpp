// Gamepads through SDL's controller API, with SDL's virtual controller standing in for a real pad
// (dummy video driver: no window needed). Headless runs must leave SDL alone.
#include <memory>

#include "platform/input/InputTestSupport.h"

using namespace inputtest;

namespace {

// Scales by 32767 on both sides, so -1 gives -32767 and full tilt has the same size each way.
// Input outside -1..1 would not fit a Sint16.
Sint16 Axis(float v) { return static_cast<Sint16>(v * 32767.0f); }

}  // namespace

// SDL_WasInit returns a mask of the running subsystems, so 0 means that not one was started, even
// after Install() and several frames.
TEST_F(InputFixture, HeadlessRunsNeverStartSdl) {
    Controls::Install();
    engine.RunFrames(3, kFrame);
    EXPECT_EQ(Controls::gamepadCount(), 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

// The engine is not headless here, but nobody has started SDL video, so the controls must still
// leave SDL alone.
TEST_F(InputFixture, WindowedRunsWaitForTheWindowToStartSdl) {
    engine.SetHeadless(false);
    Controls::Install();
    engine.RunFrames(3, kFrame);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "the controls must not start SDL themselves";
}

// Builds its own engine instead of using InputFixture, because SDL video must be running before
// the engine's first frame and must outlive the engine.
class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        LaunchOptions options;
        options.configFile = dir_.path() + "/settings.json";
        Application::SetOptionsForTest(options);
        // The hint has to be set before video starts, since SDL picks its driver at that moment.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();  // what the window does
        engine_ = std::make_unique<Engine>();
        engine_->SetHeadless(false);
        Controls::Install();
    }
    void TearDown() override {
        // Tests that end with a pad still attached leave its index here. Detach() sets it to -1,
        // so a pad is not detached twice.
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        // The engine goes before SDL_Quit so that the check below sees whether the controls gave
        // the subsystem back. After SDL_Quit the mask would be 0 in any case.
        engine_.reset();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "the controller subsystem is handed back";
        SDL_Quit();
    }

    // The window's event pump, then one frame.
    void Frame() {
        // Unlike the tests with hand-made events, this one empties SDL's real queue, which is how
        // a pad coming or going is announced.
        SDL_Event e;
        while (SDL_PollEvent(&e)) Controls::HandleEvent(e);
        engine_->RunFrame(kFrame);
    }

    void Attach() {
        device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                            SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(device_);  // our handle for setting the virtual values
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    }
    void Detach() {
        // Our own handle is closed while the device still exists, and both members are reset so
        // that Attach() can be called again.
        SDL_JoystickClose(joystick_);
        SDL_JoystickDetachVirtual(device_);
        joystick_ = nullptr;
        device_ = -1;
    }
    void SetAxis(SDL_GameControllerAxis axis, float value) { SDL_JoystickSetVirtualAxis(joystick_, axis, Axis(value)); }
    // SDL reads a trigger's whole raw range as its travel.
    void SetTrigger(SDL_GameControllerAxis axis, float travel) {
        // Travel 0 gives -32768, 0.5 gives about 0 and 1 gives 32767. A trigger left at raw 0
        // would therefore read as half pulled.
        SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(-32768.0f + travel * 65535.0f));
    }
    void SetButton(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }

    TempDir dir_;
    std::unique_ptr<Engine> engine_;
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(GamepadTest, PadComesAndGoesAndDrivesButtons) {
    LogCapture cap;
    Frame();
    EXPECT_EQ(Controls::gamepadCount(), 0);
    // With video running, the controls have started the controller subsystem by the end of the
    // first frame, in contrast to the two tests above.
    ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));

    Attach();
    Frame();
    EXPECT_EQ(Controls::gamepadCount(), 1);
    EXPECT_TRUE(cap.Contains("Controls: gamepad connected"));

    SetButton(SDL_CONTROLLER_BUTTON_A, true);
    SetButton(SDL_CONTROLLER_BUTTON_START, true);
    Frame();
    EXPECT_TRUE(Controls::GetButtonDown("Jump"));
    EXPECT_TRUE(Controls::GetButtonDown("Pause"));
    Frame();
    EXPECT_TRUE(Controls::GetButton("Jump"));
    EXPECT_FALSE(Controls::GetButtonDown("Jump"));

    // Pulling the pad out while a button is held releases it.
    Detach();
    // No button-up was set before the pad went away, so the up edge has to come from the removal
    // itself.
    Frame();
    EXPECT_EQ(Controls::gamepadCount(), 0);
    EXPECT_TRUE(Controls::GetButtonUp("Jump"));
    EXPECT_TRUE(cap.Contains("Controls: gamepad disconnected"));

    Attach();
    Frame();
    EXPECT_EQ(Controls::gamepadCount(), 1) << "a pad plugged in again is picked up";
}

TEST_F(GamepadTest, SticksHaveADeadZoneAndFeedTheAxes) {
    Attach();
    struct Case {
        float tilt, expected;
    };
    // Tilt up to 0.2 reads 0, and the rest is stretched over the full range: (0.6 - 0.2) / 0.8 =
    // 0.5. The output thus starts from 0 at the edge of the dead zone instead of jumping to 0.2.
    const Case cases[] = {{0.1f, 0.0f}, {0.2f, 0.0f}, {0.6f, 0.5f}, {-1.0f, -1.0f}, {1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tilt);
        SetAxis(SDL_CONTROLLER_AXIS_LEFTX, c.tilt);
        Frame();
        EXPECT_NEAR(Controls::GetAxis("Horizontal"), c.expected, 2e-4f);
        EXPECT_NEAR(Controls::GetAxisRaw("Horizontal"), c.expected, 2e-4f);
    }
    SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
    SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f);  // SDL: pushed away from the player is negative
    Frame();
    EXPECT_NEAR(Controls::GetAxis("Vertical"), 1.0f, 2e-4f);

    // The right stick looks around at a steady rate: full tilt is 60 units a second.
    SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, 1.0f);
    Frame();
    // The rate is multiplied by the frame time, 60 * 1/60 = 1 unit here, so the turning speed does
    // not depend on the frame rate.
    EXPECT_NEAR(Controls::GetAxis("Mouse X"), 60.0f * kFrame, 1e-3f);
}

TEST_F(GamepadTest, TriggersPressPastHalfTravelAndLetGoBelowTwoFifths) {
    Attach();
    // The order matters: 0.45 lies between the two limits and keeps the state it had, here held
    // after 0.55. The gap stops a trigger resting near one limit from firing again and again.
    const std::pair<float, bool> steps[] = {{0.3f, false}, {0.55f, true}, {0.45f, true}, {0.35f, false}};
    for (const auto& [travel, held] : steps) {
        SCOPED_TRACE(travel);
        SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, travel);
        SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, travel);
        Frame();
        EXPECT_EQ(Controls::GetButton("Fire1"), held);
        EXPECT_EQ(Controls::GetButton("Aim"), held);
    }
}
