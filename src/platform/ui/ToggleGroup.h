#pragma once
// ToggleGroup: keeps at most one of its toggles on (exactly one unless allowSwitchOff).
#include <vector>

#include "platform/core/Behaviour.h"

class Toggle;

class ToggleGroup : public Behaviour {
public:
    /// Whether the toggle that is on may be switched off, leaving none on.
    bool allowSwitchOff = false;

    /// Switches every other toggle of the group off (their onValueChanged runs when notify).
    void NotifyToggleOn(Toggle* toggle, bool notify = true);
    bool AnyTogglesOn() const;
    /// The toggles of the group that are on.
    std::vector<Toggle*> ActiveToggles() const;
    /// Switches every toggle off, allowSwitchOff or not.
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Toggle*>& toggles() const { return toggles_; }

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);

    /// Without allowSwitchOff, switches the first toggle on when none is.
    void Start() override;

private:
    std::vector<Toggle*> toggles_;
};
