#pragma once
// EventSystem: turns pointer, wheel, text and key input into interface events (enter, exit, down,
// up, click, drag, drop, scroll, select, typing) for the components under the pointer.
//
// Input arrives from two sides and is queued: SDL events forwarded by the window's event pump
// (mouse, fingers, wheel, text input, editing keys) and the scripted calls below (tests, the
// autopilot). The queue is handled once per frame, in arrival order, in this engine module's
// BeginFrame, which runs right after Controls latched its input and before any Update. Handlers
// therefore run before the frame's Update hooks, and on-screen controls they press show in Controls
// from the next frame.
//
// Pointers: the mouse's left button is pointer -1; each finger gets the smallest free id from 0 up
// while it touches. Positions are screen pixels with the origin at the lower-left corner and y up
// (SDL's top-left window coordinates are converted). A pointer hits the topmost raycast target:
// root canvases from the highest sort order down, within a canvas the graphic drawn last; graphics
// cut away by a mask, below a CanvasGroup that does not block raycasts, or without raycastTarget
// are passed through.
//
// One instance lives per engine; it is created on first use (a canvas being enabled installs it)
// and goes away when that engine shuts down.
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Geometry.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerEventData.h"

union SDL_Event;
class UiRenderer;

class EventSystem : public EngineModule {
public:
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /// The current engine's event system, created on first use; null without an engine. It passes
    /// the window's events on to Controls as well as handling them itself.
    static EventSystem* Install();
    /// The current engine's event system if one exists (never creates one).
    static EventSystem* current();

    /// Pixels a pointer has to move away from where it went down before a drag begins.
    float pixelDragThreshold = 5.0f;

    // ---- input, queued for the next frame ----
    /// A pointer sample: where pointer `pointerId` is and whether it is held. A held sample after a
    /// released one presses, the reverse releases, equal ones move (or hover).
    static void InjectPointer(int pointerId, Vector2 position, bool pressed);
    /// A wheel turn over `position` (y > 0: away from the user).
    static void InjectScroll(Vector2 position, Vector2 delta);
    /// Typed characters for the selected object.
    static void InjectText(const std::string& utf8);
    /// An editing key for the selected object.
    static void InjectKey(KeyCode key);
    /// Down and up at one spot, both handled in the next frame (a tap).
    static void Tap(Vector2 position, int pointerId = 0);
    /// Down at `from`, `steps` moves to `to`, up at `to`, all handled in the next frame.
    static void Drag(Vector2 from, Vector2 to, int steps = 8, int pointerId = 0);
    /// One SDL event from the window: mouse (left button, motion, wheel), fingers, text input and
    /// the editing keys. Mouse events SDL makes up from touches are skipped (fingers come on their own).
    static void HandleEvent(const SDL_Event& event);

    // ---- state ----
    /// The object keyboard input goes to (an input field being edited), or null.
    GameObject* selectedGameObject() const;
    /// Selects an object: the old one gets OnDeselect, the new one OnSelect.
    void SetSelectedGameObject(GameObject* go);
    /// Whether the pointer is over a raycast target of the interface.
    static bool IsPointerOverGameObject(int pointerId = -1);
    /// What the event system knows of a pointer, or null when it has none.
    const PointerEventData* FindPointer(int pointerId) const;
    /// The topmost raycast target at a screen point, or null.
    static GameObject* RaycastAt(Vector2 screen);
    /// Pointers known now (held fingers, the mouse once seen).
    int pointerCount() const;

    // ---- text entry (input fields) ----
    /// Starts text entry for an input field at `screenRect`; `touch` asks for the on-screen
    /// keyboard (SDL shows it where the platform has one).
    void BeginTextEntry(const Rect& screenRect, bool touch);
    void EndTextEntry();
    bool textEntryActive() const;
    /// True while text entry was started from a touch (the on-screen keyboard should show).
    bool touchKeyboardRequested() const;

    /// The interface drawing of this engine.
    UiRenderer& renderer();

    // ---- engine module ----
    void BeginFrame() override;
    /// Right after Controls.
    int order() const override;
    /// Handles everything queued so far (BeginFrame calls it).
    void ProcessQueued();

private:
    EventSystem();
    struct State;
    std::unique_ptr<State> s_;
};
