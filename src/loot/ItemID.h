#pragma once
// ItemID: a toggle of the outfit screen that is locked below a rank.
#include "platform/core/Core.h"

class Toggle;

class ItemID : public Behaviour {
public:
    Ref<Toggle> t;
    int ID = 0;
    bool Unlocked = false;
    /// Lowest rank that may use it.
    int unlockLevel = 0;

    void Start() override;
    /// 0.2 s later: unlocked (and usable) when rank >= unlockLevel.
    void setPlayerLevel(int rank);
    /// 0.2 s later: switches the toggle on.
    void Select();
    bool isOn() const;
};
