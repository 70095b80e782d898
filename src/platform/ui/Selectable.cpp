/*
 * Derives one state from pointer counts, the selected flag and interactability, and tints a
 * graphic with that state's colour. The event handlers change the counts or the flag and then call
 * ApplyState, which picks the wanted tint and starts a fade towards it. Update calls ApplyState
 * again, then advances a running fade in unscaled time. OnEnable applies the tint at once, and
 * OnDisable clears the counts, the selection and the fade.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject()); }

// The order of the tests is the priority. A widget that is pressed, selected and hovered reports
// Pressed; after the release it reports Selected, and Highlighted shows only when it is not
// selected.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown()) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (isPointerInside()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::Install()) es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    // Enters are counted, so two enters followed by one exit still leave the pointer inside.
    ++pointerInside_;
    ApplyState(false);
}

void Selectable::OnPointerExit(const PointerEventData&) {
    if (pointerInside_ > 0) --pointerInside_;
    ApplyState(false);
}

void Selectable::OnPointerDown(const PointerEventData&) {
    // A press refused here is not counted. Its release then finds the count at zero, and the guard
    // in OnPointerUp keeps it from going negative.
    if (!IsInteractable()) return;
    ++pointerDown_;
    if (SelectsOnPress()) Select();
    ApplyState(false);
}

void Selectable::OnPointerUp(const PointerEventData&) {
    if (pointerDown_ > 0) --pointerDown_;
    ApplyState(false);
}

void Selectable::OnSelect() {
    selected_ = true;
    ApplyState(false);
}

void Selectable::OnDeselect() {
    selected_ = false;
    ApplyState(false);
}

Graphic* Selectable::tintTarget() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyState(true); }

void Selectable::OnDisable() {
    pointerInside_ = 0;
    pointerDown_ = 0;
    if (selected_)
        if (EventSystem* es = EventSystem::current(); es && es->selectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    selected_ = false;
    // tintTo_ keeps the colour of the last state, so OnEnable must apply with instant set.
    // Otherwise an unchanged state would stop at the comparison in ApplyState and leave the
    // graphic white.
    if (Graphic* g = tintTarget(); g && transition == Transition::ColorTint) g->SetTint(Color::white());
    fading_ = false;
}

void Selectable::ApplyState(bool instant) {
    if (transition != Transition::ColorTint) return;
    Color c;
    switch (currentSelectionState()) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    const float m = colors.colorMultiplier;
    // Alpha is scaled too: a disabled alpha of 0.5 with a multiplier of 2 becomes 1.
    c = Color(c.r * m, c.g * m, c.b * m, c.a * m);
    // The tint wanted is known before the graphic is looked for: most calls (every frame's) want
    // what they wanted last time and stop here.
    if (c == tintTo_ && !instant) return;
    Graphic* g = tintTarget();
    if (!g) return;
    // Stored only once a graphic is found, so a widget without one tries again on the next call.
    tintTo_ = c;
    if (instant || colors.fadeDuration <= 0.0f) {
        g->SetTint(c);
        fading_ = false;
        return;
    }
    // Starting from the tint now shown lets a change in mid-fade continue without a jump.
    tintFrom_ = g->tint();
    fadeElapsed_ = 0.0f;
    fading_ = true;
}

void Selectable::Update() {
    ApplyState(false);  // interactable and CanvasGroup changes show without an event
    if (!fading_) return;
    Graphic* g = tintTarget();
    if (!g) {
        fading_ = false;
        return;
    }
    fadeElapsed_ += Time::unscaledDeltaTime();
    // With a duration of 0.1, 0.05 seconds elapsed gives t = 0.5. A duration set to 0 during a
    // fade gives 1 and ends it in this frame.
    const float t = colors.fadeDuration > 0.0f ? fadeElapsed_ / colors.fadeDuration : 1.0f;
    g->SetTint(Color::Lerp(tintFrom_, tintTo_, t));
    if (t >= 1.0f) fading_ = false;
}
