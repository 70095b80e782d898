/*
 * Passes presses and drags on a control to its layout editor, which Set must supply first; without
 * one, dragging still moves the control but selects nothing.
 */
#include "menu/UIMover.h"

#include "menu/MyControlLayout.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEventData.h"

void UIMover::Awake() {
    rect = GetComponent<RectTransform>();
    img = GetComponent<Image>();
    button = GetComponent<Button>();
    canvas = GetComponentInParent<Canvas>();
}

void UIMover::Set(MyControlLayout* cc) { myControl = cc; }

void UIMover::OnPointerDown(const PointerEventData&) {
    if (myControl) myControl->OnSelect(transform());
}

void UIMover::OnBeginDrag(const PointerEventData&) {
    if (myControl) myControl->OnSelect(transform());
    if (rect) StoreRect = rect->anchoredPosition;
}

void UIMover::OnDrag(const PointerEventData& eventData) {
    if (!rect) return;
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // Written as a negation so that NaN is caught along with zero and negatives before the
    // division.
    if (!(scale > 0.0f)) scale = 1.0f;
    // The delta is in screen pixels and the position in canvas units: 30 pixels at scale 1.5 move
    // the control by 20.
    rect->anchoredPosition = rect->anchoredPosition + eventData.delta / scale;
}

void UIMover::OnEndDrag(const PointerEventData&) {}
