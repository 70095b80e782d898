#pragma once
// WheelCollider: one wheel of a car, on a child object of the car's Rigidbody. The wheels of a body
// form one Bullet raycast vehicle: each wheel casts a ray down its suspension from its transform
// (the top of the travel), springs the car up and applies tyre grip, motor and brake forces.
#include "platform/physics/Collider.h"
#include "platform/physics/JointSpring.h"
#include "platform/physics/WheelFrictionCurve.h"
#include "platform/physics/WheelHit.h"

class WheelCollider final : public Collider {
public:
    ~WheelCollider() override;

    /// Wheel centre offset in the object's local space.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    /// Tyre radius in metres.
    float radius() const { return radius_; }
    void SetRadius(float radius);
    /// Suspension travel in metres, from the transform down.
    float suspensionDistance() const { return suspensionDistance_; }
    void SetSuspensionDistance(float distance);
    /// Spring and damper. The spring is neutral at full extension (Bullet's raycast vehicle ties the
    /// ray to the rest length), so targetPosition is kept for the templates only.
    const JointSpring& suspensionSpring() const { return spring_; }
    void SetSuspensionSpring(const JointSpring& spring);
    /// Wheel mass in kg (kept for the templates; the raycast vehicle has no wheel inertia).
    float mass() const { return mass_; }
    void SetMass(float mass);
    const WheelFrictionCurve& forwardFriction() const { return forwardFriction_; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& sidewaysFriction() const { return sidewaysFriction_; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);

    /// Drive torque in N*m (positive drives forwards). Ignored on a wheel while it brakes.
    float motorTorque() const { return motorTorque_; }
    void SetMotorTorque(float torque);
    /// Brake torque in N*m (not negative).
    float brakeTorque() const { return brakeTorque_; }
    void SetBrakeTorque(float torque);
    /// Steering angle in degrees about the car's up axis; positive turns right.
    float steerAngle() const { return steerAngle_; }
    void SetSteerAngle(float degrees);

    /// Wheel speed in revolutions per minute (positive rolling forwards).
    float rpm() const;
    bool isGrounded() const;
    /// World pose of the wheel: suspension, steering and rolling applied.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    /// The ground contact of the last physics step; false when the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;

    Bounds bounds() const override;
    void AppendTriangles(std::vector<Vector3>&, std::vector<int>&) const override {}

    btCollisionShape* BuildShape(const Vector3&) override { return nullptr; }
    bool RaycastShape(const Pose&, const Vector3&, const Vector3&, const Vector3&, float, float&, Vector3&,
                      int&) const override {
        return false;
    }
    bool SphereCastShape(const Pose&, const Vector3&, const Vector3&, const Vector3&, float, float, float&, Vector3&,
                         Vector3&, int&) const override {
        return false;
    }
    bool OverlapSphereShape(const Pose&, const Vector3&, const Vector3&, float) const override { return false; }
    bool isWheel() const override { return true; }
    float Volume(const Vector3&) const override { return 0.0f; }

private:
    friend class PhysicsWorld;
    Vector3 center_;
    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    JointSpring spring_;
    float mass_ = 20.0f;
    WheelFrictionCurve forwardFriction_;
    WheelFrictionCurve sidewaysFriction_ = {0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque_ = 0.0f;
    float brakeTorque_ = 0.0f;
    float steerAngle_ = 0.0f;
    Ref<Collider> groundCollider_;  // written by the vehicle's ray each step
    // The last world pose worked out and what it came from: a parked car's wheel asks the same
    // every frame.
    struct PoseMemo {
        bool valid = false;
        uint32_t transformVersion = 0;
        Vector3 center;
        float suspension = 0.0f, rotation = 0.0f, steer = 0.0f;
        Vector3 position;
        Quaternion rotationOut;
    };
    mutable PoseMemo poseMemo_;
    // The last ground contact worked out and what it came from (the vehicle's contact, the car's
    // motion, the wheel's pose, steering and brake).
    struct HitMemo {
        bool valid = false;
        uint32_t transformVersion = 0;
        float inputs[19] = {};
        WheelHit hit;
    };
    mutable HitMemo hitMemo_;
};
