#pragma once
// GroundLanding: lands a bot that appears just above the ground (a spawn point raised by 1 m)
// without a parachute ride: it drops onto the ground, and on touching it the bot starts thinking
// through its landing routine. A bot placed high in the air, or one whose parachute switched its
// controller off, is left to the parachute.
#include "platform/core/Core.h"

class AIController;

class GroundLanding : public Behaviour {
public:
    /// How far below the bot the ground may be for it to drop by itself, metres.
    float reach = 3.0f;
    /// True once the bot is falling onto the ground.
    bool dropping = false;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    /// Gives the bot back its scripts and starts its landing routine; the component then ends.
    void Landed();

private:
    Routine Begin();
};
