#pragma once
// Rotate: spins its object clockwise on screen (about z) at a steady rate.
#include "platform/core/Core.h"

class Rotate : public Behaviour {
public:
    /// Degrees per second.
    float speed = 60.0f;

    void Update() override;
};
