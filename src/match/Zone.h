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
    /// The red wall (its position is the wall's centre) and the green target circle.
    Ref<GameObject> redObj;
    Ref<GameObject> greenObj;
    /// Radii of the red wall and of the green circle, metres.
    float ZoneRad = 0.0f;
    float ZoneGreen = 0.0f;

    /// Damage of one tick outside for the current phase: 1, 2, 4, then 8 health points.
    int zoneDemage() const { return CZone <= 0 ? 1 : CZone == 1 ? 2 : CZone == 2 ? 4 : 8; }
    /// Ends the damage at once; no zone damage is dealt afterwards.
    void StopDamage();
};
