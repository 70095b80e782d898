#pragma once
#include <functional>
// Controls: the game's input. Once a frame, first thing, it latches one merged state from every
// source — keyboard and mouse (SDL events from the window), gamepads, the on-screen controls driven
// by the interface, and any ScriptedInput — which game code then reads by name ("Jump",
// "Horizontal") or by raw key. Every call is for the main thread.
//
// Merging: a button is pressed when any source presses it. An axis takes the value of largest
// magnitude among its sources; stick axes ("Horizontal", "Vertical") are clamped to [-1, 1], look
// axes ("Mouse X", "Mouse Y") are per-frame deltas and are not clamped.
//
// Edges: Down is true in exactly the frame a button went from released to pressed, Up in exactly
// the frame it went back. A press and release both inside one frame (a tap) is not lost: that frame
// reads pressed, Down and Up together, and the next frame reads released with no edge.
//
// One instance lives per engine; it is created and registered with the current engine on first use
// (or by Install) and goes away when that engine shuts down. Without an engine the calls read
// released/zero and do nothing.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/input/InputBindings.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

union SDL_Event;

class Controls : public EngineModule {
public:
    ~Controls() override;
    Controls(const Controls&) = delete;
    Controls& operator=(const Controls&) = delete;

    // ---- reading (game code); all values are those latched at the start of this frame ----
    /// Whether the named button is held this frame. Unknown names read false (one warning each).
    static bool GetButton(std::string_view name);
    /// True in the one frame the button went down.
    static bool GetButtonDown(std::string_view name);
    /// True in the one frame the button came up.
    static bool GetButtonUp(std::string_view name);
    /// The axis value with keyboard input smoothed (it moves 3 units per second towards its target,
    /// snapping through 0 on reversal); analogue sources are taken as they are. Unknown names read 0.
    static float GetAxis(std::string_view name);
    /// The axis without smoothing: keys give exactly -1, 0 or 1.
    static float GetAxisRaw(std::string_view name);

    /// Raw keys and mouse buttons (KeyCode::Mouse0...), from the keyboard and ScriptedInput.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// Mouse buttons by number: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// Pointer position in window pixels, origin at the top-left corner, y growing downwards.
    static Vector2 mousePosition();
    /// Pointer movement over the last frame in pixels (x right, y down).
    static Vector2 mouseDelta();
    /// Any raw key or mouse button held / gone down this frame.
    static bool anyKey();
    static bool anyKeyDown();

    // ---- on-screen controls (the interface drives these; they count from the next frame) ----
    /// Presses or releases a named on-screen button; it stays so until changed. A press and a
    /// release before the next frame shows as a tap.
    static void SetVirtualButton(std::string_view name, bool pressed);
    /// Sets a named on-screen axis (the virtual stick drives "Horizontal" and "Vertical"); it stays
    /// until changed. 0 lets go.
    static void SetVirtualAxis(std::string_view name, float value);
    /// Adds look-pad movement in axis units ("Mouse X" += dx, "Mouse Y" += dy; x right, y up),
    /// summed until the next frame and then used once.
    static void AddLookDelta(float dx, float dy);
    /// Releases every on-screen button and axis (the interface hid its controls).
    static void ReleaseVirtualControls();
    /// The colour an on-screen button is drawn with, kept per name (weapon panels tint theirs).
    /// Names never set read white.
    static void SetButtonColor(std::string_view name, const Color& color);
    static Color GetButtonColor(std::string_view name);

    // ---- sources and set-up ----
    /// Feeds one SDL event from the window's event pump (keys, mouse, focus, gamepad hot-plug).
    /// Key repeats are ignored; mouse events made up from touches only move the pointer (the
    /// on-screen controls handle touches). Losing focus releases every key and mouse button.
    static void HandleEvent(const SDL_Event& event);
    /// Tells whether a window point (pixels, top-left origin) lies on the interface. A mouse press
    /// that starts there belongs to the interface: until it is released it presses no bound control
    /// and its motion does not turn the view. The interface installs it.
    static void SetInterfaceHitTest(std::function<bool(Vector2 windowPixel)> test);
    /// Captures the mouse for looking (the pointer hidden, its motion turns the view) or lets it
    /// go (the pointer moves freely and does not turn the view). Until a scene first calls this,
    /// mouse motion always looks.
    static void SetMouseCaptured(bool captured);
    static bool mouseCaptured();
    /// Whether a finger has touched the screen in this run.
    static bool touchUsed();
    /// Creates the instance for the current engine now so it latches from the next frame on.
    static void Install();
    /// Loads the bindings from Application::settingsFile() (see InputBindings::Load).
    static void ReloadBindings();
    /// Loads the bindings from a settings file at `path`.
    static void LoadBindings(const std::string& path);
    /// Uses `bindings` from the next frame on.
    static void SetBindings(const InputBindings& bindings);
    /// The bindings in use (the defaults without an engine).
    static const InputBindings& bindings();
    /// Gamepads connected at the last frame.
    static int gamepadCount();

    // ---- engine module ----
    void BeginFrame() override;
    /// Input runs before every other module.
    int order() const override;

private:
    Controls();
    /// The current engine's instance, created on first use; null without an engine.
    static Controls* Get();
    /// The instance of the current engine if there is one (never creates it).
    static Controls* Existing();

    struct State;
    std::unique_ptr<State> s_;
};
