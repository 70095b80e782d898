/*
 * Holds what all colliders share: joining and leaving the scene's PhysicsWorld, asking it to
 * rebuild after a change, and the public queries. Enabling adds the collider to the world of its
 * scene, disabling removes it, and a scene change does both in turn. The public queries work out
 * the current pose and scale, then hand over to the shape functions that derived classes override.
 * A set world_ marks membership, and the world calls here depend on it.
 */
#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WorldQueries.h"

Collider::~Collider() { LeaveWorldQuietly(); }

void Collider::LeaveWorldQuietly() {
    // Normally gone from the world in OnDisable; this covers objects freed without it (quietly:
    // the objects around may be going too).
    if (world_) world_->RemoveCollider(this, false);
}

void Collider::SetIsTrigger(bool trigger) {
    // Setting the same value again returns early and spares a rebuild.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (world_) world_->RebuildCollider(this);
}

void Collider::SetMaterial(const PhysicMaterial& material) { material_ = material; }

void Collider::ShapeChanged() {
    if (world_) world_->RebuildCollider(this);
}

void Collider::OnEnable() {
    // A collider already in a world is not added twice, and one without an object or scene has no
    // world to join.
    if (world_ || !gameObject() || !gameObject()->scene()) return;
    gameObject()->scene()->GetSystem<PhysicsWorld>().AddCollider(this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::OnLayerChanged() {
    if (world_) world_->ColliderLayerChanged(this);
}

void Collider::OnSceneChanged() {
    if (!world_) return;
    // Removal comes first, while world_ still points to the world being left; the new scene's
    // world is looked up afterwards.
    world_->RemoveCollider(this);
    if (isActiveAndEnabled() && gameObject()->scene())
        gameObject()->scene()->GetSystem<PhysicsWorld>().AddCollider(this);
}

// Pairs with the plain new used in the BuildShape overrides.
void Collider::DestroyShape(btCollisionShape* shape) { delete shape; }

bool Collider::RescaleShape(btCollisionShape*, const Vector3&) { return false; }

Pose Collider::ShapeOffset(const Vector3&) const { return Pose{}; }

Vector3 Collider::ClosestPointShape(const Pose&, const Vector3&, const Vector3& point) const { return point; }

float Collider::Volume(const Vector3&) const { return 0.0f; }

Pose Collider::TransformPose() const {
    const Transform* t = transform();
    // Colliders that do not follow rotation stay aligned to the world axes but still move with the
    // object.
    return Pose{t->position(), followsRotation() ? t->rotation() : Quaternion::identity()};
}

Vector3 Collider::TransformScale() const { return transform()->lossyScale(); }

Vector3 Collider::ClosestPoint(const Vector3& point) const {
    // Shapes that are not convex answer with the closest point of their bounding box, which may
    // lie off the real surface.
    if (!convex()) return bounds().ClosestPoint(point);
    const Vector3 scale = TransformScale();
    return ClosestPointShape(TransformPose() * ShapeOffset(scale), scale, point);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Vector3 dir;
    float distance = 0.0f;
    if (!WorldQueries::CheckRay("Collider.Raycast", ray.origin, ray.direction, maxDistance, dir, distance))
        return false;
    // Meshes and terrain use the Bullet shape, which exists while the collider is in a world.
    const Vector3 scale = world_ && shape_ ? shapeScale_ : TransformScale();
    float t = 0.0f;
    Vector3 normal;
    int triangle = -1;
    if (!RaycastShape(TransformPose() * ShapeOffset(scale), scale, ray.origin, dir, distance, t, normal, triangle))
        return false;
    // Filled in only after a hit, so a miss leaves the caller's value untouched.
    hit = RaycastHit();
    hit.distance = t;
    hit.point = ray.origin + dir * t;
    hit.normal = normal;
    hit.triangleIndex = triangle;
    hit.collider = const_cast<Collider*>(this);
    hit.rigidbody = attachedRigidbody();
    // With a rigidbody the hit reports the body's transform, which may belong to a parent of this
    // collider's object.
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : transform();
    return true;
}

Rigidbody* Collider::attachedRigidbody() const {
    // Inside a world the stored owner is used; outside one, the search climbs from this object to
    // the root and takes the nearest enabled body.
    if (world_) return owner_;
    for (const Transform* t = transform(); t; t = t->parent())
        for (Rigidbody* rb : t->gameObject()->GetComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}
