/*
 * Moves the muzzle and left-hand anchors between the skin model and its parent, skipping an anchor
 * that is not set.
 */
#include "combat/WeaponData.h"

void WeaponData::UnParent() {
    Transform* up = transform()->parent();
    for (GameObject* a : {muzzlePos.get(), LeftHandPos.get()})
        if (a) a->transform()->SetParent(up, true);
}

void WeaponData::Reparent() {
    for (GameObject* a : {muzzlePos.get(), LeftHandPos.get()})
        if (a) a->transform()->SetParent(transform(), true);
}
