#pragma once
// JumpArea: where the drop phase lets the player out of the aircraft: its object stands at the
// map centre (the aircraft's MapCenter) and the radius is measured on the ground plane.
#include "platform/core/Core.h"

class JumpArea : public Behaviour {
public:
    /// Radius of the jump area around this object's position, metres on the ground plane
    /// (the parachutes' CanJumpRadius).
    float CanJumpRadius = 680.0f;
    /// Distance from the centre at which a flight ends, metres (the aircraft's DetroyOD).
    float DetroyOD = 5000.0f;

    /// Whether a world point lies inside the area (ground plane, the edge counts as inside).
    bool Contains(const Vector3& point) const {
        const Vector3 c = transform()->position();
        const float dx = point.x - c.x, dz = point.z - c.z;
        return dx * dx + dz * dz <= CanJumpRadius * CanJumpRadius;
    }
};
