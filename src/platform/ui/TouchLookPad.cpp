/*
 * Follows one finger at a time: the first down claims the pad, and drags and lifts of other
 * pointers are ignored until it lifts.
 */
#include "platform/ui/TouchLookPad.h"

#include "platform/input/Controls.h"

void TouchLookPad::OnPointerDown(const PointerEventData& e) {
    if (!held()) pointer_ = e.pointerId;
}

void TouchLookPad::OnDrag(const PointerEventData& e) {
    if (e.pointerId != pointer_) return;
    Controls::AddLookDelta(e.delta.x * sensitivity, e.delta.y * sensitivity);
}

void TouchLookPad::OnPointerUp(const PointerEventData& e) {
    if (e.pointerId == pointer_) pointer_ = kNoPointer;
}
