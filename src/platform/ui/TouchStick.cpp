/*
 * Steers two virtual axes with one finger. Down and drag both go through MoveTo, which turns the
 * screen point into a clamped tilt for Send. Release resets pointer, handle and axes together.
 */
#include "platform/ui/TouchStick.h"

#include "platform/core/GameObject.h"
#include "platform/input/Controls.h"
#include "platform/ui/EventSystem.h"

void TouchStick::Send(Vector2 v) {
    value_ = v;
    if (!EventSystem::current()) return;  // shutting down: Controls is gone
    Controls::SetVirtualAxis(horizontalAxis, v.x);
    Controls::SetVirtualAxis(verticalAxis, v.y);
}

void TouchStick::MoveTo(Vector2 screen) {
    const RectFrame f = RectTransform::FrameOf(gameObject());
    Vector2 local;
    if (!f.ToLocal(screen, local)) return;
    // A radius of zero or less becomes 1, so the division below stays defined.
    const float r = radius > 0.0f ? radius : 1.0f;
    const Vector2 offset = Vector2::ClampMagnitude(local - f.rect.center(), r);
    if (RectTransform* h = handle.get()) h->anchoredPosition = offset;
    Vector2 v = offset / r;
    // With radius 80 and dead zone 0.1, an offset of 4 gives 0.05 and reads 0, though the handle
    // still moves.
    if (v.magnitude() < Mathf::Clamp01(deadZone)) v = Vector2::zero();
    Send(v);
}

void TouchStick::Release() {
    pointer_ = kNoPointer;
    if (RectTransform* h = handle.get()) h->anchoredPosition = Vector2::zero();
    Send(Vector2::zero());
}

void TouchStick::OnPointerDown(const PointerEventData& e) {
    if (held()) return;  // one finger steers
    pointer_ = e.pointerId;
    MoveTo(e.position);
}

void TouchStick::OnDrag(const PointerEventData& e) {
    if (e.pointerId == pointer_) MoveTo(e.position);
}

void TouchStick::OnPointerUp(const PointerEventData& e) {
    if (e.pointerId == pointer_) Release();
}

void TouchStick::OnDisable() {
    // An idle stick sends nothing when disabled.
    if (held() || value_ != Vector2::zero()) Release();
}
