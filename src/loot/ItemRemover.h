#pragma once
// ItemRemover: the area of the inventory screen onto which an entry is dragged to throw its item
// back into the world.
#include "platform/core/Core.h"
#include "platform/ui/EventHandlers.h"

class Invectory;

class ItemRemover : public Behaviour, public IDropHandler {
public:
    Ref<Invectory> player;

    void OnDrop(const PointerEventData& eventData) override;
};
