/*
 * Turns pointer presses into one virtual button state. The pointer handlers track which fingers
 * are down, and each state change goes through Send, which forwards only differences. Update
 * colours the image from the last sent state.
 */
#include "platform/ui/TouchButton.h"

#include <algorithm>

#include "platform/input/Controls.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

void TouchButton::Send(bool pressed) {
    if (pressed == sent_) return;
    sent_ = pressed;
    // While the engine shuts down the event system is gone and Controls must not be recreated.
    if (EventSystem::current()) Controls::SetVirtualButton(buttonName, pressed);
}

void TouchButton::SetToggled(bool on) {
    toggled_ = on;
    if (toggleMode) Send(on);
}

void TouchButton::OnPointerDown(const PointerEventData& e) {
    // A repeated down of a listed pointer must not flip the toggle again.
    if (std::find(pointers_.begin(), pointers_.end(), e.pointerId) != pointers_.end()) return;
    pointers_.push_back(e.pointerId);
    if (toggleMode) {
        // Only the first finger flips the toggle; one landing beside it changes nothing.
        if (pointers_.size() == 1) SetToggled(!toggled_);
    } else {
        Send(true);
    }
}

void TouchButton::OnPointerUp(const PointerEventData& e) {
    std::erase(pointers_, e.pointerId);
    if (!toggleMode && pointers_.empty()) Send(false);
}

void TouchButton::OnEnable() { EventSystem::Install(); }

void TouchButton::OnDisable() {
    pointers_.clear();
    toggled_ = false;
    // Without this a held or toggled button would stay pressed in Controls.
    Send(false);
}

void TouchButton::Update() {
    if (!showControlColor) return;
    Image* img = image.get();
    if (!img) img = GetComponent<Image>();
    if (!img) return;
    const Color c = Controls::GetButtonColor(buttonName);
    img->color = sent_ ? c * pressedTint : c;
}
