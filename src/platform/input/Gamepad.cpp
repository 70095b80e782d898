/*
 * Turns the attached SDL game controllers into one merged reading per frame. Poll drives the work:
 * it checks that SDL video is running, gets the controller subsystem up, opens and drops pads,
 * then folds each pad's buttons, sticks and triggers into a fresh State. HandleEvent merely raises
 * a flag that the next Poll acts on. What must survive between frames, such as open handles,
 * trigger latches and who started the subsystem, sits in Pads.
 */
#include "platform/input/Gamepad.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace {

constexpr float kStickDeadZone = 0.2f;       // of full tilt, radial
constexpr float kTriggerPressAt = 0.5f;      // trigger travel at which it counts as a button press
constexpr float kTriggerReleaseAt = 0.4f;    // ...and at which it lets go again (no chatter)
constexpr float kAxisFullScale = 32767.0f;   // SDL axis range is -32768..32767

struct PadName {
    PadControl control;
    std::string_view name;
};
constexpr PadName kPadNames[] = {
    {PadControl::A, "Pad A"}, {PadControl::B, "Pad B"}, {PadControl::X, "Pad X"}, {PadControl::Y, "Pad Y"},
    {PadControl::Back, "Pad Back"}, {PadControl::Guide, "Pad Guide"}, {PadControl::Start, "Pad Start"},
    {PadControl::LeftStick, "Pad Left Stick"}, {PadControl::RightStick, "Pad Right Stick"},
    {PadControl::LeftShoulder, "Pad Left Shoulder"}, {PadControl::RightShoulder, "Pad Right Shoulder"},
    {PadControl::DpadUp, "Pad Dpad Up"}, {PadControl::DpadDown, "Pad Dpad Down"},
    {PadControl::DpadLeft, "Pad Dpad Left"}, {PadControl::DpadRight, "Pad Dpad Right"},
    {PadControl::LeftTrigger, "Pad Left Trigger"}, {PadControl::RightTrigger, "Pad Right Trigger"},
};

// The SDL button behind each PadControl up to DpadRight (the triggers are axes).
constexpr SDL_GameControllerButton kSdlButton[] = {
    SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_GUIDE, SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};
// Poll uses a PadControl value as the index into kSdlButton, so both must list the buttons in the
// same order. This check compares lengths only; the order has to be kept by hand.
static_assert(sizeof(kSdlButton) / sizeof(kSdlButton[0]) == static_cast<size_t>(PadControl::LeftTrigger));

// Folds ASCII letters only, whatever the locale: "pad a" matches "Pad A", while all other bytes
// must be identical.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

float AxisValue(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    return Mathf::Clamp(SDL_GameControllerGetAxis(pad, axis) / kAxisFullScale, -1.0f, 1.0f);
}

}  // namespace

std::optional<PadControl> PadControlFromName(std::string_view name) {
    for (const PadName& p : kPadNames)
        if (SameIgnoringCase(p.name, name)) return p.control;
    return std::nullopt;
}

std::string_view PadControlName(PadControl control) {
    for (const PadName& p : kPadNames)
        if (p.control == control) return p.name;
    return {};
}

struct Gamepad::Pads {
    struct Open {
        SDL_GameController* controller;
        SDL_JoystickID id;
        std::string name;
        bool leftTriggerDown = false, rightTriggerDown = false;
    };
    std::vector<Open> open;
    bool subsystemOurs = false;  // we initialised the controller subsystem
    bool initFailed = false;     // tried once and failed: stay quiet
    bool rescan = true;
    int lastDeviceCount = -1;

    // Drops the handles without closing them, so a caller either closes them first or knows that
    // SDL has already gone.
    void Forget() {
        open.clear();
        rescan = true;
        lastDeviceCount = -1;
    }

    bool EnsureSubsystem() {
        // A subsystem that someone else started is used but not claimed, so Close will not quit
        // it.
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return true;
        if (subsystemOurs) {
            // SDL was shut down under us (the window quit it): its pads are gone with it.
            subsystemOurs = false;
            Forget();
        }
        // A failed start is not retried by this object, which keeps the warning to a single line.
        if (initFailed) return false;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            initFailed = true;
            Debug::LogWarning("Controls: gamepads unavailable: ", SDL_GetError());
            return false;
        }
        subsystemOurs = true;
        // Handles left from an earlier SDL run mean nothing to the new one, so start with an empty
        // list and a full scan.
        Forget();
        return true;
    }

    void Rescan() {
        // Drop pads that went away.
        for (size_t i = 0; i < open.size();) {
            if (!SDL_GameControllerGetAttached(open[i].controller)) {
                Debug::Log("Controls: gamepad disconnected: ", open[i].name);
                SDL_GameControllerClose(open[i].controller);
                // The next pad slides into slot i, so i must not advance here.
                open.erase(open.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        const int count = SDL_NumJoysticks();
        // Skips the device walk on quiet frames. The count catches a change that brought no event;
        // the flag catches one pad swapped for another, where the count stays equal.
        if (!rescan && count == lastDeviceCount) return;
        rescan = false;
        lastDeviceCount = count;
        for (int d = 0; d < count; ++d) {
            if (!SDL_IsGameController(d)) continue;
            // The index d shifts as devices come and go, whereas the instance id stays with a
            // connection, so pads already open are recognised by id.
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(d);
            bool known = false;
            for (const Open& o : open) known = known || o.id == id;
            if (known) continue;
            SDL_GameController* c = SDL_GameControllerOpen(d);
            if (!c) {
                Debug::LogWarning("Controls: cannot open gamepad ", d, ": ", SDL_GetError());
                continue;
            }
            const char* name = SDL_GameControllerName(c);
            open.push_back({c, id, name ? name : "gamepad", false, false});
            Debug::Log("Controls: gamepad connected: ", open.back().name);
        }
    }
};

Gamepad::Gamepad() : pads_(std::make_unique<Pads>()) {}

Gamepad::~Gamepad() { Close(); }

void Gamepad::Close() {
    if (!pads_->subsystemOurs && pads_->open.empty()) return;
    // If SDL has already shut down, the handles died with it and are just forgotten. Otherwise the
    // pads are closed before their subsystem is quit.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        for (auto& o : pads_->open) SDL_GameControllerClose(o.controller);
        if (pads_->subsystemOurs) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    pads_->subsystemOurs = false;
    pads_->Forget();
}

void Gamepad::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED ||
        event.type == SDL_JOYDEVICEADDED || event.type == SDL_JOYDEVICEREMOVED)
        pads_->rescan = true;
}

Vector2 Gamepad::ApplyDeadZone(Vector2 stick, float deadZone) {
    const float length = stick.magnitude();
    // The negated test also sends a NaN length to zero and, for a dead zone of 0 or more, rules
    // out dividing by a zero length. The second test keeps 1 - deadZone above zero.
    if (!(length > deadZone) || deadZone >= 1.0f) return Vector2::zero();
    // With a dead zone of 0.2, (0.6, 0) becomes (0.4 / 0.8, 0) = (0.5, 0). A corner reading of (1,
    // 1) has length 1.41, is capped at 1 and comes out near (0.71, 0.71).
    const float stretched = Mathf::Min(1.0f, (length - deadZone) / (1.0f - deadZone));
    return stick * (stretched / length);
}

Gamepad::State Gamepad::Poll() {
    State s;
    // Only ever touch SDL once the window has started it.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        Close();  // the window shut SDL down: let go of whatever is left
        return s;
    }
    if (!pads_->EnsureSubsystem()) return s;
    pads_->Rescan();

    for (auto& o : pads_->open) {
        SDL_GameController* c = o.controller;
        for (int b = 0; b < static_cast<int>(PadControl::LeftTrigger); ++b)
            if (SDL_GameControllerGetButton(c, kSdlButton[b])) s.pressed[b] = true;

        // SDL's stick y grows downwards; ours grows upwards.
        const Vector2 left = ApplyDeadZone(
            {AxisValue(c, SDL_CONTROLLER_AXIS_LEFTX), -AxisValue(c, SDL_CONTROLLER_AXIS_LEFTY)}, kStickDeadZone);
        const Vector2 right = ApplyDeadZone(
            {AxisValue(c, SDL_CONTROLLER_AXIS_RIGHTX), -AxisValue(c, SDL_CONTROLLER_AXIS_RIGHTY)}, kStickDeadZone);
        // The pad tilted furthest supplies the whole vector; pads are neither summed nor mixed per
        // axis, so the length stays within 1.
        if (left.sqrMagnitude() > s.leftStick.sqrMagnitude()) s.leftStick = left;
        if (right.sqrMagnitude() > s.rightStick.sqrMagnitude()) s.rightStick = right;

        const float lt = Mathf::Clamp01(AxisValue(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        const float rt = Mathf::Clamp01(AxisValue(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        // A pull to 0.5 presses; easing back to 0.45 keeps it pressed, and 0.4 releases it. The
        // same 0.45 on the way up does not press yet.
        o.leftTriggerDown = o.leftTriggerDown ? lt > kTriggerReleaseAt : lt >= kTriggerPressAt;
        o.rightTriggerDown = o.rightTriggerDown ? rt > kTriggerReleaseAt : rt >= kTriggerPressAt;
        s.leftTrigger = Mathf::Max(s.leftTrigger, lt);
        s.rightTrigger = Mathf::Max(s.rightTrigger, rt);
        if (o.leftTriggerDown) s.pressed[static_cast<int>(PadControl::LeftTrigger)] = true;
        if (o.rightTriggerDown) s.pressed[static_cast<int>(PadControl::RightTrigger)] = true;
    }
    s.connected = static_cast<int>(pads_->open.size());
    return s;
}
