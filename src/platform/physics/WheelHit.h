#pragma once
// WheelHit: where a wheel touches the ground.
#include "platform/math/Vector3.h"

class Collider;

struct WheelHit {
    Vector3 point;
    /// Unit ground normal.
    Vector3 normal;
    /// Rolling direction of the tyre on the ground (unit).
    Vector3 forwardDir;
    /// Sideways direction of the tyre on the ground (unit, to the right).
    Vector3 sidewaysDir;
    /// Suspension force pushing the car up at this wheel, in newtons.
    float force = 0.0f;
    /// 0 while the tyre grips, towards +1 when it spins under throttle or -1 when it locks under braking.
    float forwardSlip = 0.0f;
    /// Sideways speed of the tyre over the ground in m/s (positive to the right).
    float sidewaysSlip = 0.0f;
    Collider* collider = nullptr;
};
