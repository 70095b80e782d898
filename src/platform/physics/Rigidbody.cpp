/*
 * Each setter stores its value here and, while the object is registered, passes the change on to
 * the Bullet body or asks PhysicsWorld to take it over. body_ decides the path: with one,
 * velocity, pose and forces go to Bullet; without one, velocities live in the stored fields and
 * the pose in the transform. Joining and leaving a world goes through AddBody and RemoveBody,
 * called from the enable, disable, scene change and destruction hooks. Input that is not finite is
 * dropped before it reaches either side.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WarningLimiter.h"

namespace {
btVector3 Bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 V3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Smallest mass a body accepts (kg).
constexpr float kMinMass = 1e-7f;
}  // namespace

Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(this);
}

// Callers must return when this is false. A single NaN handed to Bullet would spread through the
// solver to the bodies in contact with this one.
bool Rigidbody::CheckFinite(const Vector3& v, const char* what) const {
    if (v.IsFinite()) return true;
    WarningLimiter::Warn(std::string("Rigidbody.") + what + " on '" + name() +
                         "' got a value that is not finite; ignored");
    return false;
}

void Rigidbody::OnEnable() {
    // The world_ test keeps a second enable from registering the body twice.
    if (world_ || !gameObject() || !gameObject()->scene()) return;
    gameObject()->scene()->GetSystem<PhysicsWorld>().AddBody(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnSceneChanged() {
    if (!world_) return;
    // Both velocities are read before RemoveBody, because without a body the getters answer from
    // the stored fields instead. They are written back after it, so the stored fields hold the
    // last motion when AddBody runs for the new scene.
    const Vector3 v = velocity(), w = angularVelocity();
    world_->RemoveBody(this);
    storedVelocity_ = v;
    storedAngularVelocity_ = w;
    if (isActiveAndEnabled() && gameObject()->scene()) gameObject()->scene()->GetSystem<PhysicsWorld>().AddBody(this);
}

void Rigidbody::SetMass(float kg) {
    if (!std::isfinite(kg) || kg <= 0.0f) {
        WarningLimiter::Warn("Rigidbody.mass on '" + name() + "' must be positive and finite; kept");
        return;
    }
    // Tiny positive masses are raised, not refused: 1e-9 becomes 1e-7. This keeps the division by
    // mass_ in AddForce away from zero.
    mass_ = std::max(kMinMass, kg);
    if (world_) world_->BodyChanged(this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    if (world_) world_->BodyChanged(this);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (!body_) return;
    if (use) {
        // The flag only tells the Bullet world whether to hand its gravity to this body; the body
        // keeps its own gravity value, so that has to be set as well in both branches.
        body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(Bt(Physics::gravity()));
    } else {
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
    // A sleeping body is not integrated, so without this it would hang in place after gravity is
    // switched on.
    body_->activate();
}

Vector3 Rigidbody::velocity() const { return body_ ? V3(body_->getLinearVelocity()) : storedVelocity_; }

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!CheckFinite(v, "velocity")) return;
    if (!body_) {
        storedVelocity_ = v;
        return;
    }
    body_->setLinearVelocity(Bt(v));
    // A zero velocity does not wake the body, so code that stops it every frame still lets it
    // sleep.
    if (v.sqrMagnitude() > 0.0f) body_->activate();
}

Vector3 Rigidbody::angularVelocity() const { return body_ ? V3(body_->getAngularVelocity()) : storedAngularVelocity_; }

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!CheckFinite(w, "angularVelocity")) return;
    if (!body_) {
        storedAngularVelocity_ = w;
        return;
    }
    body_->setAngularVelocity(Bt(w));
    if (w.sqrMagnitude() > 0.0f) body_->activate();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    ApplyConstraints();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    const int bits = static_cast<int>(RigidbodyConstraints::FreezeRotation);
    const int c = static_cast<int>(constraints_);
    // Only the three rotation bits (16 + 32 + 64 = 112) change. With FreezePositionX (2) set,
    // freezing gives 114 and unfreezing gives 2 again.
    SetConstraints(static_cast<RigidbodyConstraints>(freeze ? (c | bits) : (c & ~bits)));
}

void Rigidbody::ApplyConstraints() {
    if (!body_) return;
    // Bullet scales forces and impulses by these factors per world axis, so 0 blocks an axis:
    // FreezePositionY alone gives the linear factor (1, 0, 1).
    auto free = [this](RigidbodyConstraints f) { return HasFlag(constraints_, f) ? 0.0f : 1.0f; };
    body_->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                     free(RigidbodyConstraints::FreezePositionY),
                                     free(RigidbodyConstraints::FreezePositionZ)));
    body_->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                      free(RigidbodyConstraints::FreezeRotationY),
                                      free(RigidbodyConstraints::FreezeRotationZ)));
}

void Rigidbody::SetDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        WarningLimiter::Warn("Rigidbody.drag on '" + name() + "' must be finite and not negative; kept");
        return;
    }
    drag_ = drag;
    // The Bullet damping depends on the step length, which is not known here. -1 can match no real
    // step, so it marks the damping as out of date until ApplyDamping runs.
    dampingStep_ = -1.0f;
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        WarningLimiter::Warn("Rigidbody.angularDrag on '" + name() + "' must be finite and not negative; kept");
        return;
    }
    angularDrag_ = drag;
    dampingStep_ = -1.0f;
}

void Rigidbody::ApplyDamping(float dt) {
    if (!body_ || dt <= 0.0f) return;
    // The engine convention divides the velocity by (1 + dt * drag) each step; Bullet multiplies
    // it by (1 - damping)^dt.
    auto toBullet = [dt](float drag) {
        if (drag <= 0.0f) return 0.0f;
        return 1.0f - std::pow(1.0f / (1.0f + dt * drag), 1.0f / dt);
    };
    body_->setDamping(toBullet(drag_), toBullet(angularDrag_));
    dampingStep_ = dt;
}

// A centre set by the user wins over com_, so the getter returns it even while no world holds the
// body.
Vector3 Rigidbody::centerOfMass() const { return comSet_ ? userCom_ : com_; }

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    if (!CheckFinite(local, "centerOfMass")) return;
    comSet_ = true;
    userCom_ = local;
    if (world_) world_->BodyChanged(this);
}

void Rigidbody::ResetCenterOfMass() {
    comSet_ = false;
    if (world_) world_->BodyChanged(this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (body_) return V3(body_->getCenterOfMassPosition());
    return transform()->position() + transform()->rotation() * centerOfMass();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!CheckFinite(force, "AddForce")) return;
    if (!body_) {
        // Without a body only the instant modes leave a trace; Force and Acceleration need a step
        // to act over and are dropped. An impulse of 10 N*s on 2 kg adds 5 m/s.
        if (mode == ForceMode::Impulse) storedVelocity_ += force / mass_;
        if (mode == ForceMode::VelocityChange) storedVelocity_ += force;
        return;
    }
    if (kinematic_) return;
    body_->activate();
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(Bt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again, so 3 m/s^2 on 2 kg goes in as 6 N and comes out as
            // 3 m/s^2.
            body_->applyCentralForce(Bt(force * mass_));
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(Bt(force));
            break;
        case ForceMode::VelocityChange:
            // setLinearVelocity ignores the linear factor, unlike the force and impulse calls, so
            // frozen axes are masked here by hand.
            body_->setLinearVelocity(body_->getLinearVelocity() + Bt(force) * body_->getLinearFactor());
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!CheckFinite(torque, "AddTorque")) return;
    if (!body_) {
        // A torque impulse would need the inertia, which only the Bullet body has, so just
        // VelocityChange can be stored.
        if (mode == ForceMode::VelocityChange) storedAngularVelocity_ += torque;
        return;
    }
    if (kinematic_) return;
    body_->activate();
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(Bt(torque));
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(Bt(torque));
            break;
        case ForceMode::Acceleration:
            // Adds one fixed step's worth of speed at once, which avoids going through the
            // inertia: 10 rad/s^2 at a 0.02 s step adds 0.2 rad/s. As with the linear case, frozen
            // axes must be masked here.
            body_->setAngularVelocity(body_->getAngularVelocity() +
                                      Bt(torque * Time::fixedDeltaTime()) * body_->getAngularFactor());
            break;
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + Bt(torque) * body_->getAngularFactor());
            break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (!CheckFinite(force, "AddForceAtPosition") || !CheckFinite(position, "AddForceAtPosition")) return;
    if (!body_) {
        // With no body there is no inertia to turn, so the point is ignored and the force acts as
        // if through the centre of mass.
        AddForce(force, mode);
        return;
    }
    if (kinematic_) return;
    body_->activate();
    // Bullet takes the offset from the centre of mass in world axes and derives the torque from
    // it.
    const btVector3 rel = Bt(position) - body_->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(Bt(force), rel);
            break;
        case ForceMode::Acceleration:
            body_->applyForce(Bt(force * mass_), rel);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(Bt(force), rel);
            break;
        case ForceMode::VelocityChange:
            // Scaling by the mass makes the linear change equal to the given vector; the turning
            // part still depends on the inertia.
            body_->applyImpulse(Bt(force * mass_), rel);
            break;
    }
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
        !CheckFinite(position, "AddExplosionForce"))
        return;
    const Vector3 com = worldCenterOfMass();
    const float distance = Vector3::Distance(com, position);
    // Past the radius the fall-off would turn negative and pull the body in: distance 12 with
    // radius 10 gives -0.2.
    if (radius > 0.0f && distance > radius) return;
    // Only the direction uses the lowered centre; the distance and fall-off use the real one. With
    // force 100, radius 10 and distance 4 the push is 60.
    const Vector3 from = position - Vector3::up() * upwardsModifier;
    Vector3 dir = (com - from).normalized();
    // A centre of mass exactly at the lowered point has no direction, so the push goes straight
    // up.
    if (dir == Vector3::zero()) dir = Vector3::up();
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    AddForce(dir * (force * falloff), mode);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    if (!body_) return storedVelocity_;
    // Despite its name the Bullet call wants a world-axis offset from the centre of mass; it adds
    // the angular velocity crossed with that offset to the linear velocity.
    return V3(body_->getVelocityInLocalPoint(Bt(worldPoint) - body_->getCenterOfMassPosition()));
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (!CheckFinite(position, "MovePosition")) return;
    if (!body_) {
        transform()->SetPosition(position);
        return;
    }
    // Only records the request, so a later call before it is used replaces the target. Position
    // and rotation have separate flags, so either can be moved alone.
    hasMovePosition_ = true;
    movePosition_ = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (!rotation.IsFinite()) {
        WarningLimiter::Warn("Rigidbody.MoveRotation on '" + name() + "' got a rotation that is not finite; ignored");
        return;
    }
    if (!body_) {
        transform()->SetRotation(rotation);
        return;
    }
    hasMoveRotation_ = true;
    moveRotation_ = rotation.normalized();
}

// Needs a body, so callers test body_ first. Bullet's origin is the centre of mass, and the
// rotated com_ is taken off to get the root: origin (0, 5, 0) with com_ (0, 1, 0) and no rotation
// gives (0, 4, 0). It uses com_ rather than centerOfMass(), as com_ is the one in use.
void Rigidbody::BodyRootPose(Vector3& position, Quaternion& rotation) const {
    const btTransform& t = body_->getWorldTransform();
    const btQuaternion q = t.getRotation();
    rotation = Quaternion(q.x(), q.y(), q.z(), q.w());
    position = V3(t.getOrigin()) - rotation * com_;
}

Vector3 Rigidbody::position() const {
    if (!body_) return transform()->position();
    Vector3 p;
    Quaternion q;
    BodyRootPose(p, q);
    return p;
}

Quaternion Rigidbody::rotation() const {
    if (!body_) return transform()->rotation();
    Vector3 p;
    Quaternion q;
    BodyRootPose(p, q);
    return q;
}

void Rigidbody::SetPosition(const Vector3& position) {
    if (!CheckFinite(position, "position")) return;
    if (world_) {
        // The null argument stands for the half of the pose the caller did not give; SetRotation
        // does the reverse.
        world_->MoveBodyRoot(this, &position, nullptr);
    } else {
        transform()->SetPosition(position);
    }
}

void Rigidbody::SetRotation(const Quaternion& rotation) {
    if (!rotation.IsFinite()) {
        WarningLimiter::Warn("Rigidbody.rotation on '" + name() + "' got a rotation that is not finite; ignored");
        return;
    }
    if (world_) {
        world_->MoveBodyRoot(this, nullptr, &rotation);
    } else {
        transform()->SetRotation(rotation);
    }
}

void Rigidbody::SetSleepThreshold(float threshold) {
    if (!std::isfinite(threshold) || threshold < 0.0f) {
        WarningLimiter::Warn("Rigidbody.sleepThreshold on '" + name() + "' must be finite and not negative; kept");
        return;
    }
    sleepThreshold_ = threshold;
    ApplySleeping();
}

void Rigidbody::ApplySleeping() {
    if (!body_) return;
    // Energy per unit mass e = v^2 / 2, so the speed threshold is sqrt(2e) (m/s and rad/s).
    const float speed = std::sqrt(2.0f * sleepThreshold_);
    // The default threshold of 0.005 gives sqrt(0.01) = 0.1, used for both m/s and rad/s.
    body_->setSleepingThresholds(speed, speed);
}

// A body that merely wants to deactivate still counts as awake.
bool Rigidbody::IsSleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
    if (body_ && !kinematic_) body_->activate(true);
}

void Rigidbody::Sleep() {
    if (!body_ || kinematic_) return;
    // The velocities are cleared first, or the old motion would resume when the body is woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}
