/*
 * Turns a drop into an inventory removal: the dragged entry object goes to the player's Invectory,
 * looked up once and kept.
 */
#include "loot/ItemRemover.h"

#include "loot/Invectory.h"
#include "platform/ui/PointerEventData.h"

void ItemRemover::OnDrop(const PointerEventData& eventData) {
    GameObject* dragged = eventData.pointerDrag.get();
    if (!dragged) return;
    Debug::Log(dragged->name());
    if (!player) player = Object::FindObjectOfType<Invectory>();
    if (player) player->RemoveItem(dragged);
}
