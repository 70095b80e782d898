#pragma once
// RaycastHit: what a ray or sphere cast hit.
#include "platform/math/Vector3.h"

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    /// World point of impact (for a sphere cast: the touching point on the collider's surface).
    Vector3 point;
    /// Unit surface normal at the impact, facing the caster.
    Vector3 normal;
    /// Metres from the origin along the (unit) direction to the impact (sphere casts: to the
    /// sphere centre at the moment of contact).
    float distance = 0.0f;
    /// Triangle of a mesh or terrain collider that was hit, else -1.
    int triangleIndex = -1;
    Collider* collider = nullptr;
    /// The collider's attached body, or null for static colliders.
    Rigidbody* rigidbody = nullptr;
    /// The body's transform when there is a body, else the collider's transform.
    Transform* transform = nullptr;
};
