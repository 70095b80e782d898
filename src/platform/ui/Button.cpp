/*
 * Sends pointer clicks and scripted Click() calls through one check.
 */
#include "platform/ui/Button.h"

void Button::Click() {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }
