#pragma once
// WheelFrictionCurve: tyre grip in one direction. The raycast vehicle models grip as a friction
// coefficient scaled by `stiffness`; the curve points are kept for the templates.

struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    /// Multiplies the grip (1 = normal road tyre, 0 = no grip).
    float stiffness = 1.0f;
};
