#pragma once
// CaratBox: a crate that settles onto the ground below it and disappears after a while.
#include "platform/core/Core.h"

class CaratBox : public Behaviour {
public:
    /// Height above the hit point the crate rests at, metres.
    float collHeight = 0.2f;
    /// Seconds until the crate is removed.
    float destroyTimer = 40.0f;
    /// Settled on the ground.
    bool ground = false;

    void OnEnable() override;
    void Start() override;
    void Update() override;
};
