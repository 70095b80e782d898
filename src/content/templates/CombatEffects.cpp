/*
 * Defines the prefabs that shooting needs: blood, spark and dust bursts, bullet holes, the bullet
 * and the thrown grenade. Each accessor builds its template on first use, keeps it in a
 * function-local static and returns a reference to it. The bullet refers to the burst and hole
 * templates and the grenade to the spark, so asking for one of them also creates what it depends
 * on. Bursts, holes and grenades carry a DestroyTimer, while a bullet's life is set on its
 * RaycastProjectile.
 */
#include "content/templates/CombatEffects.h"

#include "combat/Blast.h"
#include "combat/Bullet.h"
#include "combat/DestroyTimer.h"
#include "combat/RaycastProjectile.h"
#include "content/tables/Sounds.h"
#include "content/templates/ModelKit.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace content {

namespace {
constexpr int kIgnoreShotLayer = 9;
constexpr float kBulletLifetime = 6.0f;       // seconds; a bullet that meets nothing ends then
constexpr float kBulletRange = 1200.0f;       // metres
// Seconds of flight that the trail covers: at 500 m/s, 0.06 s is a streak 30 m long.
constexpr float kTracerTime = 0.06f;
constexpr float kTracerWidth = 0.025f;
// Has to exceed the longest particle life set in Burst, 0.6 s, or the object would vanish with
// particles still in view.
constexpr float kEffectLifetime = 1.5f;       // seconds an effect object lives
constexpr float kHoleSize = 0.07f;            // metres across
constexpr float kGrenadeRadius = 0.06f;
constexpr float kGrenadeMass = 0.4f;
constexpr float kGrenadeFuse = 6.0f;          // seconds a grenade that never lands lives

/// A short burst of particles that flies out along +z and fades.
void Burst(GameObject& root, const Color& color, int count, float speed, float size, float gravity) {
    auto* ps = root.AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.3f;
    ps->playOnAwake = true;
    // With no continuous emission the whole count comes from the single burst at time 0.
    ps->rateOverTime = 0.0f;
    ps->bursts = {ParticleBurst{0.0f, count}};
    ps->startLifetime = {0.25f, 0.6f};
    // Speeds spread from 40 % to 100 % of the given value, so blood at 2.5 leaves at 1.0 to 2.5,
    // which breaks up the front of the cone.
    ps->startSpeed = {speed * 0.4f, speed};
    ps->startSize = {size * 0.6f, size};
    ps->startColor = color;
    ps->colorAtDeath = Color(1, 1, 1, 0);
    ps->gravityModifier = gravity;
    ps->shape = ParticleShape::Cone;
    ps->shapeAngle = 40.0f;
    // In world space, particles already emitted do not follow the root if it moves.
    ps->simulationSpace = ParticleSimulationSpace::World;
    root.AddComponent<DestroyTimer>()->Time = kEffectLifetime;
}

PrefabRef MakeHole(const std::string& name, const Color& color) {
    return Prefab::Make(name, [color](GameObject& root) {
        // One quad serves both hole templates, as they run the same lambda; the material is
        // created separately because each has its own colour.
        static const MeshPtr quad = MeshBuilder::Quad(kHoleSize, kHoleSize);
        // The quad faces -z; the hole's forward points off the surface, so turn it round.
        GameObject* face = kit::Part(root.transform(), "Face", quad, std::make_shared<Material>(color, MaterialMode::Unlit), Vector3::zero(),
                                     Vector3::one(), Quaternion::Euler(0, 180, 0));
        // The layer is set on the face as well as on the root, since each object has its own. A
        // further child would need the same call.
        face->SetLayer(kIgnoreShotLayer);
        root.SetLayer(kIgnoreShotLayer);
        root.AddComponent<DestroyTimer>()->Time = 30.0f;
    });
}
}  // namespace

const PrefabRef& BloodTemplate() {
    static const PrefabRef p = Prefab::Make("Blood", [](GameObject& root) {
        Burst(root, Color(0.6f, 0.02f, 0.02f), 14, 2.5f, 0.07f, 0.8f);
    });
    return p;
}

const PrefabRef& SparkTemplate() {
    static const PrefabRef p = Prefab::Make("Spark", [](GameObject& root) {
        Burst(root, Color(1.0f, 0.8f, 0.35f), 10, 5.0f, 0.03f, 0.6f);
    });
    return p;
}

const PrefabRef& GroundDustTemplate() {
    static const PrefabRef p = Prefab::Make("GroundDust", [](GameObject& root) {
        Burst(root, Color(0.55f, 0.48f, 0.38f, 0.8f), 12, 1.5f, 0.12f, 0.2f);
    });
    return p;
}

const std::vector<PrefabRef>& BulletHoleTemplates() {
    // Order matters only as list position; BulletTemplate hands the whole list to the bullet.
    static const std::vector<PrefabRef> holes = {MakeHole("BulletHole0", Color(0.05f, 0.05f, 0.05f)),
                                                 MakeHole("BulletHole1", Color(0.12f, 0.1f, 0.08f))};
    return holes;
}

const PrefabRef& BulletTemplate() {
    static const PrefabRef p = Prefab::Make("Bullet", [](GameObject& root) {
        root.SetLayer(kIgnoreShotLayer);
        auto* trail = root.AddComponent<TrailRenderer>();
        trail->time = kTracerTime;
        trail->startWidth = kTracerWidth;
        trail->endWidth = 0.0f;
        trail->startColor = Color(1.0f, 0.9f, 0.6f, 0.9f);
        trail->endColor = Color(1.0f, 0.9f, 0.6f, 0.0f);
        trail->minVertexDistance = 0.05f;
        auto* mover = root.AddComponent<RaycastProjectile>();
        auto* bullet = root.AddComponent<Bullet>();
        // The mover and the bullet point at each other, so both components must exist before
        // either link is set.
        mover->myBullet = bullet;
        mover->layerMask = kBulletMask;
        mover->lifeTime = kBulletLifetime;
        mover->maximumDistance = kBulletRange;
        mover->disablingBehaviours = {Ref<Behaviour>(trail)};
        bullet->projectile = mover;
        bullet->trail = trail;
        // These calls may run while this template's own static is still being initialised, so none
        // of those templates may in turn ask for BulletTemplate.
        bullet->Blood = BloodTemplate();
        bullet->Spark = SparkTemplate();
        bullet->Ground = GroundDustTemplate();
        bullet->BulletHole = BulletHoleTemplates();
    });
    return p;
}

const PrefabRef& GrenadeTemplate() {
    static const PrefabRef p = Prefab::Make("GrenadeThrown", [](GameObject& root) {
        root.SetLayer(kIgnoreShotLayer);
        // The mesh and the SphereCollider below use the same radius, which keeps the visible ball
        // and its physical contact in step.
        static const MeshPtr ball = MeshBuilder::Sphere(kGrenadeRadius, 10, 6);
        kit::Part(root.transform(), "Body", ball, kit::Shaded(Color(0.25f, 0.3f, 0.2f)), Vector3::zero(), Vector3::one(),
                  Quaternion::identity())
            ->SetLayer(kIgnoreShotLayer);
        // A grenade is moved by physics: it gets a Rigidbody and a collider where the bullet has a
        // RaycastProjectile, and isGrenade marks the difference for the shared Bullet component.
        auto* body = root.AddComponent<Rigidbody>();
        body->SetMass(kGrenadeMass);
        root.AddComponent<SphereCollider>()->SetRadius(kGrenadeRadius);
        GameObject* boom = GameObject::Create("ExplosionSound", root.transform());
        auto* sound = boom->AddComponent<AudioSource>();
        sound->clip = Sounds().explosion;
        sound->playOnAwake = false;
        // The source starts disabled and does not play on awake, so creating a grenade makes no
        // sound; the bullet receives it as ExplosionClip.
        sound->SetEnabled(false);
        auto* bullet = root.AddComponent<Bullet>();
        bullet->isGrenade = true;
        bullet->rig = body;
        bullet->ExplosionClip = sound;
        bullet->Spark = SparkTemplate();
        auto* blast = root.AddComponent<Blast>();
        // A mask with every layer bit set except bit 2.
        blast->layer = ~(1 << 2);
        // Connects the hit event to the explosion. The listener keeps a Ref and checks it on each
        // call, so it does nothing if the Blast can no longer be reached.
        bullet->m_OnHit.AddListener([b = Ref<Blast>(blast)] {
            if (Blast* bl = b.get()) bl->BlastThis();
        });
        root.AddComponent<DestroyTimer>()->Time = kGrenadeFuse;
    });
    return p;
}

}  // namespace content
