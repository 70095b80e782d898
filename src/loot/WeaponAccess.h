#pragma once
// WeaponAccess: what the inventory asks of the player's weapon slots (scopes and ammunition), in
// one place so the loot code reads the weapon handler the same way everywhere.
class GameObject;
class RectTransform;
class ShootBehaviour;

namespace WeaponAccess {
/// Whether the weapon in `slot` exists and takes scopes.
bool CanScope(ShootBehaviour* handler, int slot);
/// Fits scope id (1 red dot, 2 2X, 3 4X) on the weapon in `slot`; false when the slot is empty.
bool FitScope(ShootBehaviour* handler, int slot, int scopeId);
/// Takes any scope off the weapon in `slot`.
void TakeScopeOff(ShootBehaviour* handler, int slot);
/// Offers a carried scope's list entry to the long weapons (fitted into an empty scope slot).
void OfferScope(ShootBehaviour* handler, RectTransform* entry);
/// Offers each carried scope that is not fitted to the long weapons (after a change of weapons).
void CheckScope(ShootBehaviour* handler);
/// A weapon left `slot`: its scope slot's entry goes back to the list.
void EmptyScopeSlot(int slot);
/// Sets the reserve (totalBullets) of the weapon on `weapon`; nothing for other objects.
void SetReserve(GameObject* weapon, int rounds);
}  // namespace WeaponAccess
