#pragma once
// ContactPoint: one point of contact between two colliders, seen from one of them.
#include "platform/math/Vector3.h"

class Collider;

struct ContactPoint {
    /// World position of the contact (midway between the two surfaces).
    Vector3 point;
    /// Unit normal pointing from the other collider towards this one.
    Vector3 normal;
    /// Distance between the surfaces in metres; negative while they penetrate.
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};
