#pragma once
// ShootBehaviour: the human player's weapon handler. For now it only keeps which weapon slot is
// drawn, so that swimming, healing and vehicles can holster and redraw; firing comes later.
#include "movement/GenericBehaviour.h"

class ShootBehaviour : public GenericBehaviour {
public:
    /// Number of weapon slots; slot 0 means empty hands.
    static constexpr int kSlotCount = 4;

    /// The drawn slot, 0..3 (0: empty hands).
    int activeWeapon = 0;

    /// Draws `slot` (0 holsters); selecting the slot already drawn holsters it. Returns the slot
    /// drawn before, so that a caller can restore it. A slot outside 0..3 changes nothing.
    int SelectWeapon(int slot);
    /// Whether the fire button is firing the drawn weapon (never, until firing exists).
    bool IsShooting() const { return false; }
    /// The drawn slot.
    int getWeaponId() const { return activeWeapon; }
};
