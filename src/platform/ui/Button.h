#pragma once
// Button: calls its click handlers when pressed (by pointer, touch or Click()).
#include <functional>
#include <vector>

#include "platform/core/Behaviour.h"

class Button : public Behaviour {
public:
    bool interactable = true;
    /// Handlers called in the order they were added.
    std::vector<std::function<void()>> onClick;

    void AddListener(std::function<void()> handler) { onClick.push_back(std::move(handler)); }
    /// Presses the button: runs the handlers when it is interactable, enabled and active.
    void Click() {
        if (!interactable || !isActiveAndEnabled()) return;
        auto handlers = onClick;
        for (auto& h : handlers) h();
    }
};
