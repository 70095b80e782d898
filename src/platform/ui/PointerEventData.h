#pragma once
// PointerEventData: what the event system knows about one pointer (the mouse or a finger) when it
// calls a handler. Positions are screen pixels, origin at the lower-left corner, y up.
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"

struct PointerEventData {
    /// The mouse (left button) is -1; fingers and injected pointers are 0 and up.
    int pointerId = -1;
    Vector2 position;
    /// Movement since the pointer's previous sample.
    Vector2 delta;
    /// Where the pointer went down.
    Vector2 pressPosition;
    /// Wheel movement of this event (scroll handlers): y > 0 when the wheel turns away from the user.
    Vector2 scrollDelta;
    /// The topmost raycast target under the pointer now (null over no interface).
    Ref<GameObject> pointerCurrentRaycast;
    /// The object the pointer is over as far as enter/exit go.
    Ref<GameObject> pointerEnter;
    /// The object that took the press (its down or click handler), until the pointer goes up.
    Ref<GameObject> pointerPress;
    /// The raycast target hit when the pointer went down.
    Ref<GameObject> rawPointerPress;
    /// The object receiving drag events for this press.
    Ref<GameObject> pointerDrag;
    /// True between begin-drag and end-drag.
    bool dragging = false;
    /// A click is still possible for this press (false once a drag took the pointer away).
    bool eligibleForClick = false;
    /// Whether the pointer is held.
    bool pressed = false;

    bool isTouch() const { return pointerId >= 0; }
};
