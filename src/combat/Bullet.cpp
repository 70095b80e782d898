/*
 * Carries one shot from launch to impact. Shoot loads a projectile with damage, team, weapon id
 * and the shooter's name, which is kept as the object's own name and read back by Hit to credit
 * the damage. Ordinary shots end in Hit, which picks the reaction from the collider's tag;
 * grenades get a physics push and end in OnCollisionEnter. Projectiles are spawned from a pool, so
 * Shoot has to reset what an earlier flight may have left behind.
 */
#include "combat/Bullet.h"

#include "bots/AIController.h"
#include "combat/PlayerHealthManager.h"
#include "combat/RaycastProjectile.h"
#include "movement/CarController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ObjectPool.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TrailRenderer.h"

namespace {
constexpr float kCarPushPerDamage = 300.0f;  // force on a car: forward x this x damage / hit distance
constexpr float kHoleLift = 0.01f;           // metres a hole sits off the surface
constexpr float kSoundLifetime = 5.0f;       // seconds a detached hit sound lives
}  // namespace

void Bullet::Shoot(const Vector3& start, const Vector3& end, float speed, float damage, const std::string& name,
                   int32_t weaponId, const RaycastHit& /*hit*/, int32_t team, Transform* player) {
    startPoint = start;
    endPoint = end;
    shotDistance = Vector3::Distance(start, end);
    // With start and end in the same place there is no direction to look along, so the projectile
    // keeps its present rotation.
    const Vector3 dir = end - start;
    transform()->SetPositionAndRotation(start, dir == Vector3::zero() ? transform()->rotation()
                                                                      : Quaternion::LookRotation(dir));
    _player = player;
    Team = team;
    Demage = damage;
    wpID = weaponId;
    gameObject()->SetName(name);
    exploded_ = false;
    if (projectile) projectile->setSpeed(speed);
    // Cleared after the move; otherwise the trail could draw a streak from the object's old place
    // to the new start.
    if (trail) trail->Clear();
    if (isGrenade && rig) {
        rig->SetPosition(start);
        // VelocityChange adds to the current velocity and ignores mass, so zeroing first makes the
        // launch speed exactly `speed`.
        rig->SetVelocity(Vector3::zero());
        rig->AddForce(transform()->forward() * speed, ForceMode::VelocityChange);
    }
}

// Local z is how far ahead of the player the projectile is; a negative value means behind him.
// Without a player everything counts as in front.
bool Bullet::InFrontOfPlayer() const {
    const Transform* p = _player.get();
    return !p || p->InverseTransformPoint(transform()->position()).z >= 0.0f;
}

void Bullet::ShowEffect(const PrefabRef& effect, const Vector3& point, const Vector3& normal) const {
    if (!effect || !InFrontOfPlayer()) return;
    const Quaternion facing = normal == Vector3::zero() ? Quaternion::identity() : Quaternion::LookRotation(normal);
    ObjectPool::Active().Spawn(effect, point, facing);
}

void Bullet::MakeHole(const RaycastHit& hit) const {
    if (BulletHole.empty()) return;
    // The distance runs from the player to the projectile, not to the hit point; with no player
    // there is no limit.
    if (const Transform* p = _player.get(); p && Vector3::Distance(p->position(), transform()->position()) >= kHoleRange)
        return;
    const PrefabRef& kind = BulletHole[static_cast<size_t>(Random::Range(0, static_cast<int>(BulletHole.size())))];
    if (!kind || hit.normal == Vector3::zero()) return;
    GameObject* hole = ObjectPool::Active().Spawn(kind, hit.point, Quaternion::LookRotation(hit.normal, Vector3::up()));
    if (!hole) return;
    Transform* t = hole->transform();
    // The hole's forward axis is the surface normal, so this lifts it clear of the surface and
    // keeps the two from flickering through each other.
    t->SetPosition(t->position() + t->forward() * kHoleLift);
    t->SetLocalScale(Vector3(HoleScale, HoleScale, 1.0f));
    // Parented with its world pose kept, the hole follows a moving surface such as a car.
    if (hit.collider) t->SetParent(hit.collider->transform(), true);
}

void Bullet::PlayExplosionSound() {
    AudioSource* clip = ExplosionClip.get();
    if (!clip) return;
    GameObject* go = clip->gameObject();
    go->SetActive(true);
    go->transform()->SetParent(nullptr, true);
    clip->SetEnabled(true);
    clip->Play();
    Object::Destroy(go, kSoundLifetime);
    ExplosionClip = nullptr;  // the next shot of a pooled projectile has no sound of its own
}

void Bullet::Hit(const RaycastHit& hit) {
    PlayExplosionSound();
    m_OnHit.Invoke();
    if (trail) trail->Clear();

    Collider* col = hit.collider;
    if (!col) return;
    GameObject* obj = col->gameObject();
    const std::string& shooter = gameObject()->name();
    if (obj->CompareTag("Enemy")) {
        ShowEffect(Blood, hit.point, hit.normal);
        Rigidbody* body = col->attachedRigidbody();
        AIController* bot = body ? body->GetComponent<AIController>() : nullptr;
        // The bot is looked up on the rigidbody, so a collider on a child object still finds it. A
        // hit on the same team shows blood but does no damage.
        if (bot && bot->team != Team) bot->TakeDamage(hit.point, Vector3::zero(), Demage, shooter, wpID);
        return;
    }
    if (obj->CompareTag("Player")) {
        ShowEffect(Blood, hit.point, hit.normal);
        Rigidbody* body = col->attachedRigidbody();
        if (PlayerHealthManager* p = body ? body->GetComponent<PlayerHealthManager>() : nullptr)
            p->TakeDamage(hit.point, Vector3::zero(), Demage, shooter, wpID);
        return;
    }
    // A car's doors are colliders of their own under the car's body.
    const Rigidbody* owner = col->attachedRigidbody();
    if (obj->CompareTag("CAR") || (owner && owner->gameObject()->CompareTag("CAR"))) {
        if (Rigidbody* body = col->attachedRigidbody()) {
            // The floor keeps the division finite at point-blank range. Damage 10 at hit distance
            // 5 pushes with 300 x 10 / 5 = 600.
            const float d = Mathf::Max(hit.distance, 0.01f);
            body->AddForceAtPosition(transform()->forward() * kCarPushPerDamage * Demage / d, hit.point);
            if (CarController* car = body->GetComponent<CarController>()) car->TakeDamage(Demage, obj->name());
        }
        ShowEffect(Spark, hit.point, hit.normal);
        MakeHole(hit);
        return;
    }
    if (obj->CompareTag("Ground")) {
        ShowEffect(Ground, hit.point, hit.normal);
        MakeHole(hit);
        return;
    }
    ShowEffect(Spark, hit.point, hit.normal);
    MakeHole(hit);
}

void Bullet::OnCollisionEnter(const Collision& /*collision*/) {
    // Destroy takes effect only later, so further contacts can still arrive; the flag lets the
    // first one alone explode.
    if (!isGrenade || exploded_) return;
    exploded_ = true;
    ShowEffect(Spark, transform()->position(), Vector3::up());
    PlayExplosionSound();
    m_OnHit.Invoke();
    Object::Destroy(gameObject());
}
