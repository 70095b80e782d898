#pragma once
// Bullet: the data of one shot (damage, shooter, weapon id, team) on a projectile, and what a hit
// does: damage to a bot, the player or a car, blood, sparks, ground dust and bullet holes. Grenade
// templates fly by physics instead and set off their explosion on the first collision.
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/RaycastHit.h"
#include "platform/ui/UiEvent.h"

class AudioSource;
class Collider;
class RaycastProjectile;
class Rigidbody;
class TrailRenderer;

class Bullet : public Behaviour {
public:
    /// Invoked on every hit; templates bind further effects to it (grenades: the explosion).
    UiEvent<> m_OnHit;
    /// Bullet-hole templates; one is chosen at random per hole.
    std::vector<PrefabRef> BulletHole;
    /// x and y scale of a bullet hole.
    float HoleScale = 1.0f;
    /// Effects for hard surfaces and cars, for characters, and for objects tagged "Ground".
    PrefabRef Spark;
    PrefabRef Blood;
    PrefabRef Ground;
    /// Sound played on hit; detached so that it outlives the projectile.
    Ref<AudioSource> ExplosionClip;
    Ref<TrailRenderer> trail;
    bool isGrenade = false;
    Ref<Rigidbody> rig;
    float Demage = 0.0f;
    int32_t wpID = 0;
    int32_t Team = 0;
    Ref<RaycastProjectile> projectile;
    Ref<Transform> _player;

    /// Start, end and their distance as recorded by the last Shoot.
    Vector3 startPoint;
    Vector3 endPoint;
    float shotDistance = 0.0f;

    /// Launches the projectile from `start` towards `end` (the hit record is not used).
    void Shoot(const Vector3& start, const Vector3& end, float speed, float damage, const std::string& name,
               int32_t weaponId, const RaycastHit& hit, int32_t team, Transform* player);
    /// The mover's step ray hit something.
    void Hit(const RaycastHit& hit);

    void OnCollisionEnter(const Collision& collision) override;

    /// Metres from the player beyond which no bullet hole is made.
    static constexpr float kHoleRange = 100.0f;

private:
    bool InFrontOfPlayer() const;
    void ShowEffect(const PrefabRef& effect, const Vector3& point, const Vector3& normal) const;
    void MakeHole(const RaycastHit& hit) const;
    void PlayExplosionSound();
    bool exploded_ = false;
};
