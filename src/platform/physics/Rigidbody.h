#pragma once
// Rigidbody: puts its object under physics. Dynamic bodies are moved by forces and write their pose
// to the transform after each step; kinematic ones follow their transform (or MovePosition) and
// push dynamic bodies. The colliders of the object and its children (down to the next Rigidbody)
// form the body's shape.
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/physics/PhysicsObjectTag.h"

class Collider;
class PhysicsWorld;
class WheelCollider;
class btRigidBody;
class btCompoundShape;
class btMotionState;
class btActionInterface;
class btCollisionObject;

enum class ForceMode {
    Force,           ///< N, applied over the next step (mass matters)
    Acceleration,    ///< m/s^2, applied over the next step (mass ignored)
    Impulse,         ///< N*s, changes the velocity at once (mass matters)
    VelocityChange,  ///< m/s, changes the velocity at once (mass ignored)
};

/// Axes a body may not move along or turn about (world axes). Values combine as bit flags.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody final : public Behaviour {
public:
    ~Rigidbody() override;

    /// Mass in kg (> 0).
    float mass() const { return mass_; }
    void SetMass(float kg);
    bool isKinematic() const { return kinematic_; }
    /// Switches between kinematic and dynamic at once. A body turning dynamic starts at rest.
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);

    /// Linear velocity of the centre of mass in m/s.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    /// Angular velocity in rad/s (world axes).
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    /// All three rotation axes frozen (a character capsule that must not tip over).
    bool freezeRotation() const { return HasFlag(constraints_, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool freeze);

    /// Linear drag: each step the velocity is divided by (1 + dt * drag).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    /// Centre of mass relative to the object's position, in the body's (rotated, unscaled) frame.
    /// Computed from the colliders (volume-weighted) until set.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    /// Goes back to the centre of mass computed from the colliders.
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Force given in the body's local axes.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Torque in N*m (Force/Impulse) or rad/s^2 and rad/s (Acceleration/VelocityChange), world axes.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// Force applied at a world point (adds the matching torque about the centre of mass).
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    /// Push away from an explosion: force falls off linearly to 0 at `radius` (0 = no fall-off);
    /// upwardsModifier moves the explosion centre down by that many metres.
    void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    /// Velocity of the body at a world point.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    /// Kinematic: the body moves to the pose during the next step (pushing what is in the way) and the
    /// transform follows after the step. Dynamic: the body is placed there before the next step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    /// Pose of the body (its object's position and rotation as the physics sees it).
    Vector3 position() const;
    Quaternion rotation() const;
    /// Places the body and its transform at once.
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);

    /// Mass-normalised kinetic energy (m^2/s^2) below which the body may fall asleep.
    float sleepThreshold() const { return sleepThreshold_; }
    void SetSleepThreshold(float threshold);
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    /// The colliders that make up the body's shape, in shape order (triggers not included).
    const std::vector<Collider*>& colliders() const { return colliders_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnSceneChanged() override;

    PhysicsWorld* world() const { return world_; }

private:
    friend class PhysicsWorld;
    friend class WheelCollider;
    bool CheckFinite(const Vector3& v, const char* what) const;
    /// Bullet damping for the drags at a step length.
    void ApplyDamping(float dt);
    void ApplyConstraints();
    void ApplySleeping();
    /// Pose of the object (root) from the Bullet body.
    void BodyRootPose(Vector3& position, Quaternion& rotation) const;

    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float sleepThreshold_ = 0.005f;
    bool comSet_ = false;
    Vector3 userCom_;
    Vector3 com_;                    // centre of mass in use (body frame)
    Vector3 storedVelocity_;         // while not in a world
    Vector3 storedAngularVelocity_;  // while not in a world
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;
    bool movedThisStep_ = false;

    // Registration state, owned by the world.
    PhysicsWorld* world_ = nullptr;
    btRigidBody* body_ = nullptr;
    btCompoundShape* compound_ = nullptr;
    btMotionState* motionState_ = nullptr;
    btActionInterface* vehicle_ = nullptr;
    PhysicsObjectTag tag_;
    std::vector<Collider*> colliders_;            // compound children, index = child index
    std::vector<Collider*> triggerParts_;         // trigger colliders moving with the body, index = child index
    btCompoundShape* triggerCompound_ = nullptr;  // the trigger parts as one shape (null without any)
    btCollisionObject* triggerObject_ = nullptr;  // its Bullet object, placed at the body's root
    PhysicsObjectTag triggerTag_;                 // for triggerObject_
    std::vector<WheelCollider*> wheels_;
    std::vector<Collider*> shapelessParts_;  // attached colliders with nothing to collide with
    Vector3 stepStartVelocity_;
    uint32_t syncedVersion_ = 0;
    int listIndex_ = -1;
    int depth_ = 0;
    float dampingStep_ = -1.0f;                   // dt the Bullet damping was computed for
    float vehicleRestTime_ = 0.0f;                // a car: seconds it has stood still without engine torque
    mutable uint64_t partHookStamp_[2] = {0, 0};  // physics step the next flags were worked out for: solid, trigger parts
    mutable bool partObjectsHook_[2] = {false, false};  // some part object (not the body's) takes trigger calls
};
