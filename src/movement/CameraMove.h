#pragma once
// CameraMove: a free-flying camera for looking around a scene with keyboard and mouse (mouse to
// turn, the move keys to fly, Shift fast, Control slow, Q up and E down).
#include "platform/core/Core.h"

class CameraMove : public Behaviour {
public:
    /// Degrees per second at full look axis.
    float cameraSensitivity = 90.0f;
    /// Metres per second up and down (Q / E).
    float climbSpeed = 4.0f;
    /// Metres per second, and its factors with Control and Shift held.
    float normalMoveSpeed = 10.0f;
    float slowMoveFactor = 0.25f;
    float fastMoveFactor = 3.0f;
    /// Yaw and pitch, degrees.
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    /// Leave the pointer free and visible.
    bool showCursor = true;

    void Start() override;
    void Update() override;
};
