#pragma once
// Collision: what OnCollisionEnter/Stay/Exit receive, described from the receiver's side.
#include <vector>

#include "platform/physics/ContactPoint.h"

class GameObject;
class Rigidbody;
class Transform;

struct Collision {
    /// The other collider.
    Collider* collider = nullptr;
    /// The other collider's attached body, or null when it is static.
    Rigidbody* rigidbody = nullptr;
    /// The object of the other body when there is one, else the other collider's object.
    GameObject* gameObject = nullptr;
    /// Transform of that object.
    Transform* transform = nullptr;
    /// Contact points of this step (empty for exits).
    std::vector<ContactPoint> contacts;
    /// Velocity of the other body minus the receiver's body (m/s), taken before the step.
    Vector3 relativeVelocity;
    /// Total impulse the solver applied to the receiver for this pair in the step (N*s).
    Vector3 impulse;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};
