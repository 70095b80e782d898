#include "loot/WeaponAccess.h"

#include "combat/ShootBehaviour.h"

namespace WeaponAccess {
// The weapon handler has no weapon slots yet: nothing can take a scope.
bool CanScope(ShootBehaviour*, int) { return false; }
bool FitScope(ShootBehaviour*, int, int) { return false; }
void TakeScopeOff(ShootBehaviour*, int) {}
void OfferScope(ShootBehaviour*, RectTransform*) {}
void SetReserve(GameObject*, int) {}
}  // namespace WeaponAccess
