#pragma once
// PickupList: keeps the pickup list panel (and its minimise button) visible only while it holds
// pickup buttons; the button folds the list to a strip and back.
#include "platform/core/Core.h"

class RectTransform;

class PickupList : public Behaviour {
public:
    /// The list content (pickup buttons are its children).
    Ref<GameObject> containt;
    /// The list's minimise/maximise button.
    Ref<GameObject> button;
    Ref<RectTransform> thisRect;
    bool S = false;

    void Start() override;
    /// Folds the list to 20 high on the first press, unfolds it to 500 on the next.
    void Maximize();
    /// The once-a-second check: shown while the content has any active child.
    void Refresh();
};
