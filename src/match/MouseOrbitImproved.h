#pragma once
// MouseOrbitImproved: the orbit camera of the drop phase (and of cars): orbits the followed object
// while the player looks around, and swings back behind it 2 seconds after the last sideways look.
#include "platform/core/Core.h"

class MouseOrbitImproved : public Behaviour {
public:
    /// Followed outside air mode (a car).
    Ref<Transform> target;
    float distance = 5.0f;
    /// Degrees per unit of look input, times 0.02.
    float xSpeed = 120.0f;
    float ySpeed = 120.0f;
    /// Pitch limits, degrees (the lower one is -50 in air mode and -4 otherwise while orbiting).
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    /// Distance outside air mode, metres.
    float CarDistance = 10.0f;
    /// Height of the camera above the followed object when following behind, and of the look point.
    float height = 5.0f;
    float Pheight = 5.0f;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    /// Followed in air mode (the aircraft, then the falling player).
    Ref<Transform> AirCraft;
    /// Distance in air mode, metres.
    float AirDist = 15.0f;
    /// Air mode.
    bool TargetAirCarft = false;
    /// Current yaw and pitch, degrees.
    float x = 0.0f;
    float y = 0.0f;
    /// Time of the last sideways look input (game time).
    float lastLookTime = -100.0f;

    void Start() override;
    void LateUpdate() override;
};
