/*
 * Holds one on/off state and keeps the check mark and the group in step with it. Clicks and
 * SetIsOn go through Set, which may refuse, then stores the state before any handler runs. A
 * disabled toggle leaves the group's list but keeps group_, so enabling it joins again.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    group_ = group;
    if (group) {
        group->RegisterToggle(this);
        if (isOn_) group->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* g = group_.get();
    if (isOn_ && !on && g && g->isActiveAndEnabled() && !g->allowSwitchOff) {
        bool otherOn = false;
        for (Toggle* t : g->toggles())
            if (t != this && t->isOn_) otherOn = true;
        if (!otherOn) return;  // the group needs one on
    }
    if (on == isOn_) {
        // The state is unchanged, but the check mark may not match it yet.
        ShowState();
        return;
    }
    isOn_ = on;
    ShowState();
    // The others go off first, so this toggle's own handlers already see them off.
    if (on && g) g->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowState() {
    if (Graphic* check = graphic.get()) check->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.get()) g->RegisterToggle(this);
    ShowState();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}
