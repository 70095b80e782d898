#pragma once
// ItemPlacer: marks a loot spawn point; only its transform matters.
#include "platform/core/Core.h"

class ItemPlacer : public Behaviour {
public:
    /// Removes the marker component; the transform stays as the spawn point.
    void Dest() { Object::Destroy(this); }
};
