/*
 * Keeps a list of toggles without duplicates and switches them off by writing isOn_ directly.
 * Going through Toggle::Set instead would let the group's own rule refuse to switch off the last
 * one.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (toggle && std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) { std::erase(toggles_, toggle); }

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    // Walks a copy, because a handler may add or remove toggles and so invalidate iterators into
    // toggles_.
    for (Toggle* t : std::vector<Toggle*>(toggles_)) {
        if (t == toggle || !t->isOn_) continue;
        t->isOn_ = false;
        t->ShowState();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles_)
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    for (Toggle* t : std::vector<Toggle*>(toggles_)) {
        if (!t->isOn_) continue;
        t->isOn_ = false;
        t->ShowState();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::Start() {
    // Takes the toggle registered first, and its onValueChanged runs.
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) toggles_.front()->SetIsOn(true);
}
