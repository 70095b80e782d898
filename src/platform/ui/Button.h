#pragma once
// Button: calls its click handlers when pressed (by pointer, touch or Click()).
#include <functional>

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

class Button : public Selectable, public IPointerClickHandler {
public:
    /// Handlers called in the order they were added.
    UiEvent<> onClick;

    void AddListener(std::function<void()> handler) { onClick.AddListener(std::move(handler)); }
    /// Presses the button: runs the handlers when it is interactable (CanvasGroups included),
    /// enabled and active.
    void Click();

    void OnPointerClick(const PointerEventData& eventData) override;
};
