#pragma once
// WeaponData: marks, on one skin model of a weapon, where that model's muzzle and left-hand grip lie.
#include "platform/core/Core.h"

class WeaponData : public Behaviour {
public:
    /// Muzzle position and orientation for this skin model.
    Ref<GameObject> muzzlePos;
    /// Left-hand grip for this skin model.
    Ref<GameObject> LeftHandPos;

    /// Moves both anchors up to the skin model's parent.
    void UnParent();
    /// Moves both anchors back under the skin model.
    void Reparent();
};
