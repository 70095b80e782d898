#pragma once
// Gamepad: the game controllers connected through SDL, read once a frame and merged into one state
// (any pad pressing a control presses it). Pads may come and go at any time.
//
// It only acts once SDL video is up (the window started SDL): then it opens SDL's game controller
// subsystem itself. Before that, and in headless runs, it never calls SDL and reports no pad.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/math/Vector2.h"

union SDL_Event;

/// A gamepad button or trigger that a named button can be bound to.
enum class PadControl : uint8_t {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, LeftTrigger, RightTrigger,
    Count
};

inline constexpr int kPadControlCount = static_cast<int>(PadControl::Count);

/// The control named "Pad A", "Pad Left Trigger"... (ignoring case); nothing when unknown.
std::optional<PadControl> PadControlFromName(std::string_view name);
/// The control's name as PadControlFromName reads it.
std::string_view PadControlName(PadControl control);

class Gamepad {
public:
    /// One frame of all pads together.
    struct State {
        int connected = 0;                            // pads open now
        std::array<bool, kPadControlCount> pressed{};  // triggers count as pressed past half travel
        Vector2 leftStick, rightStick;                 // dead zone removed, x right, y up, length <= 1
        float leftTrigger = 0.0f, rightTrigger = 0.0f; // 0..1
    };

    Gamepad();
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    /// Reads every connected pad (opening new ones, closing removed ones). Does nothing and returns
    /// an empty state unless SDL video is initialised.
    State Poll();
    /// Notes device arrival and removal events so the next Poll looks for pads at once.
    void HandleEvent(const SDL_Event& event);
    /// Closes every pad and the controller subsystem if this object opened it.
    void Close();

    /// A stick reading in [-1, 1] per axis with the radial dead zone removed: lengths below
    /// `deadZone` read 0, the rest is stretched back to 0..1 so full tilt still reads 1.
    static Vector2 ApplyDeadZone(Vector2 stick, float deadZone);

private:
    struct Pads;
    std::unique_ptr<Pads> pads_;
};
