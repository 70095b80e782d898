/*
 * Assembles the bot and the kill-feed row as prefabs, each made once in a function-local static
 * and handed out by reference. The bot's recipe gives the root its physics and animator first,
 * then adds the character model and the child objects, and last the behaviour components, which
 * receive pointers to what was made before them. That order is binding, since the controller, the
 * clothes loader and the parachute all read fields of the built model. Both recipes end by
 * switching their root off.
 */
#include "content/templates/Templates.h"

#include "bots/AIController.h"
#include "bots/AiSwimController.h"
#include "bots/BotAnimationDetail.h"
#include "bots/EnemySkinLoader.h"
#include "content/templates/SkinTemplates.h"
#include "bots/GroundLanding.h"
#include "content/tables/Sounds.h"
#include "content/tables/WeaponTable.h"
#include "content/templates/WeaponTemplates.h"
#include "movement/SlopeController.h"
#include "content/tables/CharacterAnimations.h"
#include "content/tables/DeathEffects.h"
#include "content/tables/Sounds.h"
#include "content/templates/CharacterRig.h"
#include "content/templates/ItemTemplates.h"
#include "content/ui/UiBuild.h"
#include "match/DeathEffect.h"
#include "match/EnymyPerachute.h"
#include "match/KillFEED.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/RectTransform.h"

namespace content {

namespace {
constexpr int kEnemyLayer = 10;
constexpr float kBotMass = 70.0f;            // kg
constexpr float kBotRadius = 0.3f;           // body capsule, metres
constexpr float kBotHeight = 1.8f;
constexpr float kLootNoticeRadius = 2.0f;    // the trigger sphere that notices weapons, bags and helmets
constexpr float kAgentSpeed = 3.5f;          // m/s (the bot moves itself; the agent plans)
constexpr int kStrongestWeapon = 8;          // the AWM

// The bots' kit list: every firearm (no grenades), the strongest last (it needs the player's rank 10).
std::vector<PrefabRef> BotWeapons() {
    std::vector<PrefabRef> list;
    for (const WeaponSpec& w : Weapons())
        if (w.bulletType != AmmoKind::Grenade && w.WeaponID != kStrongestWeapon) list.push_back(WeaponTemplate(w.WeaponID));
    // The check matters when the table has no such row: WeaponTemplate would then log a warning
    // and put an empty reference into the list.
    if (WeaponById(kStrongestWeapon)) list.push_back(WeaponTemplate(kStrongestWeapon));
    return list;
}

void SetLayerDeep(GameObject* go, int layer) {
    go->SetLayer(layer);
    for (Transform* child : go->transform()->children()) SetLayerDeep(child->gameObject(), layer);
}
}  // namespace

const PrefabRef& BotTemplate() {
    static const PrefabRef prefab = Prefab::Make("Enemy", [](GameObject& root) {
        root.SetTag("Enemy");
        auto* animator = root.AddComponent<Animator>();
        animator->runtimeAnimatorController = BotAnimatorController();
        animator->applyRootMotion = true;
        // Kinematic until its drop begins; then gravity holds it to the ground while root motion
        // walks it through the body's velocity.
        auto* body = root.AddComponent<Rigidbody>();
        body->SetMass(kBotMass);
        body->SetIsKinematic(true);
        body->SetFreezeRotation(true);
        // Half of 1.8 m puts both the centre of mass and the capsule's centre at 0.9 m, so the
        // capsule's lower end touches y = 0, the height of the root's origin.
        body->SetCenterOfMass(Vector3(0, kBotHeight * 0.5f, 0));
        auto* capsule = root.AddComponent<CapsuleCollider>();
        capsule->SetRadius(kBotRadius);
        capsule->SetHeight(kBotHeight);
        capsule->SetCenter(Vector3(0, kBotHeight * 0.5f, 0));

        // The character model (its bones under "Character"), body-part colliders tagged "Enemy".
        GameObject* model = GameObject::Create("Character", root.transform());
        CharacterBuildOptions look;
        look.colliderTag = "Enemy";
        look.layer = kEnemyLayer;
        CharacterModel* parts = BuildCharacterModel(*model, 0, look);
        // The animator sits on the root but moves this model's bones, so the avatar can be
        // assigned once the model is built.
        animator->avatar = parts->avatar;

        GameObject* sphere = GameObject::Create("TriggerSphare", root.transform());
        sphere->SetTag("Enemy");
        auto* notice = sphere->AddComponent<SphereCollider>();
        // A trigger reports overlaps without pushing anything. Centred 1 m up with a radius of 2
        // m, it reaches from 1 m under the root to 3 m above it.
        notice->SetIsTrigger(true);
        notice->SetRadius(kLootNoticeRadius);
        notice->SetCenter(Vector3(0, 1.0f, 0));

        GameObject* agentGo = GameObject::Create("AI", root.transform());
        auto* agent = agentGo->AddComponent<NavMeshAgent>();
        agent->speed = kAgentSpeed;
        agent->radius = kBotRadius;
        agent->height = kBotHeight;

        GameObject* shot = GameObject::Create("ShotSource", parts->GunHolder.get());
        auto* shotSource = shot->AddComponent<AudioSource>();
        shotSource->spatialBlend = 1.0f;

        // Turns the step of the animation into a velocity instead of moving the transform, so that
        // collisions still stop the bot. A step of 0.05 m in a 0.02 s frame gives 2.5 m/s. The
        // vertical speed is kept as it was, which leaves falling to gravity. The body is held as a
        // Ref and tested before use, in case it is gone.
        animator->onAnimatorMove = [bodyRef = Ref<Rigidbody>(body)](const Vector3& delta, const Quaternion& turn) {
            Rigidbody* b = bodyRef.get();
            const float dt = Time::deltaTime();
            // Written as !(dt > 0) so that a zero time step, as in a paused game, and a NaN both
            // leave before the division.
            if (!b || b->isKinematic() || !(dt > 0.0f)) return;
            Vector3 v = b->velocity();
            v.x = delta.x / dt;
            v.z = delta.z / dt;
            b->SetVelocity(v);
            if (turn != Quaternion::identity()) b->MoveRotation(turn * b->rotation());
        };

        const SoundSet& sounds = Sounds();
        auto* ai = root.AddComponent<AIController>();
        ai->painClip1 = sounds.pain1;
        ai->painClip2 = sounds.pain2;
        ai->DyingClip = sounds.death;
        ai->OyeClip1 = sounds.pain3;
        ai->reloadClip = sounds.reload;
        ai->Ai = agent;
        ai->TriggerSphare = sphere;
        ai->WeaponHold = parts->GunHolder.get();
        ai->ShotSource = shotSource;
        ai->weaponsList = BotWeapons();
        for (int level = 0; level < 3; ++level) {
            ai->helmets.push_back(HelmetPickup(level));
            ai->bags.push_back(BagPickup(level));
        }
        ai->BagList = ai->bags;
        ai->HelmetList = ai->helmets;
        ai->am45 = AmmoPickup(AmmoKind::Ammo_45);
        ai->am556 = AmmoPickup(AmmoKind::Ammo_556);
        ai->am762 = AmmoPickup(AmmoKind::Ammo_762);
        ai->an12G = AmmoPickup(AmmoKind::Ammo_12Guage);
        ai->DropBox = LootBoxTemplate();

        auto* clothes = root.AddComponent<EnemySkinLoader>();
        clothes->playerAnim = animator;
        clothes->aiController = ai;
        clothes->C_SKIN = model;
        clothes->Bag = parts->Bag;
        clothes->Helmet = parts->Helmet;
        clothes->DefaultHair = parts->DefaultHair;
        clothes->PerachuteObj = parts->PerachuteObj;
        clothes->BagObj = parts->BagObj;
        clothes->HelmetObj = parts->HelmetObj;
        // Passing true asks for the match variants: a look put on the bot brings its own hit
        // colliders and carries no store items.
        clothes->skins = SkinTemplates(true);  // dressed in one of the looks at start
        // Controller and clothes point at each other, so this half of the link waits until both
        // exist.
        ai->clothManager = clothes;

        auto* swimSound = root.AddComponent<AudioSource>();
        swimSound->spatialBlend = 1.0f;
        auto* swim = root.AddComponent<AiSwimController>();
        swim->audio1 = swimSound;
        swim->splashWater = sounds.splash;
        swim->swiming = sounds.swimStroke;
        swim->rigid = body;
        swim->anim = animator;
        swim->ai = ai;

        auto* slope = root.AddComponent<SlopeController>();
        slope->ForEnemy = true;
        slope->agent = agent;

        root.AddComponent<GroundLanding>();
        // The fall from the aircraft: the parachute on the model's back.
        root.AddComponent<AudioSource>()->spatialBlend = 1.0f;
        auto* fall = root.AddComponent<EnymyPerachute>();
        fall->Perachute = parts->PerachuteModel;
        fall->PeraOpen = Sounds().parachute;
        fall->PeraLand = Sounds().footstepGrass;
        root.AddComponent<DeathEffect>()->mat = DeathEffectMaterials();
        root.AddComponent<BotAnimationDetail>();
        // Runs after all children are in place and overrides whatever layer they were made with,
        // which covers the trigger sphere, the agent and the sound source as well.
        SetLayerDeep(&root, kEnemyLayer);
        root.SetActive(false);
    });
    return prefab;
}

const PrefabRef& KillFeedRowTemplate() {
    static const PrefabRef prefab = Prefab::Make("KillRow", [](GameObject& root) {
        root.SetLayer(5);
        RectTransform::Ensure(&root)->sizeDelta = {420.0f, 34.0f};
        auto* row = root.AddComponent<KillFEED>();
        // The parts stand side by side, measured from the row's left edge: first name 0 to 170,
        // gun 180 to 240, second name 250 to 420. Together with the two gaps of 10 they fill the
        // width of 420, so widening one means moving those to its right.
        row->name1 = MakeText(root.transform(), "Name1", "", {0.0f, 0.5f}, {170, 34}, {0, 0}, 22);
        GameObject* gun = GameObject::Create("Gun", root.transform());
        RectTransform::Ensure(gun)->Place({0.0f, 0.5f}, {60, 30}, {180, 0}, {0.0f, 0.5f});
        row->Gun = gun->AddComponent<Image>();
        row->name2 = MakeText(root.transform(), "Name2", "", {0.0f, 0.5f}, {170, 34}, {250, 0}, 22);
        row->ZoneICON = Sprite::Named("zone");
        root.SetActive(false);
    });
    return prefab;
}

}  // namespace content
