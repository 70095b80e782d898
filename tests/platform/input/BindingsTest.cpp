// Bindings from the settings file: rebinding, and every kind of broken file falling back to the
// defaults (per entry where it can) with a warning that names the file.
#include <filesystem>

#include "platform/input/InputBindings.h"
#include "platform/input/InputTestSupport.h"

using namespace inputtest;

class BindingsTest : public InputFixture {
protected:
    // One frame with `key` held, then released again; returns whether `button` was held.
    bool PressWith(SDL_Keycode key, const char* button) {
        Send(Key(key, true));
        Frame();
        const bool held = Controls::GetButton(button);
        Send(Key(key, false));
        Frame();
        return held;
    }
};

TEST_F(BindingsTest, SettingsFileRebindsControls) {
    WriteSettings(R"({
        "graphics": {"quality": 2},
        "bindings": {
            "Jump": ["J"],
            "Fire1": ["left ctrl", "Mouse Left", "Pad A"],
            "Horizontal": {"negative": ["Left"], "positive": ["Right"]},
            "Mouse Y": {"invert": true, "sensitivity": 0.5}
        }
    })");
    LogCapture cap;
    Frame();  // the first use loads Application::settingsFile()

    EXPECT_FALSE(PressWith(SDLK_SPACE, "Jump"));
    EXPECT_TRUE(PressWith(SDLK_j, "Jump"));
    EXPECT_TRUE(PressWith(SDLK_LCTRL, "Fire1")) << "key names ignore case";
    EXPECT_TRUE(PressWith(SDLK_c, "Cover")) << "entries not in the file keep their defaults";

    const InputBindings& b = Controls::bindings();
    EXPECT_EQ(b.button("Jump")->pad, std::vector<PadControl>{PadControl::A}) << "no pad names: pad binding kept";
    EXPECT_EQ(b.button("Fire1")->pad, std::vector<PadControl>{PadControl::A}) << "pad names replace the pad binding";
    EXPECT_EQ(b.Describe("Fire1"), "Left Ctrl, Mouse Left, Pad A");

    Send(Key(SDLK_a, true));
    Frame();
    EXPECT_EQ(Controls::GetAxisRaw("Horizontal"), 0.0f);
    Send(Key(SDLK_a, false));
    Send(Key(SDLK_LEFT, true));
    Frame();
    EXPECT_EQ(Controls::GetAxisRaw("Horizontal"), -1.0f);
    Send(Key(SDLK_LEFT, false));

    Send(Motion(0, 10));  // mouse down, inverted: looks up, 0.5 per pixel
    Frame();
    EXPECT_NEAR(Controls::GetAxis("Mouse Y"), 5.0f, 1e-5f);
    EXPECT_FALSE(cap.Contains("Controls:")) << "a good file is read quietly";
}

TEST_F(BindingsTest, ReloadPicksUpAChangedFile) {
    Frame();
    EXPECT_TRUE(PressWith(SDLK_SPACE, "Jump"));
    WriteSettings(R"({"bindings": {"Jump": ["Keypad 0"]}})");
    Controls::ReloadBindings();
    EXPECT_FALSE(PressWith(SDLK_SPACE, "Jump"));
    EXPECT_TRUE(PressWith(SDLK_KP_0, "Jump"));
}

TEST_F(BindingsTest, MissingFileGivesDefaultsQuietly) {
    LogCapture cap;
    Frame();
    EXPECT_TRUE(PressWith(SDLK_SPACE, "Jump"));
    EXPECT_TRUE(PressWith(SDLK_e, "CarEnter"));
    EXPECT_FALSE(cap.Contains("Controls:"));
}

TEST_F(BindingsTest, BrokenFilesFallBackToDefaultsWithAWarning) {
    struct Case {
        const char* text;
        const char* warning;
        bool aimOnK;  // whether the good "Aim": ["K"] entry next to the broken one still applies
    };
    const Case cases[] = {
        {R"({"bindings": {"Aim": ["K"], "Jump": )", "is not valid JSON", false},
        {R"([{"bindings": {"Aim": ["K"]}}])", "does not hold a JSON object", false},
        {R"({"bindings": [["Aim", "K"]]})", "\"bindings\" in", false},
        {R"({"bindings": {"Aim": ["K"], "Jump": "J"}})", "binding \"Jump\" in", true},
        {R"({"bindings": {"Aim": ["K"], "Jump": ["J", 3]}})", "is not a list of key names", true},
        {R"({"bindings": {"Aim": ["K"], "Jump": ["Spcae"]}})", "names unknown key \"Spcae\"", true},
        {R"({"bindings": {"Aim": ["K"], "Jump": {"J": true}}})", "is not a list of key names", true},
        {R"({"bindings": {"Aim": ["K"], "Jmp": ["J"]}})", "binds unknown control \"Jmp\"", true},
        {R"({"bindings": {"Aim": ["K"], "Horizontal": ["A", "D"]}})", "must look like", true},
        {R"({"bindings": {"Aim": ["K"], "Horizontal": {"negative": "A"}}})", "\"Horizontal.negative\"", true},
        {R"({"bindings": {"Aim": ["K"], "Mouse X": {"sensitivity": -1}}})", "must look like", true},
        {R"({"bindings": {"Aim": ["K"], "Mouse X": {"sensitivity": "fast"}}})", "must look like", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteSettings(c.text);
        LogCapture cap;
        Controls::ReloadBindings();
        const LogLine* line = cap.Find(c.warning);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->level, LogLevel::Warning);
        EXPECT_NE(line->text.find(settingsPath()), std::string::npos) << "the warning names the file: " << line->text;

        EXPECT_TRUE(PressWith(SDLK_SPACE, "Jump"));
        EXPECT_EQ(PressWith(SDLK_k, "Aim"), c.aimOnK);
        Send(Key(SDLK_a, true));
        Frame();
        EXPECT_EQ(Controls::GetAxisRaw("Horizontal"), -1.0f);
        Send(Key(SDLK_a, false));
        Send(Motion(10, 0));
        Frame();
        EXPECT_NEAR(Controls::GetAxis("Mouse X"), 1.0f, 1e-5f);
    }
}

TEST_F(BindingsTest, UnreadableFileFallsBackWithAWarning) {
    std::filesystem::create_directory(settingsPath());  // a folder where the file should be
    LogCapture cap;
    Controls::ReloadBindings();
    EXPECT_TRUE(cap.Contains("Controls: cannot read settings file \"" + settingsPath() + "\""));
    EXPECT_TRUE(PressWith(SDLK_SPACE, "Jump"));
}

TEST(InputBindingsNames, KeyNamesRoundTrip) {
    for (int k = 1; k < kKeyCodeCount; ++k) {
        const auto key = static_cast<KeyCode>(k);
        const std::string_view name = KeyCodeName(key);
        ASSERT_FALSE(name.empty()) << k;
        EXPECT_EQ(KeyCodeFromName(name), key) << name;
    }
    for (int p = 0; p < kPadControlCount; ++p) {
        const auto control = static_cast<PadControl>(p);
        EXPECT_EQ(PadControlFromName(PadControlName(control)), control) << PadControlName(control);
    }
    EXPECT_EQ(KeyCodeFromName("LEFT SHIFT"), KeyCode::LeftShift);
    EXPECT_EQ(KeyCodeFromName("Enter"), KeyCode::Return);
    EXPECT_FALSE(KeyCodeFromName("Shift").has_value());
    EXPECT_FALSE(KeyCodeFromName("").has_value());
}
