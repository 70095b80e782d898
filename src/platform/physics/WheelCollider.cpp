/*
 * Stores one wheel's settings and reads its simulated state back from the Bullet vehicle of the
 * registered body. The setters check and store values without touching the vehicle here. The
 * readers go through the body, its vehicle and the wheel index, and fall back to a resting answer
 * when one is missing or out of range. GetWorldPose and GetGroundHit keep their last result in
 * mutable memos, so these const calls write to the object, and each memo must compare everything
 * its result depends on.
 */
#include "platform/physics/WheelCollider.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace {
Vector3 V3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

bool Finite(float v) { return std::isfinite(v); }
// Exact comparison with no tolerance: 0 and -0 match, and a NaN matches nothing, so it forces a
// fresh computation.
bool SameBits(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

WheelCollider::~WheelCollider() { LeaveWorldQuietly(); }

void WheelCollider::SetCenter(const Vector3& center) {
    if (!center.IsFinite()) {
        Debug::LogWarning("WheelCollider.center on '", name(), "' must be finite; kept");
        return;
    }
    center_ = center;
}

void WheelCollider::SetRadius(float radius) {
    // NaN fails every ordered comparison, so without the Finite test it would pass the range check
    // and be stored.
    if (!Finite(radius) || radius <= 0.0f) {
        Debug::LogWarning("WheelCollider.radius on '", name(), "' must be positive; kept");
        return;
    }
    radius_ = radius;
}

void WheelCollider::SetSuspensionDistance(float distance) {
    if (!Finite(distance) || distance < 0.0f) {
        Debug::LogWarning("WheelCollider.suspensionDistance on '", name(), "' must not be negative; kept");
        return;
    }
    suspensionDistance_ = distance;
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring) {
    // One bad value rejects the whole setting, so the old spring is never paired with a new
    // damper.
    if (!Finite(spring.spring) || !Finite(spring.damper) || spring.spring < 0.0f || spring.damper < 0.0f) {
        Debug::LogWarning("WheelCollider.suspensionSpring on '", name(), "' needs finite, non-negative values; kept");
        return;
    }
    spring_ = spring;
}

void WheelCollider::SetMass(float mass) {
    if (!Finite(mass) || mass <= 0.0f) {
        Debug::LogWarning("WheelCollider.mass on '", name(), "' must be positive; kept");
        return;
    }
    mass_ = mass;
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve) { forwardFriction_ = curve; }
void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve) { sidewaysFriction_ = curve; }

void WheelCollider::SetMotorTorque(float torque) {
    if (Finite(torque)) motorTorque_ = torque;
}

void WheelCollider::SetBrakeTorque(float torque) {
    // A negative torque becomes 0, which GetGroundHit reads as not braking.
    if (Finite(torque)) brakeTorque_ = std::max(0.0f, torque);
}

void WheelCollider::SetSteerAngle(float degrees) {
    if (Finite(degrees)) steerAngle_ = degrees;
}

float WheelCollider::rpm() const {
    const Rigidbody* car = registeredBody();
    if (!car || !car->vehicle_ || wheelIndex() < 0) return 0.0f;
    const auto* vehicle = static_cast<const btRaycastVehicle*>(car->vehicle_);
    // Bullet checks the index only by assertion, so it is tested here before getWheelInfo.
    if (wheelIndex() >= vehicle->getNumWheels()) return 0.0f;
    const float dt = Time::fixedDeltaTime();
    if (dt <= 0.0f) return 0.0f;
    // Radians turned in the last step become turns per minute: 0.5 rad in a 0.02 s step is 25
    // rad/s, about 239 rpm.
    return vehicle->getWheelInfo(wheelIndex()).m_deltaRotation / dt * 60.0f / (2.0f * Mathf::PI);
}

bool WheelCollider::isGrounded() const {
    const Rigidbody* car = registeredBody();
    if (!car || !car->vehicle_ || wheelIndex() < 0) return false;
    const auto* vehicle = static_cast<const btRaycastVehicle*>(car->vehicle_);
    if (wheelIndex() >= vehicle->getNumWheels()) return false;
    return vehicle->getWheelInfo(wheelIndex()).m_raycastInfo.m_isInContact;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform* t = transform();
    // Without a vehicle the wheel is shown hanging at full travel, steered but not rolled.
    float suspension = suspensionDistance_;
    float turned = 0.0f;  // the wheel's roll in radians, as the vehicle keeps it
    const Rigidbody* car = registeredBody();
    if (car && car->vehicle_ && wheelIndex() >= 0) {
        const auto* vehicle = static_cast<const btRaycastVehicle*>(car->vehicle_);
        if (wheelIndex() < vehicle->getNumWheels()) {
            const btWheelInfo& info = vehicle->getWheelInfo(wheelIndex());
            suspension = info.m_raycastInfo.m_suspensionLength;
            turned = info.m_rotation;
        }
    }
    // The version is taken before the pose is read: any later move of the wheel or the car changes it.
    PoseMemo& memo = poseMemo_;
    const uint32_t version = t->changeVersion();
    if (memo.valid && memo.transformVersion == version && memo.suspension == suspension && memo.rotation == turned &&
        memo.steer == steerAngle_ && SameBits(memo.center, center_)) {
        position = memo.position;
        rotation = memo.rotationOut;
        return;
    }
    // The vehicle's roll angle keeps adding up, so whole turns are taken off first: 7 rad leaves
    // about 0.717 rad, or 41 degrees. fmod keeps the sign for a wheel rolling backwards.
    const float rolled = std::fmod(turned, 2.0f * Mathf::PI) * Mathf::Rad2Deg;
    position = t->TransformPoint(center_) - t->up() * suspension;
    // The rightmost rotation acts first: the wheel rolls about its own axle, steering then turns
    // that axle, and the object's rotation comes last. Swapping the first two would roll a steered
    // wheel about the unsteered axle.
    rotation = t->rotation() * Quaternion::AngleAxis(steerAngle_, Vector3::up()) *
               Quaternion::AngleAxis(rolled, Vector3::right());
    // Filled by position, so the order must follow PoseMemo's fields; swapped floats would still
    // compile.
    memo = PoseMemo{true, version, center_, suspension, turned, steerAngle_, position, rotation};
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    const Rigidbody* car = registeredBody();
    if (!car || !car->vehicle_ || !car->body_ || wheelIndex() < 0) return false;
    const auto* vehicle = static_cast<const btRaycastVehicle*>(car->vehicle_);
    if (wheelIndex() >= vehicle->getNumWheels()) return false;
    const btWheelInfo& info = vehicle->getWheelInfo(wheelIndex());
    if (!info.m_raycastInfo.m_isInContact) return false;
    const btRigidBody* body = car->body_;
    // Any brake torque makes the reported slip negative, even with motor torque set.
    const float sign = brakeTorque_ > 0.0f ? -1.0f : 1.0f;
    // Everything the contact is worked out from; a parked car's wheels ask the same every frame.
    const btVector3& point = info.m_raycastInfo.m_contactPointWS;
    const btVector3& normal = info.m_raycastInfo.m_contactNormalWS;
    const btVector3& linear = body->getLinearVelocity();
    const btVector3& angular = body->getAngularVelocity();
    const btVector3& com = body->getCenterOfMassPosition();
    // The count 19 is repeated in HitMemo::inputs, the comparison loop and the copy; a new input
    // must change them all.
    const float inputs[19] = {point.x(),   point.y(),   point.z(),   normal.x(),  normal.y(),
                              normal.z(),  linear.x(),  linear.y(),  linear.z(),  angular.x(),
                              angular.y(), angular.z(), com.x(),     com.y(),     com.z(),
                              info.m_wheelsSuspensionForce, info.m_skidInfo, steerAngle_, sign};
    HitMemo& memo = hitMemo_;
    const uint32_t version = transform()->changeVersion();
    bool same = memo.valid && memo.transformVersion == version;
    for (int i = 0; same && i < 19; ++i) same = memo.inputs[i] == inputs[i];
    if (same) {
        hit = memo.hit;
        // The ground collider is not among the compared inputs, so it is read afresh instead of
        // trusting the pointer in the memo.
        hit.collider = groundCollider_.get();
        return true;
    }
    hit = WheelHit();
    hit.point = V3(point);
    hit.normal = V3(normal).normalized();
    hit.force = info.m_wheelsSuspensionForce;
    const Vector3 heading =
        transform()->rotation() * (Quaternion::AngleAxis(steerAngle_, Vector3::up()) * Vector3::forward());
    // Flattened onto the ground plane, so on a slope the direction runs along the surface.
    hit.forwardDir = Vector3::ProjectOnPlane(heading, hit.normal).normalized();
    // Normal cross forward gives right: on flat ground (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
    hit.sidewaysDir = Vector3::Cross(hit.normal, hit.forwardDir).normalized();
    // Despite its name, getVelocityInLocalPoint takes an offset from the centre of mass in world
    // axes, hence point - com; the result includes the car's spin.
    const Vector3 v = V3(body->getVelocityInLocalPoint(point - com));
    hit.sidewaysSlip = Vector3::Dot(v, hit.sidewaysDir);
    // Bullet's skid info is 1 at full grip, so 0.25 gives a slip of 0.75, or -0.75 while braking.
    hit.forwardSlip = (1.0f - Mathf::Clamp01(info.m_skidInfo)) * sign;
    hit.collider = groundCollider_.get();
    memo.valid = true;
    memo.transformVersion = version;
    std::copy(inputs, inputs + 19, memo.inputs);
    memo.hit = hit;
    return true;
}

Bounds WheelCollider::bounds() const {
    Vector3 p;
    Quaternion q;
    GetWorldPose(p, q);
    // The same size on each axis, so steering and rolling never change it; only the wheel's
    // position moves the box.
    return Bounds(p, Vector3::one() * (2.0f * radius_));
}
