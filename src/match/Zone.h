#pragma once
// Zone: the shrinking safe zone. Its phase number `CZone` paces the bot spawner; StopDamage ends
// its damage for good.
#include "platform/core/Core.h"

class Zone : public Behaviour {
public:
    /// Phase number: index of the current target circle.
    int CZone = 0;
    /// Whether the zone still hurts those outside it.
    bool RUN = true;

    /// Ends the damage at once; no zone damage is dealt afterwards.
    void StopDamage();
};
