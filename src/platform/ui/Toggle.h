#pragma once
// Toggle: an on/off switch flipped by a click, optionally one of a ToggleGroup (at most one on).
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    /// Called with the new state whenever it changes (not by SetIsOnWithoutNotify).
    UiEvent<bool> onValueChanged;
    /// Shown while on (enabled), hidden while off (the check mark).
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    /// Switches; inside a group that does not allow switching off, the only toggle on stays on.
    /// Switching one on switches the others of its group off.
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* group() const { return group_.get(); }
    /// Joins a group (null leaves it).
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(const PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowState();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};
