#pragma once
// JointSpring: a spring with a damper, as wheel suspensions use it.

struct JointSpring {
    /// Spring rate in N/m.
    float spring = 35000.0f;
    /// Damping in N*s/m.
    float damper = 4500.0f;
    /// Rest position along the travel, 0 = fully extended .. 1 = fully compressed.
    float targetPosition = 0.5f;
};
