#include "combat/ShootBehaviour.h"

int ShootBehaviour::SelectWeapon(int slot) {
    const int before = activeWeapon;
    if (slot < 0 || slot >= kSlotCount) {
        Debug::LogWarning("ShootBehaviour: no weapon slot ", slot, " (slots are 0..", kSlotCount - 1, ")");
        return before;
    }
    activeWeapon = slot == activeWeapon ? 0 : slot;
    return before;
}
