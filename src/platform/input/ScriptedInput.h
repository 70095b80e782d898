#pragma once
// ScriptedInput: input driven from code (tests, the autopilot). What it presses and tilts shows in
// Controls exactly like the keyboard, a gamepad or the on-screen controls, merged with them. Any
// number may exist at once; each counts its frames from the next frame Controls latches.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/KeyCode.h"

class ScriptedInput {
public:
    /// A frame count meaning "until changed by another call on the same name".
    static constexpr int kUntilChanged = -1;

    ScriptedInput();
    ~ScriptedInput();
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    /// Holds the named button for the next `frames` frames (kUntilChanged: until Release), then
    /// lets go; 0 releases it now.
    void Press(std::string_view button, int frames = 1);
    /// Holds the named button until Release.
    void Hold(std::string_view button) { Press(button, kUntilChanged); }
    void Release(std::string_view button);
    /// Presses and releases within the next frame: that frame reads pressed, Down and Up.
    void Tap(std::string_view button);

    /// The same for a raw key; bindings see it as if typed on the keyboard (KeyCode::Space jumps).
    void PressKey(KeyCode key, int frames = 1);
    void HoldKey(KeyCode key) { PressKey(key, kUntilChanged); }
    void ReleaseKey(KeyCode key);
    void TapKey(KeyCode key);

    /// Sets the axis to `value` for the next `frames` frames (kUntilChanged: until set again or
    /// cleared). Stick axes are clamped to [-1, 1] by Controls; look axes ("Mouse X") are taken as
    /// this frame's look delta, unclamped.
    void SetAxis(std::string_view axis, float value, int frames = kUntilChanged);
    void ClearAxis(std::string_view axis);
    /// Releases every button and key and clears every axis.
    void Clear();

    /// Whether the source is holding the button now (before its next frame).
    bool IsHolding(std::string_view button) const;

private:
    friend class Controls;

    /// One latched frame of this source (Controls calls Advance once per frame), each list in the
    /// order of its names or keys.
    struct Frame {
        std::vector<std::pair<std::string, bool>> buttons;  // name, tapped (false: held through the frame)
        std::vector<std::pair<KeyCode, bool>> keys;        // key, tapped
        std::vector<std::pair<std::string, float>> axes;
    };
    /// Reports into `out` (emptied first; its storage is kept) what this source does in the frame
    /// being latched and counts its frames down.
    void Advance(Frame& out);
    /// Every live scripted source, oldest first.
    static const std::vector<ScriptedInput*>& All();

    struct Held {
        int frames = kUntilChanged;  // frames left; kUntilChanged: no end
        bool tap = false;
    };
    struct Value {
        float value = 0.0f;
        int frames = kUntilChanged;
    };
    std::map<std::string, Held, std::less<>> buttons_;
    std::map<KeyCode, Held> keys_;
    std::map<std::string, Value, std::less<>> axes_;
};
