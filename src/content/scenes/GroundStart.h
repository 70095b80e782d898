#pragma once
// GroundStart: development start of a match with the player already on the ground: tells the match
// controller that the player has left the aircraft, at the first moment a player could have jumped
// (once the aircraft is over the jump area), so the bots that leave with the player come down over
// the island rather than over the sea where the flight begins.
#include "platform/core/Core.h"

class GameController;

class GroundStart : public Behaviour {
public:
    Ref<GameController> controller;
    /// The aircraft and its jump area; without an aircraft the player counts as jumped at start.
    Ref<Transform> aircraft;
    Vector3 MapCenter;
    float CanJumpRadius = 0.0f;
    bool jumped = false;

    void Update() override;
};
