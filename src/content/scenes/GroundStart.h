#pragma once
// GroundStart: development start of a match with the player already on the ground: tells the match
// controller that the player has left the aircraft.
#include "platform/core/Core.h"

class GameController;

class GroundStart : public Behaviour {
public:
    Ref<GameController> controller;
    void Start() override;
};
