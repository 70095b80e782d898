/*
 * Accepts a scope entry dragged onto a weapon's scope slot and tells the entry which weapon it
 * serves. OnDrop filters by weapon and by the scope id taken from the entry's name; SetScrop then
 * makes the move without repeating those checks.
 */
#include "loot/DropItem.h"

#include "combat/ShootBehaviour.h"
#include "loot/UIItemMove.h"
#include "loot/WeaponAccess.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

void DropItem::Start() {
    if (!player) player = Object::FindObjectOfType<ShootBehaviour>();
}

void DropItem::OnDrop(const PointerEventData& eventData) {
    GameObject* dragged = eventData.pointerDrag.get();
    if (!dragged) return;
    if (!WeaponAccess::CanScope(player.get(), WeaponID)) return;
    if (UIItemMove::ScopeIdOf(dragged->name()) == 0) return;
    SetScrop(dragged->GetComponent<RectTransform>());
}

void DropItem::SetScrop(RectTransform* entry) {
    if (!entry) return;
    UIItemMove* move = entry->GetComponent<UIItemMove>();
    if (!move) return;
    // Dropping the entry that is already here must not send it back to the list, hence the
    // comparison.
    if (item && item.get() != move) item->remove();
    entry->transform()->SetParent(transform(), false);
    entry->anchoredPosition = Vector2::zero();  // centred in the slot
    item = move;
    move->OK(WeaponID);
}

bool DropItem::isEmpty() const {
    // An entry dragged back out of the slot no longer holds it.
    return !item || item->transform()->parent() != transform();
}

void DropItem::RemoveScope() {
    if (item) item->remove();
    item = nullptr;
}
