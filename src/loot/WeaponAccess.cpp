/*
 * Connects inventory entries with the weapons a ShootBehaviour holds, addressed by slot number.
 * CheckScope goes through the carried scopes and passes each one not yet installed to OfferScope
 * while a scope slot is empty; FitScope and TakeScopeOff change the weapon itself. A null handler
 * or an empty weapon slot is tolerated throughout.
 */
#include "loot/WeaponAccess.h"

#include "combat/InteractiveWeapon.h"
#include "combat/ShootBehaviour.h"
#include "loot/DropItem.h"
#include "loot/Invectory.h"
#include "loot/PickableItem.h"
#include "loot/UIItemMove.h"
#include "platform/ui/RectTransform.h"

namespace {
// Order matters: OfferScope tries slot 2 first, so it wins when both could take the scope.
constexpr int kLongSlots[] = {2, 3};

InteractiveWeapon* WeaponIn(ShootBehaviour* handler, int slot) {
    return handler ? handler->getWeaponByID(slot) : nullptr;
}

/// The inventory screen's scope slot serving weapon slot `slot`.
DropItem* ScopeSlotFor(int slot) {
    // Passing true includes inactive objects, so the slots are found even while their screen is
    // hidden.
    for (DropItem* d : Object::FindObjectsOfType<DropItem>(true))
        if (d->WeaponID == slot) return d;
    return nullptr;
}
}  // namespace

namespace WeaponAccess {

bool CanScope(ShootBehaviour* handler, int slot) {
    InteractiveWeapon* w = WeaponIn(handler, slot);
    return w && w->CanScope;
}

// False means the slot holds no weapon; UIItemMove::OK then returns the entry to the list.
bool FitScope(ShootBehaviour* handler, int slot, int scopeId) {
    InteractiveWeapon* w = WeaponIn(handler, slot);
    if (!w) return false;
    w->SetScope(scopeId);
    return true;
}

void TakeScopeOff(ShootBehaviour* handler, int slot) {
    if (InteractiveWeapon* w = WeaponIn(handler, slot)) w->SetScope(0);
}

void OfferScope(ShootBehaviour* handler, RectTransform* entry) {
    if (!entry) return;
    for (int slot : kLongSlots) {
        // Also skips a slot without a weapon, since CanScope is false there.
        if (!CanScope(handler, slot)) continue;
        DropItem* drop = ScopeSlotFor(slot);
        if (drop && drop->isEmpty()) {
            drop->SetScrop(entry);
            return;
        }
    }
}

void CheckScope(ShootBehaviour* handler) {
    if (!handler) return;
    Invectory* inv = handler->GetComponent<Invectory>();
    if (!inv) return;
    // Copied: fitting moves entries but never changes the list.
    const std::vector<Ref<PickableItem>> scopes = inv->getScopeList();
    for (const Ref<PickableItem>& scope : scopes) {
        if (!scope || !scope->inventyUI || scope->inventyUI->isInstalled()) continue;
        // Looked up again for each scope, because the one before may just have filled a slot.
        DropItem* first = ScopeSlotFor(2);
        DropItem* second = ScopeSlotFor(3);
        if ((first && first->isEmpty()) || (second && second->isEmpty()))
            OfferScope(handler, scope->inventyUI->GetComponent<RectTransform>());
    }
}

void EmptyScopeSlot(int slot) {
    if (DropItem* drop = ScopeSlotFor(slot)) drop->RemoveScope();
}

void SetReserve(GameObject* weapon, int rounds) {
    if (!weapon) return;
    if (InteractiveWeapon* w = weapon->GetComponent<InteractiveWeapon>()) w->totalBullets = rounds;
}

}  // namespace WeaponAccess
