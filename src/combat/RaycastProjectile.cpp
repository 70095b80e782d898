/*
 * Drives a projectile from launch to its end. OnEnable resets the flight, Step moves it and
 * settles each hit as a ricochet or an impact, and OnHit closes the flight once, after which
 * Update and Step do nothing until the object is enabled again.
 */
#include "combat/RaycastProjectile.h"

#include "combat/Bullet.h"
#include "platform/core/ObjectPool.h"
#include "platform/physics/Physics.h"

namespace {
constexpr float kRicochetClearance = 1.0f;  // metres past the hit point a ricochet restarts
}  // namespace

void RaycastProjectile::OnEnable() {
    if (!raycastOrigin) raycastOrigin = transform();
    elapsedTime = 0.0f;
    distance = 0.0f;
    hits = 0;
    isHitted = false;
    // With the default range of 1 to 5 this draws 1, 2, 3 or 4.
    bounceLimit = Random::Range(bounceLimitMin, bounceLimitMax);
    ShowFlightParts(true);
}

void RaycastProjectile::ShowFlightParts(bool on) {
    for (auto& go : disablingComponents)
        if (go) go->SetActive(on);
    for (auto& b : disablingBehaviours)
        if (b) b->SetEnabled(on);
}

void RaycastProjectile::Update() {
    if (isHitted) return;
    elapsedTime += Time::deltaTime();
    if (elapsedTime >= lifeTime) OnHit();
}

void RaycastProjectile::FixedUpdate() {
    if (!smoothPhysics) Step(Time::fixedDeltaTime());
}

void RaycastProjectile::UpdateSmoothly(float dt) { Step(dt); }

void RaycastProjectile::Step(float dt) {
    if (isHitted) return;
    const float step = speed * dt;
    const Transform* origin = raycastOrigin ? raycastOrigin.get() : transform();
    // Read before the move below, so the ray covers the stretch being crossed: 50 m/s for 0.02 s
    // gives a ray of 1 metre.
    const Vector3 rayStart = origin->position();
    const Vector3 rayDir = origin->forward();
    distance += step;
    if (distance >= maximumDistance) {
        OnHit();
        return;
    }
    Transform* t = transform();
    t->SetPosition(t->position() + t->forward() * step);
    if (gravity != 0.0f) t->Rotate(Vector3::right(), gravity * dt, Space::Self);

    RaycastHit hit;
    if (!(step > 0.0f) || !Physics::Raycast(rayStart, rayDir, hit, step, layerMask, QueryTriggerInteraction::Ignore))
        return;

    t->SetPosition(hit.point + hit.normal * thresholdByNormal);
    const Vector3 forward = t->forward();
    const bool grazing = Mathf::Abs(Vector3::Dot(forward, hit.normal)) <= bounceThreshold;
    // At the default threshold of 0.5 the path must meet the surface at 30 degrees or less. With a
    // limit of 3, hits 0, 1 and 2 may ricochet and the next one ends the flight.
    if (Random::value() <= bounceChance && hits < bounceLimit && grazing) {
        const Vector3 bounced = Vector3::Reflect(forward, hit.normal);
        t->SetPositionAndRotation(hit.point + bounced * kRicochetClearance, Quaternion::LookRotation(bounced));
    } else {
        if (myBullet) myBullet->Hit(hit);
        OnHit();
    }
    ++hits;
}

void RaycastProjectile::OnHit() {
    if (isHitted) return;
    ShowFlightParts(false);
    isHitted = true;
    if (destroyOnHit) Object::Destroy(gameObject(), destroyDelay);
    else ObjectPool::Active().Despawn(gameObject());
}
