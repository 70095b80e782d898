// Controls: per-frame edges, merging of the keyboard, on-screen and scripted sources, axes, raw keys
// and the on-screen button colours.
#include <functional>

#include "platform/input/InputTestSupport.h"

using namespace inputtest;

namespace {

// What "Jump" reads in one frame: H held, D down, U up, '-' for each one not set.
std::string JumpState() {
    // Each letter is read separately, so a frame can show several: a press and a release that both
    // arrive before one frame give "HDU".
    std::string s;
    s += Controls::GetButton("Jump") ? 'H' : '-';
    s += Controls::GetButtonDown("Jump") ? 'D' : '-';
    s += Controls::GetButtonUp("Jump") ? 'U' : '-';
    return s;
}

// The frames run in order on one ScriptedInput. Each action runs just before a frame, and the
// string beside it is what that same frame must read, so {SpaceUp, "--U"} means the release shows
// in the frame right after the event.
struct EdgeCase {
    const char* name;
    // Per frame: what happens before it, and what "Jump" must read in it.
    std::vector<std::pair<std::function<void(ScriptedInput&)>, std::string>> frames;
};

// The parameter goes unused here and in the next two functions. It gives them the signature the
// frame table stores, so they can stand beside lambdas that do drive the script.
void SpaceDown(ScriptedInput&) { Send(Key(SDLK_SPACE, true)); }
void SpaceUp(ScriptedInput&) { Send(Key(SDLK_SPACE, false)); }
void Nothing(ScriptedInput&) {}

}  // namespace

// Gives these tests their own suite name while taking the engine, settings path and Frame() from
// InputFixture.
class ControlsTest : public InputFixture {};

// Runs one table over keyboard, scripted and on-screen input, so all three must give the same
// edges: down in the first frame held, up in the first frame released, neither in between.
TEST_F(ControlsTest, ButtonEdgesLastExactlyOneFrame) {
    const std::vector<EdgeCase> cases = {
        {"keyboard press, hold, release",
         {{SpaceDown, "HD-"}, {Nothing, "H--"}, {Nothing, "H--"}, {SpaceUp, "--U"}, {Nothing, "---"}}},
        {"keyboard tap inside one frame",
         {{[](ScriptedInput& s) {
               // Both events arrive before a frame runs, so the key is already up when the state
               // is read. The tap must still show as held, pressed and released in that frame and
               // be gone in the next.
               SpaceDown(s);
               SpaceUp(s);
           },
           "HDU"},
          {Nothing, "---"}}},
        {"key repeat is not a new press",
         {{SpaceDown, "HD-"}, {[](ScriptedInput&) { Send(Key(SDLK_SPACE, true, true)); }, "H--"}, {SpaceUp, "--U"}}},
        {"scripted press for two frames",
         {{[](ScriptedInput& s) { s.Press("Jump", 2); }, "HD-"}, {Nothing, "H--"}, {Nothing, "--U"}, {Nothing, "---"}}},
        {"scripted hold until released",
         {{[](ScriptedInput& s) { s.Hold("Jump"); }, "HD-"}, {Nothing, "H--"}, {Nothing, "H--"},
          {[](ScriptedInput& s) { s.Release("Jump"); }, "--U"}}},
        {"scripted tap", {{[](ScriptedInput& s) { s.Tap("Jump"); }, "HDU"}, {Nothing, "---"}}},
        {"on-screen press and release",
         {{[](ScriptedInput&) { Controls::SetVirtualButton("Jump", true); }, "HD-"},
          {Nothing, "H--"},
          {[](ScriptedInput&) { Controls::SetVirtualButton("Jump", false); }, "--U"},
          {Nothing, "---"}}},
        {"on-screen tap inside one frame",
         {{[](ScriptedInput&) {
               // The second call must not cancel the first: a quick tap on the screen has to be
               // seen by the one frame that follows it.
               Controls::SetVirtualButton("Jump", true);
               Controls::SetVirtualButton("Jump", false);
           },
           "HDU"},
          {Nothing, "---"}}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The script is new for each case but the engine is shared, so any state left in Controls
        // would carry over to the next case.
        ScriptedInput script;
        // A frame with no new input proves that the case starts from a released button. The
        // assertion stops the whole test, since later strings would mean nothing from a wrong
        // start.
        Frame();
        ASSERT_EQ(JumpState(), "---");
        for (size_t i = 0; i < c.frames.size(); ++i) {
            c.frames[i].first(script);
            Frame();
            EXPECT_EQ(JumpState(), c.frames[i].second) << "frame " << i;
        }
        // Runs while the case's script still exists, so a closing "--U", as in the key repeat
        // case, has passed before the script goes out of scope.
        Frame();
    }
}

// The button is the OR of its sources, and the edges come from that merged state, not from the
// single sources. Three sources overlap here, and just one down and one up edge may appear.
TEST_F(ControlsTest, ButtonStaysHeldWhileAnySourceHoldsIt) {
    ScriptedInput script;
    Send(Key(SDLK_SPACE, true));
    Frame();
    EXPECT_EQ(JumpState(), "HD-");

    Controls::SetVirtualButton("Jump", true);
    script.Hold("Jump");
    Frame();
    EXPECT_EQ(JumpState(), "H--") << "a second source pressing adds no edge";

    // Two of the three sources let go at once. The merged state does not change, so no up edge may
    // show.
    Send(Key(SDLK_SPACE, false));
    Controls::SetVirtualButton("Jump", false);
    Frame();
    EXPECT_EQ(JumpState(), "H--") << "still held by the script";

    // The last holder lets go, and now the merged state falls and gives the single up edge.
    script.Release("Jump");
    Frame();
    EXPECT_EQ(JumpState(), "--U");
}

// A scripted key is set as a raw key, yet "Jump" must follow it through the Space binding, with
// the same edges a real key event gives.
TEST_F(ControlsTest, ScriptedKeysDriveBindingsLikeTheKeyboard) {
    ScriptedInput script;
    // A count of 2 means held in the next two frames and up in the third. HoldKey has no count and
    // lasts until ReleaseKey, so F outlives Space in this test.
    script.PressKey(KeyCode::Space, 2);
    script.HoldKey(KeyCode::F);
    Frame();
    EXPECT_EQ(JumpState(), "HD-");
    EXPECT_TRUE(Controls::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Controls::GetKeyDown(KeyCode::F));
    Frame();
    EXPECT_EQ(JumpState(), "H--");
    // F is still held, but its down edge belonged to the first frame.
    EXPECT_FALSE(Controls::GetKeyDown(KeyCode::F));
    EXPECT_TRUE(Controls::GetKey(KeyCode::F));
    Frame();
    EXPECT_EQ(JumpState(), "--U");
    EXPECT_TRUE(Controls::GetKeyUp(KeyCode::Space));
    script.ReleaseKey(KeyCode::F);
    Frame();
    EXPECT_TRUE(Controls::GetKeyUp(KeyCode::F));
    // A tapped key reads held, down and up in one frame, as a tapped button does, and the frame
    // after reads it as released.
    script.TapKey(KeyCode::F);
    Frame();
    EXPECT_TRUE(Controls::GetKey(KeyCode::F));
    EXPECT_TRUE(Controls::GetKeyDown(KeyCode::F));
    EXPECT_TRUE(Controls::GetKeyUp(KeyCode::F));
    Frame();
    EXPECT_FALSE(Controls::GetKey(KeyCode::F));
    EXPECT_FALSE(Controls::GetKeyUp(KeyCode::F));
}

// Raw keys, mouse buttons and the named buttons bound to them are read side by side from the same
// events, so a break in either the raw state or the bindings shows up.
TEST_F(ControlsTest, RawKeysAndMouseButtonsFromEvents) {
    Send(Key(SDLK_f, true));
    Send(Key(SDLK_ESCAPE, true));
    Frame();
    EXPECT_TRUE(Controls::GetKey(KeyCode::F));
    EXPECT_TRUE(Controls::GetKeyDown(KeyCode::F));
    EXPECT_TRUE(Controls::GetButtonDown("Pause")) << "Escape pauses";
    EXPECT_TRUE(Controls::anyKeyDown());
    EXPECT_FALSE(Controls::GetKey(KeyCode::G));
    // Escape gets no up event in this test, so it stays held and keeps anyKey() true after F is
    // released.
    Send(Key(SDLK_f, false));
    Frame();
    EXPECT_FALSE(Controls::GetKey(KeyCode::F));
    EXPECT_TRUE(Controls::GetKeyUp(KeyCode::F));
    EXPECT_TRUE(Controls::anyKey()) << "Escape is still down";

    // No motion event is sent, so the position checked below has to come from the coordinates in
    // the button events.
    Send(MouseButton(SDL_BUTTON_LEFT, true, 120, 45));
    Send(MouseButton(SDL_BUTTON_RIGHT, true, 120, 45));
    Frame();
    EXPECT_TRUE(Controls::GetMouseButtonDown(0));
    EXPECT_TRUE(Controls::GetKey(KeyCode::Mouse1));
    EXPECT_TRUE(Controls::GetButtonDown("Fire1"));
    EXPECT_TRUE(Controls::GetButton("Aim"));
    EXPECT_EQ(Controls::mousePosition(), Vector2(120, 45));
    // Releasing the left button must leave the right one alone: "Fire1" gets its up edge while
    // "Aim" stays held.
    Send(MouseButton(SDL_BUTTON_LEFT, false, 120, 45));
    Frame();
    EXPECT_TRUE(Controls::GetMouseButtonUp(0));
    EXPECT_TRUE(Controls::GetButtonUp("Fire1"));
    EXPECT_TRUE(Controls::GetButton("Aim"));
}

// A window without focus may never be told that a key went up. Unless focus loss lets go of what
// is held, the player would keep walking or shooting.
TEST_F(ControlsTest, LosingFocusReleasesEverythingHeld) {
    Send(Key(SDLK_w, true));
    Send(MouseButton(SDL_BUTTON_LEFT, true));
    Frame();
    ASSERT_EQ(Controls::GetAxisRaw("Vertical"), 1.0f);
    // This event is the sole input between the two frames. No key or button release is sent, so
    // the up edges below can come from nothing else.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(focus);
    Frame();
    // The forced release shows as an ordinary up edge, so code that waits for one to end an action
    // still gets it.
    EXPECT_TRUE(Controls::GetKeyUp(KeyCode::W));
    EXPECT_TRUE(Controls::GetButtonUp("Fire1"));
    EXPECT_EQ(Controls::GetAxisRaw("Vertical"), 0.0f);
}

// Movement adds up over the events of a frame, while the position is taken from the last one. Here
// x is 12 + 8 = 20 pixels and y is -4 + 14 = 10 pixels.
TEST_F(ControlsTest, MouseMovementDrivesTheLookAxesForOneFrame) {
    Send(Motion(12, -4, 300, 200));
    Send(Motion(8, 14, 308, 214));
    Frame();
    // 0.1 per pixel; moving the mouse down (SDL +y) looks down.
    EXPECT_NEAR(Controls::GetAxis("Mouse X"), 2.0f, 1e-5f);
    // The sign flips on this axis: 10 pixels down at 0.1 each read as -1.0.
    EXPECT_NEAR(Controls::GetAxis("Mouse Y"), -1.0f, 1e-5f);
    // The delta stays in plain pixels with SDL's sign, so y is +10 here although "Mouse Y" is
    // negative.
    EXPECT_EQ(Controls::mouseDelta(), Vector2(20, 10));
    EXPECT_EQ(Controls::mousePosition(), Vector2(308, 214));
    // With no new motion the axes must fall to zero. A kept delta would go on turning the view
    // after the mouse stopped.
    Frame();
    EXPECT_EQ(Controls::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Controls::mouseDelta(), Vector2::zero());
}

// SDL marks the mouse events it makes from touches with SDL_TOUCH_MOUSEID. They may set the
// pointer position but must not press a button or turn the view.
TEST_F(ControlsTest, TouchMadeMouseEventsOnlyMoveThePointer) {
    Send(Motion(30, 30, 50, 60, SDL_TOUCH_MOUSEID));
    Send(MouseButton(SDL_BUTTON_LEFT, true, 50, 60, SDL_TOUCH_MOUSEID));
    Frame();
    EXPECT_FALSE(Controls::GetButton("Fire1")) << "tapping an on-screen button must not shoot";
    EXPECT_EQ(Controls::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Controls::mousePosition(), Vector2(50, 60));
}

TEST_F(ControlsTest, MousePressesOnTheInterfaceBelongToIt) {
    // The left half of the window is interface (on-screen buttons), the right half the game.
    Controls::SetInterfaceHitTest([](Vector2 p) { return p.x < 100; });
    // The press lands at x = 50, inside the area the hit test claims, and the drag ends at x = 80,
    // still inside it.
    Send(MouseButton(SDL_BUTTON_LEFT, true, 50, 60));
    Send(Motion(30, 0, 80, 60));
    Frame();
    EXPECT_FALSE(Controls::GetButton("Fire1")) << "clicking an on-screen button must not shoot";
    EXPECT_EQ(Controls::GetAxis("Mouse X"), 0.0f) << "dragging on the interface must not turn the view";
    // The interface took the press, so its release must not reach the game either. An up edge here
    // would be one without a down edge before it.
    Send(MouseButton(SDL_BUTTON_LEFT, false, 80, 60));
    Frame();
    EXPECT_FALSE(Controls::GetButtonUp("Fire1"));
    // A press in the game part fires as before.
    Send(MouseButton(SDL_BUTTON_LEFT, true, 300, 60));
    Frame();
    EXPECT_TRUE(Controls::GetButtonDown("Fire1"));
    // The owner is settled by where the press began, not by where it ends. Otherwise "Fire1" would
    // stay held when the pointer is let go over the interface.
    Send(MouseButton(SDL_BUTTON_LEFT, false, 50, 60));  // released over the interface: still the game's
    Frame();
    EXPECT_TRUE(Controls::GetButtonUp("Fire1"));
    Controls::SetInterfaceHitTest(nullptr);
}

// Sources are compared by size without sign, and the winner keeps its sign. They are not added:
// -0.5 on screen against 0.3 scripted gives -0.5, not -0.2.
TEST_F(ControlsTest, AxisTakesTheLargestMagnitudeAmongSources) {
    struct Case {
        const char* axis;
        SDL_Keycode key;  // held on the keyboard (0: none)
        float onScreen, scripted, expected;
    };
    // A held key counts as a full 1 or -1, so it beats 0.8 on screen. For "Horizontal" and
    // "Vertical" the result is limited to -1..1, so 2.5 reads 1 and -3 reads -1, while "Mouse X"
    // passes 7 and -9 through.
    const Case cases[] = {
        {"Horizontal", SDLK_d, -0.5f, 0.0f, 1.0f},
        {"Horizontal", 0, -0.5f, 0.3f, -0.5f},
        {"Horizontal", SDLK_a, 0.8f, 0.0f, -1.0f},
        {"Horizontal", 0, 0.0f, 2.5f, 1.0f},    // stick axes clamp
        {"Vertical", 0, 0.2f, -3.0f, -1.0f},
        {"Vertical", SDLK_UP, 0.0f, -0.4f, 1.0f},
        {"Mouse X", 0, 0.0f, 7.0f, 7.0f},       // look axes do not
        {"Mouse X", 0, -9.0f, 7.0f, -9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.axis) + " expecting " + std::to_string(c.expected));
        ScriptedInput script;
        if (c.key) Send(Key(c.key, true));
        Controls::SetVirtualAxis(c.axis, c.onScreen);
        // Zero in the table means that the script takes no part, so the axis is then left unset
        // instead of being set to 0.
        if (c.scripted != 0.0f) script.SetAxis(c.axis, c.scripted);
        Frame();
        // The raw value is read because keys are smoothed in GetAxis: at 3 units a second, one
        // frame of 1/60 s would have reached just 0.05.
        EXPECT_NEAR(Controls::GetAxisRaw(c.axis), c.expected, 1e-6f);
        // All three sources are undone before the next row, and the raw axis must be back at zero.
        // A leftover of large size would win in the following row and hide its result.
        if (c.key) Send(Key(c.key, false));
        Controls::SetVirtualAxis(c.axis, 0.0f);
        script.Clear();
        Frame();
        ASSERT_EQ(Controls::GetAxisRaw(c.axis), 0.0f);
    }
}

// Look pad steps add up among themselves, 1.5 + 2.0 = 3.5 and -0.5 - 1.0 = -1.5, and the sum then
// competes with the other sources by size.
TEST_F(ControlsTest, LookPadDeltaIsSummedAndUsedOnce) {
    ScriptedInput script;
    Controls::AddLookDelta(1.5f, -0.5f);
    Controls::AddLookDelta(2.0f, -1.0f);
    Send(Motion(10, 0));  // mouse: 1.0, smaller than the look pad's 3.5
    // For one frame 0.75 competes with the look pad's -1.5 and loses, being the smaller in size.
    // The result is -1.5, not the sum -0.75.
    script.SetAxis("Mouse Y", 0.75f, 1);
    Frame();
    EXPECT_NEAR(Controls::GetAxis("Mouse X"), 3.5f, 1e-5f);
    EXPECT_NEAR(Controls::GetAxis("Mouse Y"), -1.5f, 1e-5f);
    // The look pad sum must be used up by the first frame. If it stayed, one swipe would turn the
    // view in every later frame.
    Frame();
    EXPECT_EQ(Controls::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Controls::GetAxis("Mouse Y"), 0.0f) << "the script's one frame is over";
}

TEST_F(ControlsTest, KeyboardAxisIsSmoothedButRawIsNot) {
    const double dt = 0.1;  // the key axis moves 3 units per second: 0.3 per frame
    Send(Key(SDLK_d, true));
    // Each frame adds 0.3, and the fourth stops at the key's value of 1.0 instead of reaching 1.2.
    const float rising[] = {0.3f, 0.6f, 0.9f, 1.0f};
    for (float expected : rising) {
        Frame(dt);
        EXPECT_NEAR(Controls::GetAxis("Horizontal"), expected, 1e-4f);
        EXPECT_EQ(Controls::GetAxisRaw("Horizontal"), 1.0f);
    }
    // Reversing snaps through zero first.
    Send(Key(SDLK_d, false));
    // Both events fall in one frame, so the key value goes straight from 1 to -1. The smoothed
    // value drops from 1.0 to 0 and then moves one step, giving -0.3. Without the snap it would
    // read 0.7 and still push the old way.
    Send(Key(SDLK_a, true));
    Frame(dt);
    EXPECT_NEAR(Controls::GetAxis("Horizontal"), -0.3f, 1e-4f);
    EXPECT_EQ(Controls::GetAxisRaw("Horizontal"), -1.0f);
    // With no key held the value returns at the same rate, so one step takes -0.3 exactly back to
    // 0.
    Send(Key(SDLK_a, false));
    Frame(dt);
    EXPECT_NEAR(Controls::GetAxis("Horizontal"), 0.0f, 1e-4f);

    // Analogue sources are not smoothed.
    Controls::SetVirtualAxis("Horizontal", 0.7f);
    // The full 0.7 arrives in one frame, where smoothing would have allowed 0.3.
    Frame(dt);
    EXPECT_NEAR(Controls::GetAxis("Horizontal"), 0.7f, 1e-6f);
}

TEST_F(ControlsTest, ScriptedAxisLastsItsFrames) {
    ScriptedInput script;
    // The last argument counts frames: two read 0.5 and the third reads 0 with no call to clear
    // it.
    script.SetAxis("Vertical", 0.5f, 2);
    Frame();
    EXPECT_EQ(Controls::GetAxis("Vertical"), 0.5f);
    Frame();
    EXPECT_EQ(Controls::GetAxis("Vertical"), 0.5f);
    Frame();
    EXPECT_EQ(Controls::GetAxis("Vertical"), 0.0f);
    // Without a frame count the value stays, so it must still be there after three frames.
    script.SetAxis("Vertical", -0.25f);
    Frame(), Frame(), Frame();
    EXPECT_EQ(Controls::GetAxis("Vertical"), -0.25f);
}

// A name that nothing knows reads as released or zero and is logged once, not on every query, or a
// per-frame query would flood the log.
TEST_F(ControlsTest, UnknownNamesReadReleasedWithOneWarning) {
    LogCapture cap;
    Frame();
    EXPECT_FALSE(Controls::GetButton("ToggleCamera"));
    EXPECT_FALSE(Controls::GetButtonDown("ToggleCamera"));
    EXPECT_EQ(Controls::GetAxis("Horizontel"), 0.0f);
    // Two different queries asked for this name above, yet the count is 1: the warning is per
    // name, not per call.
    EXPECT_EQ(cap.Count("Controls: unknown button \"ToggleCamera\""), 1);
    EXPECT_EQ(cap.Count("Controls: unknown axis \"Horizontel\""), 1);

    // Every name the game uses is known before anything presses it.
    cap.Clear();
    // "ToggelCamera" is the spelling that is known. "ToggleCamera" is the unknown name used above,
    // so changing either string would break this test.
    for (const char* name : {"Fire1", "Aim", "Change", "R", "Q", "Weapon0", "Weapon1", "Weapon2", "Jump", "Sprint",
                             "Cover", "Aidkit", "ToggelCamera", "Pause", "CarEnter", "CarExit", "Aura"})
        EXPECT_FALSE(Controls::GetButton(name)) << name;
    for (const char* name : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) EXPECT_EQ(Controls::GetAxis(name), 0.0f);
    EXPECT_FALSE(cap.Contains("unknown"));

    // An on-screen button of the interface's own is known once set.
    Controls::SetVirtualButton("Grenade", true);
    // SetVirtualButton makes the name known at once, so this query logs nothing, but the pressed
    // state waits for the next frame.
    EXPECT_FALSE(Controls::GetButton("Grenade")) << "shows from the next frame";
    Frame();
    EXPECT_TRUE(Controls::GetButtonDown("Grenade"));
    EXPECT_FALSE(cap.Contains("unknown"));
}

TEST_F(ControlsTest, ReleasingOnScreenControlsLetsGoOfEverything) {
    Controls::SetVirtualButton("Fire1", true);
    Controls::SetVirtualAxis("Horizontal", -0.6f);
    Frame();
    ASSERT_TRUE(Controls::GetButton("Fire1"));
    // Takes no names: one call lets go of both the button and the axis set above, and the button
    // still gets its normal up edge in the next frame.
    Controls::ReleaseVirtualControls();
    Frame();
    EXPECT_TRUE(Controls::GetButtonUp("Fire1"));
    EXPECT_EQ(Controls::GetAxis("Horizontal"), 0.0f);
}

// A name without a colour reads white, and setting one name leaves the others alone. Colours also
// survive a frame, unlike the edges.
TEST_F(ControlsTest, ButtonColoursAreKeptPerName) {
    EXPECT_EQ(Controls::GetButtonColor("Weapon0"), Color::white());
    Controls::SetButtonColor("Weapon0", Color::red());
    Controls::SetButtonColor("Weapon1", Color(0.2f, 0.4f, 0.6f, 0.5f));
    Frame();
    EXPECT_EQ(Controls::GetButtonColor("Weapon0"), Color::red());
    EXPECT_EQ(Controls::GetButtonColor("Weapon1"), Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(Controls::GetButtonColor("Weapon2"), Color::white());
    Controls::SetButtonColor("Weapon0", Color::green());
    // No frame runs after the last change: a new colour can be read at once, while on-screen
    // presses wait for a frame.
    EXPECT_EQ(Controls::GetButtonColor("Weapon0"), Color::green());
}

// Each engine gets fresh controls: nothing held, coloured or bound carries over to the next run.
TEST(ControlsLifetime, StateDoesNotOutliveItsEngine) {
    TempDir dir;
    LaunchOptions options;
    options.configFile = dir.path() + "/settings.json";  // absent: default bindings
    Application::SetOptionsForTest(options);
    {
        // The inner scope ends the first engine before the second is made, so the two never exist
        // together.
        Engine engine;
        Controls::SetButtonColor("Aura", Color::blue());
        Controls::SetVirtualButton("Jump", true);
        Send(Key(SDLK_w, true));
        engine.RunFrame(kFrame);
        // Proves that the state really was set. Without this the checks on the second engine could
        // pass for no reason.
        ASSERT_TRUE(Controls::GetButton("Jump"));
    }
    // Nothing was released before the first engine went away, so "Jump" and W read as up here just
    // because the new engine starts with fresh controls.
    Engine engine;
    engine.RunFrame(kFrame);
    EXPECT_FALSE(Controls::GetButton("Jump"));
    EXPECT_FALSE(Controls::GetKey(KeyCode::W));
    EXPECT_EQ(Controls::GetButtonColor("Aura"), Color::white());
}

// No Engine is made in this test. All three kinds of source are used anyway, and the calls must do
// no harm while the reads give released, 0 and white.
TEST(ControlsLifetime, WithoutAnEngineEverythingReadsReleased) {
    ScriptedInput script;
    script.Hold("Jump");
    Send(Key(SDLK_SPACE, true));
    Controls::SetVirtualButton("Jump", true);
    EXPECT_FALSE(Controls::GetButton("Jump"));
    EXPECT_EQ(Controls::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Controls::GetButtonColor("Jump"), Color::white());
}

TEST_F(ControlsTest, EverySourceReachesItsOwnNamesAmongManyInterleavedOnes) {
    // Names spread over the sources so that each source's names fall between the others' in
    // name order (bound ones among them), some named by two sources, some by none.
    ScriptedInput first, second;
    struct Named {
        std::string name;
        bool onScreen, byFirst, bySecond;
    };
    std::vector<Named> names;
    // Gives "Ax" to "Xx". The remainders mix the sources: "Ax" is on-screen alone, "Jx" (9) is
    // on-screen and first, "Mx" (12) on-screen and second, "Rx" (17) in both scripts, and "Ex" (4)
    // in none.
    for (int i = 0; i < 24; ++i)
        names.push_back({std::string(1, static_cast<char>('A' + i)) + "x", i % 3 == 0, i % 4 == 1, i % 5 == 2});
    names.push_back({"Jump", false, true, false});
    names.push_back({"Fire1", true, false, false});
    // Begins with the name of an axis but is pressed by no source, so it must read released even
    // while "Horizontal" has a value.
    names.push_back({"Horizontal axis", false, false, false});
    // The second round presses the same names again. Each pressed one must give a new down edge,
    // so nothing may be left from the first round's release.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const Named& n : names) {
            if (n.onScreen) Controls::SetVirtualButton(n.name, true);
            if (n.byFirst) first.Hold(n.name);
            if (n.bySecond) second.Hold(n.name);
        }
        first.SetAxis("Vertical", 0.5f);
        second.SetAxis("Horizontal", -0.25f);
        Controls::SetVirtualAxis("Mouse X", 3.0f);
        Frame();
        for (const Named& n : names) {
            const bool pressed = n.onScreen || n.byFirst || n.bySecond;
            EXPECT_EQ(Controls::GetButton(n.name), pressed) << n.name;
            EXPECT_EQ(Controls::GetButtonDown(n.name), pressed) << n.name;
        }
        EXPECT_FLOAT_EQ(Controls::GetAxis("Vertical"), 0.5f);
        EXPECT_FLOAT_EQ(Controls::GetAxis("Horizontal"), -0.25f);
        EXPECT_FLOAT_EQ(Controls::GetAxis("Mouse X"), 3.0f);
        // Each source lets go of every name, even those it never pressed. That must change
        // nothing: a name no source held may not show an up edge below.
        for (const Named& n : names) {
            Controls::SetVirtualButton(n.name, false);
            first.Release(n.name);
            second.Release(n.name);
        }
        // These axes were set without a frame count, so they would stay until cleared.
        first.ClearAxis("Vertical");
        second.ClearAxis("Horizontal");
        Controls::SetVirtualAxis("Mouse X", 0.0f);
        Frame();
        for (const Named& n : names) {
            const bool pressed = n.onScreen || n.byFirst || n.bySecond;
            EXPECT_FALSE(Controls::GetButton(n.name)) << n.name;
            EXPECT_EQ(Controls::GetButtonUp(n.name), pressed) << n.name;
        }
        EXPECT_FLOAT_EQ(Controls::GetAxis("Vertical"), 0.0f);
    }
}
