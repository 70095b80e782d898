#pragma once
// InputBindings: which keys, mouse buttons and gamepad controls drive each named button and axis.
// Starts from the game's defaults; the "bindings" object of the settings file overrides them entry
// by entry.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"

class InputBindings {
public:
    /// What presses a named button: any of these keys (or mouse buttons) or pad controls.
    struct Button {
        std::vector<KeyCode> keys;
        std::vector<PadControl> pad;
    };

    /// Where an axis reads its value from.
    enum class AxisKind {
        Stick,  // -1..1: keys (smoothed by GetAxis), a gamepad stick component, on-screen stick
        Look,   // per-frame look delta, unbounded: mouse movement, the right stick, the look pad
    };
    enum class StickSource { None, LeftX, LeftY, RightX, RightY };

    struct Axis {
        AxisKind kind = AxisKind::Stick;
        std::vector<KeyCode> negative, positive;  // Stick: keys pushing to -1 and +1
        StickSource stick = StickSource::None;    // gamepad stick component feeding it
        float sensitivity = 0.1f;                 // Look: axis units per pixel of mouse movement
        bool invert = false;                      // Look: flips the mouse and the right stick
    };

    using ButtonMap = std::map<std::string, Button, std::less<>>;
    using AxisMap = std::map<std::string, Axis, std::less<>>;

    /// The game's default bindings.
    static InputBindings Defaults();
    /// The defaults with the "bindings" object of the JSON settings file at `path` applied.
    /// A missing file, or one without "bindings", gives the defaults silently. A file that cannot be
    /// read or parsed, or whose "bindings" is not an object, gives the defaults with a warning; an
    /// entry of the wrong type or naming an unknown key keeps its default with a warning; entries
    /// for unknown controls are ignored with a warning. Every warning names the file.
    static InputBindings Load(const std::string& path);

    /// Button entry: a list of key and pad names, e.g. ["Space", "Pad A"]. The listed keys replace
    /// the button's keys; its pad controls are replaced only when the list names any.
    /// Stick axis entry: {"negative": [...], "positive": [...]} (keys; either may be left out).
    /// Look axis entry: {"sensitivity": number > 0, "invert": bool} (either may be left out).
    /// Returns false when something was wrong (warnings already written, naming `source`).
    bool Apply(const std::string& jsonText, const std::string& source);

    const Button* button(std::string_view name) const;
    const Axis* axis(std::string_view name) const;
    const ButtonMap& buttons() const { return buttons_; }
    const AxisMap& axes() const { return axes_; }

    /// What drives a control, for menus and hints: "Space, Pad A"; "A, Left / D, Right" for stick
    /// axes; "" for unknown names.
    std::string Describe(std::string_view name) const;

private:
    ButtonMap buttons_;
    AxisMap axes_;
};
