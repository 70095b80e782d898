#pragma once
// DropItem: the scope slot of one long-weapon slot in the inventory screen; takes a dragged scope
// entry when that weapon can carry a scope.
#include "platform/core/Core.h"
#include "platform/ui/EventHandlers.h"

class RectTransform;
class ShootBehaviour;
class UIItemMove;

class DropItem : public Behaviour, public IDropHandler {
public:
    /// The entry in this slot, or none.
    Ref<UIItemMove> item;
    /// The weapon slot this scope slot serves (2 or 3).
    int WeaponID = 2;
    Ref<ShootBehaviour> player;

    void Start() override;
    void OnDrop(const PointerEventData& eventData) override;
    /// Puts the entry into this slot (an entry already here goes back to the list).
    void SetScrop(RectTransform* entry);
    /// True when no entry sits in the slot.
    bool isEmpty() const;
    /// Sends the entry back to the list and empties the slot.
    void RemoveScope();
};
