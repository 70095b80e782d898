#pragma once
// AutoWeaponSpawner: a fixed spawn point that keeps one copy of its item and makes a new one a few
// seconds after the old one is taken.
#include "platform/core/Core.h"

class AutoWeaponSpawner : public Behaviour {
public:
    /// What this point holds.
    PrefabRef Item;
    /// Seconds between losing the item and the next copy.
    float time = 2.0f;
    /// The item is a weapon.
    bool isWeapon = false;
    /// Reserve given to each weapon copy.
    int bullets = 100;
    /// A respawn is pending.
    bool timerStarted = false;

    void Start() override;
    void Update() override;
    /// Creates the next copy as this point's child.
    void ReSpwnObj();
};
