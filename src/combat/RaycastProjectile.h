#pragma once
// RaycastProjectile: moves a projectile in straight steps, one per physics step, and finds what it
// crosses with a ray of the step's length (so nothing fast tunnels through a thin wall); grazing
// hits may ricochet.
#include <vector>

#include "platform/core/Core.h"

class Bullet;
struct RaycastHit;

class RaycastProjectile : public Behaviour {
public:
    /// Travel (metres) and seconds after which the flight ends without a hit.
    float maximumDistance = Mathf::Infinity;
    float lifeTime = Mathf::Infinity;
    /// Metres per second; the weapon's BulletSpeed overwrites it at each shot.
    float speed = 50.0f;
    /// What the step ray can hit.
    int layerMask = ~0;
    /// Distance off the surface at which a hit leaves the projectile, metres.
    float thresholdByNormal = 0.05f;
    /// Range of the ricochet limit drawn per flight (maximum exclusive).
    int32_t bounceLimitMin = 1;
    int32_t bounceLimitMax = 5;
    /// Largest |cos| between flight and surface normal that may ricochet.
    float bounceThreshold = 0.5f;
    /// Probability of a ricochet where one is allowed.
    float bounceChance = 0.5f;
    /// The physics step leaves the projectile alone; only UpdateSmoothly moves it.
    bool smoothPhysics = false;
    /// At the end: destroy after destroyDelay instead of returning to the object pool.
    bool destroyOnHit = false;
    float destroyDelay = 0.0f;
    /// Shown (objects) and enabled (components) during flight only.
    std::vector<Ref<GameObject>> disablingComponents;
    std::vector<Ref<Behaviour>> disablingBehaviours;
    /// Origin and direction of the step ray; the projectile itself when unset.
    Ref<Transform> raycastOrigin;
    /// Degrees per second by which the flight pitches about the projectile's own x axis.
    float gravity = 0.0f;
    Ref<Bullet> myBullet;
    int32_t hits = 0;
    int32_t bounceLimit = 0;
    bool isHitted = false;
    float distance = 0.0f;
    float elapsedTime = 0.0f;

    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

    void setSpeed(float s) { speed = s; }
    /// One flight step of `dt` seconds.
    void UpdateSmoothly(float dt);
    /// Ends the flight.
    void OnHit();

private:
    void Step(float dt);
    void ShowFlightParts(bool on);
};
