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
        // Two frames per press: the first makes the key state visible to Controls, the second lets
        // the release take effect, so the next check starts with the key up.
        Send(Key(key, true));
        Frame();
        const bool held = Controls::GetButton(button);
        Send(Key(key, false));
        Frame();
        return held;
    }
};

TEST_F(BindingsTest, SettingsFileRebindsControls) {
    // Written before the first frame because that is when the file gets loaded. "graphics" lies
    // outside the bindings and must not cause a warning.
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
    // Names come out in their standard spelling whatever the file used: "left ctrl" is shown as
    // "Left Ctrl".
    EXPECT_EQ(b.Describe("Fire1"), "Left Ctrl, Mouse Left, Pad A");

    // A is the default negative key, which the file replaced, so it must do nothing now.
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
    // Proves the defaults were in use, so the change below can only come from the reload.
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
    // The first three files are broken as a whole, so even the good Aim entry is lost. In the
    // other nine only the bad entry falls back. A partly good list is not used in part: ["J", 3]
    // leaves Jump on Space.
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
        // ASSERT and not EXPECT, as the line is dereferenced right below.
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->level, LogLevel::Warning);
        EXPECT_NE(line->text.find(settingsPath()), std::string::npos) << "the warning names the file: " << line->text;

        // From here on the controls named in the bad rows are tried with their default bindings,
        // whichever row is loaded.
        EXPECT_TRUE(PressWith(SDLK_SPACE, "Jump"));
        EXPECT_EQ(PressWith(SDLK_k, "Aim"), c.aimOnK);
        Send(Key(SDLK_a, true));
        Frame();
        EXPECT_EQ(Controls::GetAxisRaw("Horizontal"), -1.0f);
        Send(Key(SDLK_a, false));
        Send(Motion(10, 0));
        Frame();
        // The default is 0.1 per pixel, so 10 pixels give 1; a sensitivity of -1 that slipped
        // through would give -10.
        EXPECT_NEAR(Controls::GetAxis("Mouse X"), 1.0f, 1e-5f);
    }
}

TEST_F(BindingsTest, HugeDeepOrNoisyFilesCannotFloodMemoryOrTheLog) {
    auto warnings = [](const LogCapture& cap) {
        int n = 0;
        for (const LogLine& l : cap.lines()) n += l.level == LogLevel::Warning;
        return n;
    };
    const std::string manyUnknown = [] {
        // Starts with a good entry, so each unknown one can be added with a leading comma.
        std::string t = R"({"bindings": {"Aim": ["K"])";
        for (int i = 0; i < 5000; ++i) t += ", \"Nope" + std::to_string(i) + "\": [\"J\"]";
        return t + "}}";
    }();
    Controls::Install();  // in place first, so each reload below reads the file once
    struct Case {
        const char* name;
        std::string text;
        const char* warning;
        int maxWarnings;
    };
    // 2 << 20 is 2 MiB of brackets, stopped by size. The 40,000 bytes of nesting are small enough
    // to be read and hit the depth limit instead. Of 5000 unknown controls ten get a warning each
    // and one line sums up the other 4990, hence 11.
    const Case cases[] = {
        {"larger than a settings file", std::string(2 << 20, '['), "more than a settings file can be", 1},
        {"deeper than a settings file", std::string(20000, '[') + std::string(20000, ']'), "nests deeper than 32", 1},
        {"thousands of unknown controls", manyUnknown, "4990 more problem(s) in", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.text);
        LogCapture cap;
        Controls::ReloadBindings();
        EXPECT_TRUE(cap.Contains(c.warning));
        EXPECT_LE(warnings(cap), c.maxWarnings);
        EXPECT_TRUE(PressWith(SDLK_SPACE, "Jump"));
    }
}

TEST_F(BindingsTest, OutsideTextInWarningsIsShortAndEscaped) {
    const std::string longName(50000, 'x');
    const std::string cases[] = {
        R"({"bindings": {")" + longName + R"(": ["J"]}})",                 // a 50 KB control name
        R"({"bindings": {"Jump": [")" + longName + "\x01\n" + R"("]}})",  // a long key name with raw control bytes
        "{\"bindings\": {\"Jump\": [\"\xff\xfe\x80\"]}}",          // bytes that are not UTF-8
    };
    for (const std::string& text : cases) {
        WriteSettings(text);
        LogCapture cap;
        Controls::ReloadBindings();
        // Without this the loop below would pass on an empty log.
        ASSERT_FALSE(cap.lines().empty());
        for (const LogLine& line : cap.lines()) {
            EXPECT_LT(line.text.size(), 1000u) << line.text.substr(0, 200);
            for (unsigned char ch : line.text) {
                EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "raw byte " << int(ch) << " in " << line.text.substr(0, 200);
                // One failure per line is enough; a line full of raw bytes would otherwise report
                // each of them.
                if (!(ch >= 0x20 && ch < 0x7F)) break;
            }
        }
    }
}

TEST(LogQuote, EscapesAndShortensOutsideText) {
    // Valid UTF-8 passes through; bytes that do not form a character are escaped one by one. ED A0
    // 80 would be the surrogate D800, and E0 80 AF spells "/" in three bytes where one is
    // required. The default limit is 80 bytes, and the dots stand outside the closing quote to
    // mark the cut.
    const std::pair<std::string, std::string> cases[] = {
        {"Jump", "\"Jump\""},
        {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
        {"a\nb\tc\x01", "\"a\\nb\\tc\\x01\""},
        {"\xff\xc3", "\"\\xff\\xc3\""},                        // not UTF-8, and a cut sequence
        {"\xc3\xa9t\xc3\xa9", "\"\xc3\xa9t\xc3\xa9\""},              // é: kept
        {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},                  // a surrogate is not text
        {"\xe0\x80\xaf", "\"\\xe0\\x80\\xaf\""},                  // overlong
        {std::string(100, 'k'), "\"" + std::string(80, 'k') + "\"..."},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Log::Quote(in), out) << in;
    // The limit counts bytes: é takes two, so a limit of 1 leaves C3 alone, which is no valid
    // text.
    EXPECT_EQ(Log::Quote("\xc3\xa9", 1), "\"\\xc3\"...") << "a sequence cut by the limit is escaped";
}

TEST_F(BindingsTest, UnreadableFileFallsBackWithAWarning) {
    std::filesystem::create_directory(settingsPath());  // a folder where the file should be
    LogCapture cap;
    Controls::ReloadBindings();
    // The path exists but cannot be read as a file. That gets a warning, unlike a missing file,
    // which is an ordinary case and stays quiet.
    EXPECT_TRUE(cap.Contains("Controls: cannot read settings file \"" + settingsPath() + "\""));
    EXPECT_TRUE(PressWith(SDLK_SPACE, "Jump"));
}

TEST(InputBindingsNames, KeyNamesRoundTrip) {
    // Walks the enum by number, so a key added without a name fails here. Two keys sharing a name
    // would fail as well, because the name leads back to only one of them.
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
    // Lookup ignores case and takes "Enter" as a second name for Return. "Shift" without a side
    // and the empty name match no key and give an empty optional.
    EXPECT_EQ(KeyCodeFromName("LEFT SHIFT"), KeyCode::LeftShift);
    EXPECT_EQ(KeyCodeFromName("Enter"), KeyCode::Return);
    EXPECT_FALSE(KeyCodeFromName("Shift").has_value());
    EXPECT_FALSE(KeyCodeFromName("").has_value());
}
