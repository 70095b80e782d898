#pragma once
// UIMoveRotate: a decorative drift: steady spin and travel, an optional jump back after a distance,
// and an optional breathing scale.
#include "platform/core/Core.h"

class UIMoveRotate : public Behaviour {
public:
    /// Degrees per second about x, y, z (own axes).
    Vector3 roateSpeed;
    /// Units per second (own axes).
    Vector3 moveSpeed;
    float scale = 1.0f;
    float scaleSpeed = 0.0f;
    bool useScale = false;
    bool ResetDist = false;
    float resetDist = 0.0f;
    /// Start position (taken at start).
    Vector3 stPos;
    /// Phase of the breathing scale.
    float v = 0.0f;

    void Start() override;
    void Update() override;
};
