#pragma once
// Blast: an explosion at its object's position: everything within 5 m that a ray from the blast
// reaches is hurt, the damage falling off as 1 / distance.
#include "platform/core/Core.h"

class Blast : public Behaviour {
public:
    /// What the explosion sees.
    int layer = ~0;
    /// Weapon id reported for explosion damage.
    int32_t feedId = 15;

    /// Sets the explosion off now.
    void BlastThis();

    static constexpr float kRadius = 5.0f;
    static constexpr float kPlayerDamage = 50.0f;  // x 1 / distance
    static constexpr float kBotDamage = 90.0f;
    static constexpr float kCarDamage = 1000.0f;
};
