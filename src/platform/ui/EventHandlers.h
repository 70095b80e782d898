#pragma once
// Interfaces a component implements to receive interface events from the event system. An event
// goes to every enabled component of the receiving object that implements the interface.
//
// Who receives what: enter/exit go to every object between the raycast target and the first
// ancestor shared with the previous target; down goes to the nearest object (the target or an
// ancestor) with a down handler; up and click go to that object (click only when the pointer comes
// up over the same object); drags go to the nearest object with a drag handler; drop to the nearest
// object with a drop handler under the pointer when a drag ends; scroll to the nearest scroll
// handler; text and keys to the selected object.
#include <string>

#include "platform/input/KeyCode.h"
#include "platform/ui/PointerEventData.h"

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

/// Called on the drag receiver when the pointer goes down, before any drag.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(const PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    /// Each movement while dragging, after OnBeginDrag.
    virtual void OnDrag(const PointerEventData& eventData) = 0;
    /// False makes dragging start with the first movement instead of after the drag threshold
    /// (sliders and sticks follow the finger at once).
    virtual bool DragThresholdApplies() const { return true; }
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    /// A drag ended over this object; eventData.pointerDrag is what was dragged.
    virtual void OnDrop(const PointerEventData& eventData) = 0;
};

class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& eventData) = 0;
};

class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    /// This object became the event system's selected object.
    virtual void OnSelect() = 0;
};

class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

/// Typing, for the selected object.
class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    /// Characters typed (UTF-8, one or more code points).
    virtual void OnTextInput(const std::string& utf8) = 0;
    /// An editing key went down (Backspace, Delete, Return, KeypadEnter, Escape).
    virtual void OnKey(KeyCode key) = 0;
};
