#pragma once
// PhysicsObjectTag: what the world stores in each Bullet collision object's user pointer, so the
// filters, queries and contact code can get from a Bullet object back to our components.
#include <cstdint>

class Collider;
class Rigidbody;

struct PhysicsObjectTag {
    /// The collider of a single-collider object (static collider or trigger); null for a body's compound.
    Collider* collider = nullptr;
    /// The body of a compound, or the body a trigger part moves with; null for static objects.
    Rigidbody* body = nullptr;
    /// Layer bits of the colliders in the object.
    uint32_t layerBits = 0;
    bool trigger = false;
    /// A body simulated by forces (not kinematic).
    bool dynamic = false;
};
