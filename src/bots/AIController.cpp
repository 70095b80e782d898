/*
 * Runs one bot from landing to death and, in team deathmatch, back to life. Update1 is the think
 * step: it picks an enemy, tests sight, watches the zone and leaves a destination in target and a
 * pace in speed, which it passes to the nav agent. Update then turns the body along the agent's
 * path each frame, eases speed and h into the animator and fires while shooting is set; LateUpdate
 * bends the upper body onto the enemy. The agent only plans, so its object is put back on the bot
 * at each navigation step. Long actions are coroutines guarded by flags such as findWeapon,
 * Reloading and DropDown.
 */
#include "bots/AIController.h"

#include "bots/AiSwimController.h"
#include "bots/EnemySkinLoader.h"
#include "combat/InteractiveWeapon.h"
#include "combat/PlayerHealthManager.h"
#include "combat/ShootBehaviour.h"
#include "loot/PickableItem.h"
#include "loot/WeaponItemSpawner.h"
#include "match/DeathEffect.h"
#include "match/GameController.h"
#include "match/Killer.h"
#include "match/MapController.h"
#include "match/MatchStats.h"
#include "match/Zone.h"
#include "movement/BasicBehaviour.h"
#include "movement/SlopeController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Outline.h"
#include "platform/ui/RectTransform.h"
#include "profile/SavePlayerData.h"

namespace {
// Animator parameters.
constexpr int kWeaponInt = AnimatorStringToHash("Weapon");
constexpr int kChangeWeaponTrigger = AnimatorStringToHash("ChangeWeapon");
constexpr int kAimBool = AnimatorStringToHash("Aim");
constexpr int kShootingBool = AnimatorStringToHash("Shooting");
constexpr int kReloadBool = AnimatorStringToHash("Reload");
constexpr int kCrouchBool = AnimatorStringToHash("Crouch");
constexpr int kJumpBool = AnimatorStringToHash("Jump");
constexpr int kGroundedBool = AnimatorStringToHash("Grounded");
constexpr int kSpeedFloat = AnimatorStringToHash("Speed");
constexpr int kVFloat = AnimatorStringToHash("V");
constexpr int kHFloat = AnimatorStringToHash("H");
constexpr int kGHeightFloat = AnimatorStringToHash("GHeight");
constexpr int kDieInt = AnimatorStringToHash("die");
constexpr int kClimberInt = AnimatorStringToHash("climber");
constexpr int kPosFloat = AnimatorStringToHash("pos");

// Layers.
constexpr int kSwimLayer = 5;
constexpr int kDeathLayer = 6;
constexpr int kLayerCount = 7;
// Weights of an armed bot on the ground: the holding, aiming and shooting layers (1 to 4) and the
// hit reactions on, swimming off.
constexpr float kGroundWeights[kLayerCount] = {1, 1, 1, 1, 1, 0, 1};
// The aiming states (tagged "Aim") and the weapon layer (reloads, changes).
constexpr int kAimLayer = 2;
constexpr int kWeaponLayer = 4;

// Ray masks: every layer but "Ignore Raycast" (2) and the ones named.
constexpr int Without(int a, int b, int c = -1) { return ~((1 << a) | (1 << b) | (c >= 0 ? 1 << c : 0)); }
// Bits 2 and 11 are cleared, ~(4 | 2048), so sight rays pass through colliders on those two layers
// and stop at the rest.
constexpr int kSightMask = Without(2, 11);
constexpr int kGroundMask = Without(2, 10);
constexpr int kClimbMask = Without(2, 8, 10);

// Start-up tuning.
constexpr float kMinAccuracy = 0.1f, kMaxAccuracy = 1.0f;
constexpr float kOutlineDelay = 2.0f;

// Perception.
constexpr float kSightInterval = 0.1f;      // think seconds between sight rays
constexpr float kSightRange = 100.0f;
const Vector3 kEyeOffset{0.0f, 0.3f, 0.3f}; // bot-relative, from the head
constexpr float kAimBelowHead = 0.3f;
constexpr float kChaseCount = 20.0f;
constexpr float kSightMemory = 6.0f;
constexpr float kTimerDecay = 10.0f;        // per think second
constexpr float kChaseBeyond = 2.0f;        // metres beyond the target the chase aims at
constexpr float kPointBlank = 2.0f;
constexpr float kHearing = 50.0f;
constexpr float kOyeVolume = 100.0f;
constexpr float kPainVolume = 2.0f;

// Navigation.
constexpr float kCornerReached = 0.5f;
constexpr float kCornerNear = 5.0f;
constexpr float kArrived = 0.5f;
constexpr float kRoamArrived = 2.0f;
// A negative speed walks the bot backwards: an aiming bot near its next corner retreats instead of
// closing in.
constexpr float kBackOffAiming = -0.6f;
constexpr float kTurnRate = 20.0f, kTurnRateAimEasy = 4.0f, kTurnRateAimMedium = 6.0f;
constexpr float kSameYaw = 1e-3f;  // degrees: a turn smaller than this is left undone
constexpr float kSpeedEase = 0.1f, kSideEase = 0.4f, kRecoilReturn = 20.0f;
constexpr float kAgentSlack = 0.5f;         // metres the agent may sit from the bot
constexpr float kStuckMove = 1.0f, kStuckSpeed = 0.4f, kStuckDecay = 2.0f;
constexpr float kZoneMargin = 6.0f;
constexpr float kZoneTick = 2.0f;
constexpr float kZoneProbeHeight = 500.0f;
constexpr float kNoLootSnap = 4.0f;         // metres a roaming point may lie off the mesh with no loot about
constexpr int kNoLootTries = 8;             // halvings of the roaming disc before the bot stays put
constexpr int kZoneTries = 11;
constexpr float kLandingSearch = 10.0f;
constexpr float kGroundProbeExtra = 0.6f;
constexpr float kHopHeight = 2.0f, kHopDuration = 1.0f;
constexpr float kWaterTurn = 15.0f, kWaterEase = 0.2f;
constexpr float kJumpFriction = 0.0f, kWalkFriction = 0.6f;
constexpr float kDotSize = 2.0f;

// Death and respawn.
constexpr float kFeedDelay = 2.0f, kDropDelay = 1.0f, kRespawnDelay = 1.0f, kSpawnHold = 1.0f;

// Combat.
constexpr float kBackOffRange = 5.0f, kStandRange = 10.0f, kFireBeyond = 10.0f;
constexpr float kFarFromCamera = 100.0f;
constexpr float kShotInterval = 0.2f;
constexpr float kRecoilReady = 0.5f;
constexpr float kAimReady = 0.9f;
constexpr float kAimGain = 10.0f;
constexpr float kAimSideLimit = 4.0f;
constexpr float kReloadWait = 0.5f;
constexpr float kSideMinWait = 0.4f, kSideMaxWait = 2.0f;
constexpr float kCloseChase = 20.0f;
constexpr float kMinSpreadDistance = 0.1f;
constexpr float kShotRange = 150.0f;
constexpr float kMissLength = 1000.0f;

bool Tagged(const Collider* c, const char* tag) { return c && c->CompareTag(tag); }

/// The name that identifies what a ray hit: its body's object, or the collider's own.
std::string HitName(const RaycastHit& hit) {
    // A hit on a child collider thus gives the name of the object holding the rigidbody, which is
    // the name RaycastOnTarget compares with its target.
    if (hit.rigidbody) return hit.rigidbody->gameObject()->name();
    if (hit.collider) return hit.collider->gameObject()->name();
    return {};
}

Transform* HeadOf(Animator* a) { return a ? a->GetBoneTransform(HumanBodyBones::Head) : nullptr; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Lifecycle

void AIController::Awake() {
    // Start looks both up again; doing it here as well makes anim and head usable by calls that
    // come before Start.
    anim = GetComponent<Animator>();
    head = HeadOf(anim.get());
}

void AIController::OnEnable() {
    anim = GetComponent<Animator>();
    head = HeadOf(anim.get());
}

// Only a controller with TDM_Mode set makes this false, so a bot without a controller plays by
// battle-royale rules.
bool AIController::BattleRoyale() const { return !(controller && controller->TDM_Mode); }

// Think-step timers count in fixed steps, so they match real seconds only if Update1 is called
// once per fixed step.
float AIController::stepTime() const { return Time::fixedDeltaTime(); }

void AIController::Start() {
    started_ = true;
    anim = GetComponent<Animator>();
    // Without a controller these references stay as they are. RandomNearItem, CheckZone and
    // RandomNavmeshLocation fetch the ones they need again if a controller turns up later.
    if (controller) {
        playerData = controller->getPlayerData();
        zone = controller->zone;
        Map = controller->map;
        ItemPlacer = controller->ItemSpawner;
        camera = controller->camera;
    }
    capsule = GetComponent<CapsuleCollider>();
    rig = GetComponent<Rigidbody>();
    slop = GetComponent<SlopeController>();
    swimC = GetComponent<AiSwimController>();
    // Here and for Ai, ShotSource and TriggerSphare, a reference that is already set is kept; the
    // lookup only fills a gap.
    if (!clothManager) clothManager = GetComponent<EnemySkinLoader>();
    if (!Ai) Ai = GetComponentInChildren<NavMeshAgent>(true);
    head = HeadOf(anim.get());
    if (!ShotSource)
        if (Transform* s = transform()->FindDeep("ShotSource")) ShotSource = s->gameObject()->GetComponent<AudioSource>();
    if (!TriggerSphare)
        if (Transform* s = transform()->Find("TriggerSphare")) TriggerSphare = s->gameObject();

    // 1. The swim controller waits for the landing; the solvers are no components: stepped by hand.
    if (swimC) swimC->SetEnabled(false);
    AimIkEnabled = true;
    // The aim solver turns the spine, chest, upper chest and right hand so that the gun holder (the
    // barrel's direction) points at the target.
    AimIk.bones.clear();
    if (anim) {
        for (HumanBodyBones b : {HumanBodyBones::Spine, HumanBodyBones::Chest, HumanBodyBones::UpperChest,
                                 HumanBodyBones::RightHand})
            if (Transform* bone = anim->GetBoneTransform(b)) AimIk.AddBone(bone);
    }
    AimIk.aimTransform = WeaponHold ? WeaponHold : head;
    // The weight starts at 0 and shoot() refuses to fire until AimUpdate has raised it above
    // kAimReady.
    AimIk.weight = 0.0f;
    if (anim) {
        limbIK.upper = anim->GetBoneTransform(HumanBodyBones::LeftUpperArm);
        limbIK.lower = anim->GetBoneTransform(HumanBodyBones::LeftLowerArm);
        limbIK.end = anim->GetBoneTransform(HumanBodyBones::LeftHand);
    }

    // 2. Body size, the agent as planner only, the slope controller.
    if (capsule) colExtents = capsule->bounds().extents;
    if (Ai) {
        // updateBasicMovement turns the body itself, so the agent must not rotate anything.
        Ai->updateRotation = false;
        // Off-mesh links are crossed by RunOffmeshLink, which moves the body along an arc and then
        // tells the agent that the link is done.
        Ai->autoTraverseOffMeshLink = false;
    }
    if (anim) anim->SetInteger(kWeaponInt, 0);
    if (slop) {
        slop->ForEnemy = true;
        slop->agent = Ai;
        slop->START(rig.get(), anim.get());
    }
    if (anim) {
        // The clips drive the ends of these actions: EndReloadWeapon clears Reloading, GunChanged
        // clears GunChaning and finish clears isClimbing, so each state lasts until its event
        // fires.
        anim->AddEventHandler(this, "VaultingJump", [this] { VaultingJump(); });
        anim->AddEventHandler(this, "climb", [this](int a) { climb(a); });
        anim->AddEventHandler(this, "finish", [this](int a) { finish(a); });
        anim->AddEventHandler(this, "EndReloadWeapon", [this] { EndReloadWeapon(); });
        anim->AddEventHandler(this, "StartChanging", [this] { StartChanging(); });
        anim->AddEventHandler(this, "ChangeMyWeapon", [this] { ChangeMyWeapon(); });
        anim->AddEventHandler(this, "GunChanged", [this] { GunChanged(); });
    }

    // 3. Tuning by the player's rank and the difficulty.
    const int rank = playerData ? playerData->rank : 0;
    // side() draws h from -sideSpeed to sideSpeed: a player of rank 2 meets bots that do not
    // strafe in a fight, rank 4 gives up to 0.5 either way, rank 6 up to 1.
    sideSpeed = rank <= 2 ? 0.0f : rank <= 5 ? 0.5f : 1.0f;
    if (controller) HardMode = controller->HardMode;
    shootAccuricy = Random::Range(kMinAccuracy, kMaxAccuracy);
    // From rank 5 up about half the bots may crouch: the draw is 0 to 19 and even numbers qualify.
    CanCrouch = rank >= 5 && Random::Range(0, 20) % 2 == 0;

    // 4. A first destination near loot.
    NextPoint = true;
    target = RandomNearItem(1000);
    // FindWeapon walks to tempPos for as long as no weapon has been noticed.
    tempPos = target;

    // 5. The agent lives on its own object, placed by hand every think step.
    if (Ai) {
        GameObject* agentGo = Ai->gameObject();
        agentGo->SetName(AgentName(gameObject()->name()));
        // Detached with its world pose kept, so the agent no longer rides on the body. From here
        // on NavigationTail has to place it, and the bot has to destroy it.
        agentGo->transform()->SetParent(nullptr, true);
    }

    // The minimap marker.
    if (!ownDot && Map)
        if (RectTransform* dot = Map->getNewDot()) ownDot = dot;

    // 6. The team outline (team deathmatch).
    StartCoroutine(addOuter());
}

// A detached agent does not go down with the bot's hierarchy, so it is destroyed by hand; one
// still parented to the bot is left to the hierarchy.
void AIController::OnDestroy() {
    // The agent object and the marker belong to the bot.
    if (Ai && Ai->gameObject()->transform()->parent() != transform()) Object::Destroy(Ai->gameObject());
    if (ownDot) Object::Destroy(ownDot->gameObject());
}

Routine AIController::addOuter() {
    // The team is read only after the wait, so it can still be assigned shortly after Start.
    co_await WaitForSeconds(kOutlineDelay);
    if (!controller || !controller->TDM_Mode) co_return;
    outlined = true;
    if (team == 1) {
        outlineColor = Color::blue();
        outlineAlways = true;
        outlineWidth = 1.0f;
    } else {
        outlineColor = Color::red();
        outlineAlways = false;
        outlineWidth = 3.0f;
    }
    Outline* outline = GetComponent<Outline>();
    // An Outline already on the object is reused, so the bot never carries two from here.
    if (!outline) outline = gameObject()->AddComponent<Outline>();
    outline->OutlineColor = outlineColor;
    outline->OutlineWidth = outlineWidth;
    outline->mode = outlineAlways ? OutlineMode::Always : OutlineMode::VisibleOnly;
}

// The animator's integer is the authority while there is an animator; die_ stands in for a bot
// without one. Zero means not dying, so a respawn has to reset both.
int AIController::dieState() const { return anim ? anim->GetInteger(kDieInt) : die_; }

// Health of exactly 0 still counts as alive here, matching TakeDamage, which kills only below 0.
// The spawn hold rewrites the position for kSpawnHold seconds after PosWait, before movement runs.
void AIController::Update() {
    // 1. Team deathmatch spawn hold.
    if (controller && controller->TDM_Mode && Time::time() - PosWait <= kSpawnHold && mySpawning)
        transform()->SetPosition(mySpawning->position());
    // 2.
    if (WaitFor > 0.0f) WaitFor -= Time::deltaTime();
    // 3.
    if (HEALTH >= 0.0f) {
        // Movement goes first because it eases RecoilAngle down, and shoot() tests that angle in
        // the same frame.
        updateBasicMovement();
        if (shooting) shoot();
    } else {
        // Cleared while dead, so a respawned bot does not fire until ActionMovment asks for it
        // again.
        shooting = false;
    }
    // 4.
    AutoJumpController();
    // A climb in progress follows the animation's progress every frame.
    if (isClimbing) VaultingJump();
}

// The jump is stepped here because JumpManagement sets the body's velocity and slows it by the
// fixed time step.
void AIController::FixedUpdate() {
    // A climb sets Jump too, but its animation carries the bot: no stuck-jump take-off meanwhile.
    if (Jump && !isClimbing && !(anim && anim->GetInteger(kClimberInt) != 0)) JumpManagement();
}

// Coming after Update, the aim works from this frame's body rotation and recoil.
void AIController::LateUpdate() { AimUpdate(); }

// ---------------------------------------------------------------------------------------------
// Think step

void AIController::Update1() {
    ++thinkSteps;
    // 1.
    if (!anim) return;
    // 2.
    moveDist = Vector3::Distance(transform()->position(), oldVelo);
    // 3.
    if (!tar) {
        if (controller && controller->player) {
            PlayerHealthManager* p = controller->player.get();
            tar = p->transform();
            tarAnimator = p->GetComponent<Animator>();
            playerG = p;
        }
        // The step that finds the player stops here. Everything below measures from tar, so
        // thinking proper starts with the next call.
        return;
    }
    // 4.
    distP = Vector3::Distance(transform()->position(), tar->position());
    if (!TarHead) {
        // This is the player's head, a starting value; once an enemy is chosen, TargetOf replaces
        // it.
        Animator* ta = tar->gameObject()->GetComponent<Animator>();
        TarHead = HeadOf(ta);
    }
    // 5.
    if (inSky) return;
    // 6.
    DetectPlayer();
    // Called for its side effects on isGrounded and the animator's Grounded and GHeight; the
    // result is not needed here.
    IsGrounded();
    // 7.
    if (BattleRoyale()) CheckZone();
    else inZone = true;
    // 8.
    if (swimC && swimC->inWater()) {
        WaterRun();
        // Time in the water must not count as being stuck. Draining at 2 per think second, a timer
        // of 2 leaves a second of standstill after landing before NavigationTail jumps.
        blockedTimer = 2.0f;
        return;
    }
    // Lets WaterRun pick a fresh destination the next time the bot falls into water.
    OnWater = false;
    // 9.
    if (isClimbing || DropDown || Jump) return;
    // 10.
    EnableEnemy = true;
    // 11.
    if (!NoWeapon) {
        // Outside the zone the bot keeps fighting as long as its target is ahead; otherwise it
        // heads for ZoneInsidePos.
        if (inZone || !BattleRoyale() || ahead) BasicMovement();
        else ZoneMovement();
    } else if (!findWeapon) {
        // findWeapon stays true while a search pass is running, so passes never overlap.
        StartWeaponSearch();
    }
    // 12.
    if (!NoWeapon && Ammo() <= 0.0f && !Reloading) {
        // NoWeapon is what sends later think steps to the weapon search. It is set here because
        // DropWeapon leaves the flag alone.
        NoWeapon = true;
        DropWeapon();
    }
    // 13.
    if (WaitFor > 0.0f) speed = 0.0f;
    // 14.
    NavigationTail();
    // 15.
    if (HEALTH >= 0.0f && slop) slop->Update1();
}

// Wakes the bot once; while EnableEnemy is set, further calls return at once. Layer weights are
// written only up to the number of layers the animator has, so a smaller animator is accepted.
void AIController::DetectPlayer() {
    if (EnableEnemy) return;
    EnableEnemy = true;
    if (Ai) Ai->SetEnabled(true);
    if (!anim) return;
    anim->SetTrigger(kChangeWeaponTrigger);
    for (int l = 0; l < kLayerCount && l < anim->layerCount(); ++l) anim->SetLayerWeight(l, kGroundWeights[l]);
}

// The order matters: the search settles taretTransform, the ray against it settles ahead and
// action, and only then can fighting or roaming be chosen. dist is measured to the agent's
// destination, not to the enemy, and is 0 without an agent, which counts as having arrived.
void AIController::BasicMovement() {
    // 1.
    if (BattleRoyale()) SearchNearestEnemy();
    else if (team == 2) SearchTDMTeam2();
    else SearchTDMTeam1();
    // 2.
    if (taretTransform) RaycastOnTarget();
    else action = false;
    // 3.
    dist = Ai ? Vector3::Distance(transform()->position(), Ai->destination()) : 0.0f;
    // 4.
    PickNoticedItem();
    // 5.
    if (action) {
        ActionMovment();
    } else {
        speed = MoveSpeed;
        if (dist <= kRoamArrived) {
            // Roaming pauses on arrival: while WaitFor runs, Update1 sets speed to 0 and
            // NavigationTail leaves the new path alone.
            WaitFor = 1.0f;
            speed = 0.0f;
            target = RandomNearItem(200);
        }
    }
    // 6. Hearing.
    if (distP <= kHearing && team != 1 && PlayerIsShooting()) {
        // tar is the player, whichever bot is being fought: his shots within kHearing draw the bot
        // to him. Team 1 is left out, as its search does not pick him either. Setting action makes
        // the next step run ActionMovment.
        target = tar ? tar->position() : target;
        action = true;
    }
}

// A missing player, BasicBehaviour or shooter counts as silence.
bool AIController::PlayerIsShooting() const {
    if (!tar) return false;
    BasicBehaviour* hub = tar->gameObject()->GetComponent<BasicBehaviour>();
    ShootBehaviour* shooter = hub ? hub->getShooter() : nullptr;
    return shooter && shooter->IsShooting();
}

bool AIController::PlayerAlive() const { return playerG && playerG->Health >= 0.0f; }

// Changes the target, its head and its animator together, since sight, aiming and the crouch test
// each read one of them. A null argument keeps the previous target. Without an animator TarHead
// becomes null: sight then uses the target's own position, and AimUpdate does not aim.
void AIController::TargetOf(Transform* who) {
    if (!who) return;
    Animator* a = who->gameObject()->GetComponent<Animator>();
    TarHead = HeadOf(a);
    tarAnimator = a;
    taretTransform = who;
}

void AIController::SearchNearestEnemy() {
    if (!controller) return;
    const std::vector<Ref<AIController>>& list = controller->enemy;
    const Vector3 me = transform()->position();
    const std::string& myName = gameObject()->name();
    float best = Mathf::Infinity;
    int chosen = 0;
    for (int k = 0; k < static_cast<int>(list.size()); ++k) {
        AIController* other = list[k].get();
        // The bot recognises itself by name, and the sight test and the player's kill reward
        // compare names too, so fighters need distinct names.
        if (!other || other->HEALTH < 0.0f || other->gameObject()->name() == myName) continue;
        const float d = Vector3::Distance(me, other->transform()->position());
        if (d < best) {
            best = d;
            chosen = k;
        }
    }
    // With no other living bot best is still infinite, so a living player at any distance is
    // chosen.
    if (PlayerAlive() && distP < best) {
        TargetOf(tar.get());
        return;
    }
    // With nobody qualifying the first listed bot is the fallback, but never the bot itself.
    if (!list.empty() && list[chosen] && list[chosen]->HEALTH >= 0.0f && list[chosen].get() != this) {
        TargetOf(list[chosen]->transform());
        return;
    }
    // Reached when no bot qualifies and the player is not alive. The player stays the target, or
    // the previous target does if tar is gone.
    TargetOf(tar.get());
}

namespace {
/// The nearest living member of `list`, or null.
AIController* NearestAlive(const std::vector<Ref<AIController>>& list, const Vector3& from, float& distance) {
    AIController* best = nullptr;
    // Stays infinite when nobody on the list is alive, so a caller comparing its own distance
    // against it wins.
    distance = Mathf::Infinity;
    for (const auto& bot : list) {
        if (!bot || bot->HEALTH < 0.0f) continue;
        const float d = Vector3::Distance(from, bot->transform()->position());
        if (d < distance) {
            distance = d;
            best = bot.get();
        }
    }
    return best;
}
}  // namespace

// Team 1 fights only bots of team2. With none of them alive the previous target stays in place.
void AIController::SearchTDMTeam1() {
    if (!controller) return;
    float d = 0.0f;
    if (AIController* enemyBot = NearestAlive(controller->team2, transform()->position(), d))
        TargetOf(enemyBot->transform());
}

// The player is an opponent of team 2, so he competes by distance with the nearest living bot of
// team1.
void AIController::SearchTDMTeam2() {
    if (!controller) return;
    float d = 0.0f;
    AIController* enemyBot = NearestAlive(controller->team1, transform()->position(), d);
    if (PlayerAlive() && distP < d) TargetOf(tar.get());
    else if (enemyBot) TargetOf(enemyBot->transform());
}

// Sight has three outputs with different lifetimes. ahead is renewed by a ray every kSightInterval
// and kept up for a moment by shootTimer; count keeps the destination following the target for
// longer; action, once set, is not cleared here. Both timers are refilled only when the ray hits
// the target itself.
void AIController::RaycastOnTarget() {
    Transform* t = taretTransform.get();
    if (!t) return;
    const float step = stepTime();
    // 1.
    Transform* eye = head ? head.get() : transform();
    // The target's depth in the eye's own space: positive means in front. TakeDamage later reads
    // the same value to choose the death animation.
    angleZ = eye->InverseTransformPoint(t->position()).z;
    // 2.
    dist = Ai ? Vector3::Distance(transform()->position(), Ai->destination()) : 0.0f;
    // 3.
    if (RayTimer <= 0.0f) {
        RayTimer = kSightInterval;
        // ahead falls only when a new ray is due; between rays the last answer stands.
        ahead = false;
        const Vector3 from = eye->position() + transform()->TransformDirection(kEyeOffset);
        const Vector3 aimAt = (TarHead ? TarHead->position() : t->position()) - Vector3(0, kAimBelowHead, 0);
        RaycastHit hit;
        const Vector3 dir = aimAt - from;
        // A zero direction has no heading to cast along, so a target exactly at the ray's origin
        // is not tested.
        if (dir.sqrMagnitude() > 0.0f && RaycastPastSelf(from, dir.normalized(), hit, kSightRange, kSightMask)) {
            if (Tagged(hit.collider, "Enemy") || Tagged(hit.collider, "Player")) {
                const bool isTarget = HitName(hit) == t->gameObject()->name();
                if (isTarget) {
                    ahead = true;
                    count = kChaseCount;
                    shootTimer = kSightMemory;
                }
                // Only a target in front alerts a calm bot. One behind still sets ahead, but
                // leaves action and the shout alone. As action is then true, the shout does not
                // repeat at each ray.
                if (!action && angleZ > 0.0f && isTarget) {
                    action = true;
                    if (OyeClip1) AudioSource::PlayClipAtPoint(OyeClip1, eye->position(), kOyeVolume);
                }
            }
            // Any hit nearer than 2 m wipes the sight memory, even one refilled just above. At
            // such range ahead depends on the ray alone, so a bot against a wall soon stops seeing
            // through it.
            if (hit.distance < kPointBlank) shootTimer = 0.0f;
        }
    }
    // 4.
    RayTimer -= step;
    // 5.
    if (count >= 1.0f && Ammo() > 0.0f) {
        // From 20, at 10 per think second, the timer drops below 1 after about 1.9 s; until then
        // the destination follows the target even if it is hidden.
        count -= kTimerDecay * step;
        const Vector3 me = transform()->position();
        const Vector3 toward = t->position() - me;
        // The destination lies 2 m past the target on the line from the bot: a target 10 m away
        // gives a point 12 m away. ActionMovment's distance bands are therefore measured to that
        // point.
        target = t->position() + toward.normalized() * kChaseBeyond;
    }
    // 6.
    if (shootTimer >= 1.0f && Ammo() > 0.0f) {
        // From 6 the memory runs below 1 after about 0.5 think seconds, which bridges short breaks
        // in sight between rays.
        shootTimer -= kTimerDecay * step;
        ahead = true;
    }
}

// ---------------------------------------------------------------------------------------------
// Damage and death

void AIController::TakeDamage(const Vector3& location, const Vector3& /*direction*/, float damage,
                              const std::string& name, int weaponID) {
    // 1. An unarmed bot flinches sideways.
    if (NoWeapon) h = static_cast<float>(Random::Range(-1, 1));
    // 2.
    if (!controller || !controller->CanDie) return;
    // A bot already dying keeps its killer: the kill feed and the reward read it two seconds later.
    if (dieState() != 0) return;
    // 3.
    Killer_WEPAON_ID = weaponID;
    // Overwritten by each hit that counts, so when the bot dies it names whoever dealt the last
    // one.
    KillerName = name;
    // Must come before the subtraction: AddDealt is given the health the hit was taken from.
    if (playerData && name == playerData->Name) MatchStats::AddDealt(damage, HEALTH);
    HEALTH -= damage;
    // 4.
    if (!NoWeapon) target = location;
    // Being hit is enough to start fighting, with or without a target in sight.
    action = true;
    // 5. Pain.
    const Vector3 at = head ? head->position() : transform()->position();
    // One chance in five for each clip, drawn separately, so a hit may play none, one or both.
    if (Random::Range(0, 5) == 1 && painClip1) AudioSource::PlayClipAtPoint(painClip1, at, kPainVolume);
    if (Random::Range(0, 5) == 3 && painClip2) AudioSource::PlayClipAtPoint(painClip2, at, kPainVolume);
    // 6. Death.
    if (HEALTH < 0.0f && dieState() == 0) {
        ++DieCount;
        // The animation depends on whether the current target was in front at the last sight
        // check, not on where the fatal shot came from.
        die_ = angleZ > 0.0f ? 1 : 2;
        if (anim) {
            if (kDeathLayer < anim->layerCount()) anim->SetLayerWeight(kDeathLayer, 1.0f);
            anim->SetInteger(kDieInt, die_);
        }
        controller->killledEnemy(team, KillerName);
        StartCoroutine(DeathRoutine());
        if (DyingClip) AudioSource::PlayClipAtPoint(DyingClip, at);
        // The weapon is released at once, and its leftover reserve decides three seconds later
        // whether DropLoot adds ammunition.
        DropWeapon();
        // 4. The player's equipped death effect.
        if (BattleRoyale() && playerData && KillerName == playerData->Name)
            if (auto* effect = GetComponent<DeathEffect>()) effect->Death();
    }
}

Routine AIController::DeathRoutine() {
    // Death runs on a clock: the feed entry and reward after 2 s, loot after 3 s, when a
    // battle-royale bot is also destroyed, and a deathmatch respawn after 4 s. The mode is read
    // once so that the whole sequence follows one set of rules.
    const bool battleRoyale = BattleRoyale();
    // 1.
    if (battleRoyale) {
        AimIkEnabled = false;
        // Taken off the list at once, so SearchNearestEnemy in other bots no longer considers it
        // during the seconds its body remains.
        if (controller) std::erase_if(controller->enemy, [this](const Ref<AIController>& b) { return b == this; });
        if (Ai) Ai->SetEnabled(false);
    }
    co_await WaitForSeconds(kFeedDelay);
    // 2. The kill feed, the collider, the player's reward.
    if (controller && controller->killFeed) {
        Color killer = Color::clear(), victim = Color::clear();
        if (!battleRoyale) {
            // In team deathmatch the killer is shown in the colour of the team opposing this bot;
            // battle royale passes clear for both names.
            killer = team == 1 ? Color::red() : Color::blue();
            victim = team == 1 ? Color::blue() : Color::red();
        }
        controller->killFeed->addFeed(KillerName, gameObject()->name(), Killer_WEPAON_ID, killer, victim,
                                      !battleRoyale);
    }
    if (capsule) capsule->SetEnabled(false);
    // The reward goes by name: it is paid only if the last hit came from the player.
    if (playerData && controller && KillerName == playerData->Name) {
        if (battleRoyale) controller->addCoin(coin);
        else controller->EnemyKilledByPlayer();
    }
    co_await WaitForSeconds(kDropDelay);
    // 3. Drops; a battle-royale bot is gone.
    DropLoot();
    if (battleRoyale) {
        if (ownDot) Object::Destroy(ownDot->gameObject());
        if (Ai) Object::Destroy(Ai->gameObject());
        Object::Destroy(gameObject());
        // The bot's object has just been handed over for destruction, so nothing of the respawn
        // below may run on it.
        co_return;
    }
    co_await WaitForSeconds(kRespawnDelay);
    // 4. Team deathmatch respawn.
    HEALTH = 100.0f;
    AimIkEnabled = true;
    // Both halves of dieState() have to return to 0, or TakeDamage would ignore each hit on the
    // respawned bot.
    die_ = 0;
    if (anim) {
        anim->SetInteger(kDieInt, 0);
        anim->SetBool(kAimBool, false);
        anim->SetBool(kCrouchBool, false);
        if (kDeathLayer < anim->layerCount()) anim->SetLayerWeight(kDeathLayer, 0.0f);
    }
    if (capsule) capsule->SetEnabled(true);
    ahead = false;
    action = false;
    if (CustomMatch) WeaponTDM(customWeapon);
    else WeaponTDM();
    if (mySpawning) transform()->SetPosition(mySpawning->position());
    // Starts the spawn hold in Update, which keeps putting the bot back on mySpawning for
    // kSpawnHold seconds.
    PosWait = Time::time();
    StopAllCoroutines();
}

void AIController::IaAmHited(float damage, const std::string& name, const Vector3& pos, int weaponID) {
    TakeDamage(pos, Vector3::zero(), damage, name, weaponID);
    static const char* const kReactions[] = {"", "HitFront", "HitLeft", "HitBack", "HitRight"};
    // The side is the index into kReactions. 0 means no side was found and plays nothing.
    const int s = DetectSide(transform(), pos);
    if (s > 0 && anim && kDeathLayer < anim->layerCount()) anim->Play(kReactions[s], kDeathLayer, 0.0f);
}

// Splits the circle around the bot into four quarters by the signed angle from the object to the
// bot's forward: 10 gives 1, -90 gives 2, 170 gives 3, 90 gives 4. On the edges the earlier test
// wins, so -135 gives 2 while 135 gives 3. Only an angle that is not a number falls through to 0.
int AIController::DetectSide(const Transform* Ttransform, const Vector3& objectPos) {
    const float a = Vector3::SignedAngle(objectPos - Ttransform->position(), Ttransform->forward(), Vector3::up());
    if (a >= -45.0f && a <= 45.0f) return 1;
    if (a >= -135.0f && a < -45.0f) return 2;
    if (a <= -135.0f || a >= 135.0f) return 3;
    if (a > 45.0f && a < 135.0f) return 4;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Equipment

namespace {
constexpr float kNearWeapon = 2.0f, kNearWeaponTdm = 3.0f, kNextPointAt = 1.5f;
constexpr float kSearchStep = 0.5f;
constexpr int kTdmKits = 8;
constexpr int kLastWeaponRank = 10;
constexpr float kTdmShootDistance = 30.0f;
constexpr float kTakeItemRange = 2.0f;
constexpr float kDropAhead = 0.1f;

/// Engagement distance for a weapon number (unchanged for the others).
float ShootDistanceFor(int weaponID, float current) {
    // The distance is drawn again at each pickup, so two bots with the same weapon may engage at
    // different ranges: weapon 1 gets 30 to 79 m, weapon 7 gets 80 to 119 m.
    switch (weaponID) {
        case 3: case 6: return 20.0f;
        case 0: case 1: case 2: case 4: case 5: case 11: case 12: return static_cast<float>(Random::Range(30, 80));
        case 7: case 8: return static_cast<float>(Random::Range(80, 120));
        default: return current;
    }
}
}  // namespace

// Only remembers what was touched. FindWeapon and PickNoticedItem later check the distance and do
// the taking.
void AIController::OnTriggerEnter(Collider* CC) {
    if (!CC) return;
    GameObject* other = CC->gameObject();
    // 1. A weapon, unless it is the one this bot let go of last.
    if (NoWeapon && other->CompareTag("Weapon")) {
        // Without this test a bot that has just dropped an empty weapon would pick the same one
        // straight up again.
        const bool dropped = OldWeapon && OldWeapon->gameObject() == other;
        // The first weapon noticed is kept; others are ignored until FindWeapon has taken it or
        // given it up.
        if ((!OldWeapon && !OwnWeapon) || (!OwnWeapon && !dropped)) OwnWeapon = other;
    }
    // 2.-3. A bag or a helmet (the later notice wins).
    if (noBag && other->CompareTag("Bagpack")) currentItem = other;
    if (noHelmet && other->CompareTag("Helmet")) currentItem = other;
}

// Only weapons, bags and helmets are noticed.
bool AIController::HearsTriggerWith(const Collider* other) const {
    const GameObject* go = other->gameObject();
    return go->CompareTag("Weapon") || go->CompareTag("Bagpack") || go->CompareTag("Helmet");
}

void AIController::StartWeaponSearch() { StartCoroutine(FindWeapon()); }

// One pass of the search, lasting half a second or a full one. It sets a destination and pace,
// tries to take the weapon and ends; Update1 starts the next pass while NoWeapon holds.
Routine AIController::FindWeapon() {
    // 1.
    findWeapon = true;
    const Vector3 goal = OwnWeapon ? OwnWeapon->transform()->position() : tempPos;
    target = goal;
    // 2.
    const float d = Vector3::Distance(transform()->position(), goal);
    // Slows the approach in steps: 2 from 2 m outwards, 1 from 0.5 m, and 0.5 closer in, so the
    // bot does not overrun the weapon.
    speed = d >= 2.0f ? 2.0f : d >= 0.5f ? 1.0f : 0.5f;
    // 3. Somebody else took it.
    if (OwnWeapon && !OwnWeapon->CompareTag("Weapon")) OwnWeapon = nullptr;
    // 4.
    const float reach = BattleRoyale() ? kNearWeapon : kNearWeaponTdm;
    // OwnWeapon is tested again because the tag check above may just have cleared it.
    if (d <= reach && OwnWeapon) TakeWeapon();
    else if (d <= kNextPointAt) NextPoint = true;
    // 5.
    if (TriggerSphare && NoWeapon && !TriggerSphare->activeSelf()) TriggerSphare->SetActive(true);
    // 6.
    bool badPath = false;
    if (Ai && Ai->enabled()) {
        const NavMeshPathStatus st = Ai->pathStatus();
        badPath = st == NavMeshPathStatus::PathInvalid || st == NavMeshPathStatus::PathPartial;
    }
    if (NextPoint || badPath) {
        // A point that was reached, or that the agent cannot fully reach, is replaced. The bot
        // then stands for two waits instead of one, which leaves time for the new path.
        tempPos = RandomNearItem(300);
        NextPoint = false;
        speed = 0.0f;
        co_await WaitForSeconds(kSearchStep);
        co_await WaitForSeconds(kSearchStep);
    } else {
        co_await WaitForSeconds(kSearchStep);
    }
    // 7.
    findWeapon = false;
}

// Arms the bot with whatever OwnWeapon refers to, whether found on the ground or just instantiated
// by GiveWeapon or WeaponTDM. Model, clips, rounds, animator and grip target are set together
// because shooting, reloading and aiming read them separately.
void AIController::TakeWeapon() {
    GameObject* go = OwnWeapon.get();
    InteractiveWeapon* w = go ? go->GetComponent<InteractiveWeapon>() : nullptr;
    if (!w) {
        // An object without InteractiveWeapon is forgotten, otherwise the search would keep coming
        // back to it.
        OwnWeapon = nullptr;
        return;
    }
    // 1.
    go->transform()->SetParent(WeaponHold ? WeaponHold.get() : transform(), false);
    wepaon = w;
    // A weapon instantiated a moment ago may not have been set up yet; the Started flag keeps
    // START from running twice.
    if (!w->Started) w->START();
    w->TakeWeapon();
    w->SetEnabled(false);
    // Parenting kept the local pose, so it is zeroed to make the weapon sit exactly on the holder.
    go->transform()->SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
    // 2.
    shootClip = w->shotSound;
    reloadClip = w->reloadSound;
    // May be null: shoot() and ShootDelay then use the bot's own transform.
    muzzle = go->transform()->Find("muzzle");
    // 3.
    Mag = MagSize = static_cast<float>(w->mag);
    // The reserve, apart from the rounds in Mag. ReloadWeapon moves rounds from here to Mag, and
    // DropWeapon writes both back to the weapon.
    bullets = static_cast<float>(w->totalBullets);
    Demage = static_cast<int>(w->bulletDamage);
    // 4.
    if (Animator* a = anim.get()) {
        a->SetTrigger("Pickup");
        a->SetTrigger(kChangeWeaponTrigger);
        a->SetInteger(kWeaponInt, static_cast<int>(w->type));
        a->SetFloat("WeaponType", static_cast<float>(w->WeaponAnimType));
        a->SetInteger("reloadAnim", w->AnimReload);
    }
    // 5.
    NoWeapon = false;
    if (TriggerSphare) TriggerSphare->SetActive(false);
    // 6.
    shootDistance = BattleRoyale() ? ShootDistanceFor(w->WeaponID, shootDistance) : kTdmShootDistance;
    // 7.
    limbIK.target = w->LeftHand;
}

void AIController::DropWeapon() {
    if (Animator* a = anim.get()) a->SetInteger(kWeaponInt, 0);
    if (InteractiveWeapon* w = wepaon.get()) {
        w->Drop();
        w->SetEnabled(true);
        // Clamped because ActionMovment sets bullets to -1 as a marker, and the weapon on the
        // ground must not carry a negative count.
        w->totalBullets = Mathf::Max(0, static_cast<int>(bullets));
        w->mag = Mathf::Max(0, static_cast<int>(Mag));
        // Kept after the drop for two readers: OnTriggerEnter, which refuses to take it back, and
        // DropLoot, which picks matching ammunition.
        OldWeapon = w;
        wepaon = nullptr;
        OwnWeapon = nullptr;
    }
    // With no grip to hold, AimUpdate stops pulling the left hand.
    limbIK.target = nullptr;
}

void AIController::PickNoticedItem() {
    GameObject* item = currentItem.get();
    // Noticing happens at the trigger's range, taking only within 2 m, so a noticed item waits in
    // currentItem until the bot passes close by.
    if (!item || Vector3::Distance(item->transform()->position(), transform()->position()) > kTakeItemRange) return;
    if (noBag && item->CompareTag("Bagpack")) TakeBag();
    else if (noHelmet && item->CompareTag("Helmet")) TakeHelmet();
}

// Works on currentItem, so a caller such as GiveWeapon puts the item there first. Without a
// PickableItem nothing changes and the slot stays open.
void AIController::TakeBag() {
    GameObject* item = currentItem.get();
    PickableItem* pickup = item ? item->GetComponent<PickableItem>() : nullptr;
    if (!pickup) return;
    if (anim) anim->SetTrigger("Pickup");
    if (clothManager) clothManager->SetBag(pickup->ItemID);
    pickup->Delete();
    Object::Destroy(item);
    currentItem = nullptr;
    // Closes the slot: OnTriggerEnter and PickNoticedItem ignore further bags from now on.
    noBag = false;
}

// The same steps as for the bag, with noHelmet as the slot.
void AIController::TakeHelmet() {
    GameObject* item = currentItem.get();
    PickableItem* pickup = item ? item->GetComponent<PickableItem>() : nullptr;
    if (!pickup) return;
    if (anim) anim->SetTrigger("Pickup");
    if (clothManager) clothManager->SetHelmet(pickup->ItemID, true);
    pickup->Delete();
    Object::Destroy(item);
    currentItem = nullptr;
    noHelmet = false;
}

// Relies on DropWeapon having run at death, which set OldWeapon. In battle royale the items are
// moved into one box; in deathmatch there is at most an ammunition pack, left lying just in front
// of the body.
void AIController::DropLoot() {
    const bool battleRoyale = BattleRoyale();
    Transform* t = transform();
    const Vector3 p = t->position() + t->forward() * kDropAhead;
    const Quaternion lying = Quaternion::Euler(-90.0f, 0.0f, 0.0f);
    std::vector<GameObject*> drops;
    auto drop = [&](const PrefabRef& prefab) -> GameObject* {
        GameObject* go = prefab ? Object::Instantiate(prefab, p, lying) : nullptr;
        if (go) drops.push_back(go);
        return go;
    };
    // 1. Helmet and bag worn (battle royale).
    if (battleRoyale && clothManager) {
        const int helmet = clothManager->HELMET, bag = clothManager->_Bag;
        // Only 0 to 2 are valid, and the prefab list may be shorter still; any other number means
        // nothing is dropped for that slot.
        if (helmet >= 0 && helmet <= 2 && helmet < static_cast<int>(helmets.size())) drop(helmets[helmet]);
        if (bag >= 0 && bag <= 2 && bag < static_cast<int>(bags.size())) drop(bags[bag]);
    }
    // 2. Ammunition for the weapon it let go of, while it had rounds in reserve.
    if (OldWeapon && bullets > 0.0f) {
        // Stays null for weapon numbers not listed below, such as 6, and then no ammunition is
        // dropped.
        const PrefabRef* ammo = nullptr;
        switch (OldWeapon->WeaponID) {
            case 0: ammo = &am45; break;
            case 3: ammo = &an12G; break;
            case 1: case 2: case 5: case 11: ammo = &am556; break;
            case 4: case 7: case 8: case 12: ammo = &am762; break;
            default: break;
        }
        if (ammo)
            if (GameObject* go = drop(*ammo))
                if (PickableItem* pack = go->GetComponent<PickableItem>()) pack->used = true;
    }
    // 3. The box they lie in (battle royale).
    if (battleRoyale && DropBox) {
        // The box starts 2 m above the body, and the items are then centred on it as its children.
        GameObject* box = Object::Instantiate(DropBox, t->position() + Vector3(0.0f, 2.0f, 0.0f), t->rotation());
        if (box)
            for (GameObject* d : drops) {
                d->transform()->SetParent(box->transform(), false);
                d->transform()->SetLocalPosition(Vector3::zero());
            }
    }
}

void AIController::GiveWeapon() {
    if (!NoWeapon || weaponsList.empty()) return;
    const int rank = playerData ? playerData->rank : 0;
    int n = static_cast<int>(weaponsList.size());
    // Below rank 10 the last weapon in the list is held back: with five weapons rank 9 draws from
    // 0 to 3, rank 10 from 0 to 4. A list of one still gives that one.
    if (rank < kLastWeaponRank && n > 1) n -= 1;
    const int i = Random::Range(0, n);
    OwnWeapon = Object::Instantiate(weaponsList[i], transform()->position(), transform()->rotation());
    TakeWeapon();
    // A bag and a helmet, each with probability n / (n + 2) for n templates.
    const int j = Random::Range(-2, static_cast<int>(BagList.size()));
    if (j >= 0 && BagList[j]) {
        // TakeBag reads currentItem, so the new bag has to be stored there before the call.
        currentItem = Object::Instantiate(BagList[j], transform()->position(), Quaternion::identity());
        TakeBag();
    }
    const int k = Random::Range(-2, static_cast<int>(HelmetList.size()));
    if (k >= 0 && HelmetList[k]) {
        currentItem = Object::Instantiate(HelmetList[k], transform()->position(), Quaternion::identity());
        TakeHelmet();
    }
}

void AIController::WeaponTDM() {
    if (weaponsList.empty()) return;
    // Draws from the first eight entries at most; a shorter list limits the draw to its own
    // length.
    const int i = Random::Range(0, Mathf::Min(kTdmKits, static_cast<int>(weaponsList.size())));
    OwnWeapon = Object::Instantiate(weaponsList[i], transform()->position(), transform()->rotation());
    TakeWeapon();
}

void AIController::WeaponTDM(int id) {
    if (id < 0 || id >= static_cast<int>(weaponsList.size())) {
        Debug::LogWarning("AIController: no weapon ", id, " in the kit list");
        // An unknown number falls back to a random kit, so the bot is armed anyway, and
        // customWeapon keeps its old value.
        WeaponTDM();
        return;
    }
    // Remembered so that a respawn in a custom match hands out the same weapon.
    customWeapon = id;
    OwnWeapon = Object::Instantiate(weaponsList[id], transform()->position(), transform()->rotation());
    TakeWeapon();
}

// ---------------------------------------------------------------------------------------------
// Navigation and movement

Vector3 AIController::RandomNearItem(float Distance) {
    if (!zone && controller) zone = controller->zone;
    if (!ItemPlacer && controller) ItemPlacer = controller->ItemSpawner;
    // The search centres on a random point up to Distance away rather than on the bot, so repeated
    // calls lead to different places. The item returned may itself lie farther off than Distance.
    const Vector2 r = Random::insideUnitCircle() * Distance;
    const Vector3 p = transform()->position() + Vector3(r.x, 0.0f, r.y);
    Transform* nearest = ItemPlacer ? ItemPlacer->itemPlacer.FindClosest(p) : nullptr;
    if (nearest) return nearest->position();
    // No loot about (the deathmatch arena): roam to a walkable point in the same direction, nearer
    // each try, rather than to a point far outside the map that no path reaches.
    if (!NavMesh::Active()) return p;
    const Vector3 me = transform()->position();
    float scale = 1.0f;
    // With Distance 200 the first try reaches up to 200 m from the bot, the second 100 m, and the
    // eighth about 1.6 m.
    for (int n = 0; n < kNoLootTries; ++n, scale *= 0.5f) {
        NavMeshHit hit;
        if (NavMesh::SamplePosition(me + Vector3(r.x, 0.0f, r.y) * scale, hit, kNoLootSnap, NavMesh::AllAreas))
            return hit.position;
    }
    return me;
}

Vector3 AIController::RandomNavmeshLocation(float /*line*/) {
    if (!zone && controller) zone = controller->zone;
    // A side effect on each call: for three seconds Update1 sets speed to 0 and NavigationTail
    // leaves the path alone.
    WaitFor = 3.0f;
    if (!zone) return transform()->position();
    const float r = zone->ZoneGreen;
    const Vector3 c = zone->greenObj ? zone->greenObj->transform()->position() : Vector3::zero();
    Vector3 p;
    for (int n = 0; n < kZoneTries; ++n) {
        // Only x and z of the random point are used; the height comes from the mesh sample taken
        // from kZoneProbeHeight.
        p = c + Random::insideUnitSphere() * r;
        NavMeshHit hit;
        // The island's ground lies far below the probe height: the search reaches down to it.
        if (NavMesh::SamplePosition({p.x, kZoneProbeHeight, p.z}, hit, Mathf::Max(r, kZoneProbeHeight),
                                    NavMesh::AreaMask(NavMesh::WalkableArea)))
            return hit.position;
    }
    // When no try finds walkable mesh, the last point is returned unsnapped. ZoneMovement draws
    // again if the path to its destination turns out invalid or partial.
    return {p.x, kZoneProbeHeight, p.z};
}

// Can be called before the bot has been given a controller: it then looks for the scene object
// named GameController. RandomNearItem copes if that fails too.
Vector3 AIController::GetHousPos(float R) {
    if (!controller)
        if (GameObject* go = GameObject::Find("GameController")) controller = go->GetComponent<GameController>();
    if (controller) ItemPlacer = controller->ItemSpawner;
    return RandomNearItem(R);
}

Routine AIController::SkyToGround() {
    speed = 1.0f;
    co_await WaitForSeconds(1);
    if (anim) {
        for (int l = 0; l < kLayerCount && l < anim->layerCount(); ++l) anim->SetLayerWeight(l, kGroundWeights[l]);
    }
    if (Ai) {
        NavMeshHit hit;
        const Vector3 me = transform()->position();
        // Looks for mesh within 10 m of the landing spot, so the agent is switched on where it can
        // bind to it; failing that, it starts at the bot's own position.
        const Vector3 at = NavMesh::SamplePosition(me, hit, kLandingSearch, NavMesh::AllAreas) ? hit.position : me;
        Ai->transform()->SetPosition(at);
        Ai->SetEnabled(true);
    }
    co_await WaitForSeconds(0.5);
    if (Ai) Ai->SetEnabled(false);
    // Opens the think step, which returns early while inSky is set. The agent was switched off
    // just before; DetectPlayer or NavigationTail turns it on again.
    inSky = false;
    if (swimC) swimC->SetEnabled(true);
    // DotUpdate shows the marker again once the navigation step runs in battle royale.
    if (ownDot) ownDot->gameObject()->SetActive(false);
}

// The per-frame half of movement: takes the corner the agent steers for, turns the body to it or
// to the enemy's head, and adjusts speed near corners and at the destination. It writes speed
// after the think step has, so its limits win for that frame.
void AIController::updateBasicMovement() {
    Animator* a = anim.get();
    if (!a) return;
    Transform* t = transform();
    const Vector3 me = t->position();
    const bool aiming = a->GetBool(kAimBool);
    // A swimming bot's agent is not moved with it (the think step leaves before the navigation
    // tail), so its corner is wherever the bot entered the water: steer by the swim target instead.
    const bool swimming = swimC && swimC->inWater();
    const Vector3 corner = swimming ? target : (Ai ? Ai->steeringTarget() : me);
    // 1.
    const Vector3 lookPoint = (aiming && ahead && action && TarHead) ? TarHead->position() : corner;
    // 2.
    const float d = Vector3::Distance(me, corner);
    const float e = Vector3::Distance(me, target);
    // 3.
    const Vector3 dir = d <= kCornerReached ? t->forward() : lookPoint - me;
    // A zero vector gives no rotation, so the last look is kept. Within 0.5 m of the corner the
    // bot's own forward is used instead, which stops it from spinning on the spot.
    if (dir.sqrMagnitude() == 0.0f) speed = 0.0f;
    else look = Quaternion::LookRotation(dir, Vector3::up());
    // 4.
    if (!Reloading) {
        // A fraction of the remaining turn per second: at 60 frames a rate of 20 covers a third of
        // it each frame, 4 only a fifteenth. Aiming bots on HardMode 1 and 2 thus follow a moving
        // enemy more slowly.
        float f = kTurnRate;
        if (aiming && HardMode == 1) f = kTurnRateAimEasy;
        else if (aiming && HardMode == 2) f = kTurnRateAimMedium;
        const Quaternion turned = Quaternion::Lerp(t->rotation(), look, f * Time::deltaTime());
        // Facing its look already: turning the body would only mark its whole skeleton moved.
        const float yaw = turned.eulerYaw();
        // The body's own yaw is worked out again only when its rotation changed at all.
        const Quaternion r = t->rotation();
        if (r.x != yawOfRotation_.x || r.y != yawOfRotation_.y || r.z != yawOfRotation_.z ||
            r.w != yawOfRotation_.w || !yawKnown_) {
            yawOfRotation_ = r;
            bodyYaw_ = r.eulerYaw();
            yawKnown_ = true;
        }
        // Only the yaw is applied, so the body stays upright even when the look point is higher or
        // lower.
        if (std::fabs(Mathf::DeltaAngle(bodyYaw_, yaw)) >= kSameYaw) t->SetRotation(Quaternion::Euler(0.0f, yaw, 0.0f));
    }
    // 5.
    if (d <= kCornerNear) speed = aiming ? kBackOffAiming : 1.0f;
    // 6.
    if (e <= kArrived) speed = 0.0f;
    // 7.
    const float s = a->GetFloat(kSpeedFloat);
    // Moves a tenth of the gap each frame: from 0 towards 1 it goes 0.1, 0.19, 0.271. Sudden
    // changes of speed thus blend in the animation.
    a->SetFloat(kSpeedFloat, s + (speed - s) * kSpeedEase);
    a->SetFloat(kVFloat, Mathf::Clamp(speed, -1.0f, 1.0f));
    const float hh = a->GetFloat(kHFloat);
    a->SetFloat(kHFloat, hh + (h - hh) * kSideEase);
    // 8.
    RecoilAngle = Mathf::Lerp(RecoilAngle, 0.0f, kRecoilReturn * Time::deltaTime());
}

void AIController::TargetMovement(const Vector3& Newtar) {
    Transform* t = transform();
    const Vector3 dir = Newtar - t->position();
    // Height is taken out so that the swimmer turns only in the horizontal plane; a point straight
    // above or below leaves the rotation as it is.
    if (Vector3(dir.x, 0.0f, dir.z).sqrMagnitude() > 0.0f) {
        const Quaternion want = Quaternion::LookRotation(Vector3(dir.x, 0.0f, dir.z), Vector3::up());
        const Quaternion turned = Quaternion::Lerp(t->rotation(), want, kWaterTurn * stepTime());
        t->SetRotation(Quaternion::Euler(0.0f, turned.eulerYaw(), 0.0f));
    }
    speed = 1.0f;
    if (Animator* a = anim.get()) {
        const float s = a->GetFloat(kSpeedFloat);
        a->SetFloat(kSpeedFloat, s + (1.0f - s) * kWaterEase);
        a->SetFloat(kVFloat, Mathf::Clamp(speed, -2.0f, 2.0f));
    }
}

void AIController::WaterRun() {
    // OnWater is still false on the first step in the water, so one destination is drawn per swim
    // instead of a new one each step.
    if (!OnWater) target = RandomNearItem(500);
    TargetMovement(target);
    OnWater = swimC && swimC->inWater();
}

void AIController::CheckZone() {
    if (!zone && controller) zone = controller->zone;
    Zone* z = zone.get();
    // Without a zone or its red object the bot counts as inside, so no damage is dealt.
    if (!z || !z->redObj) {
        inZone = true;
        return;
    }
    const Vector3 c = z->redObj->transform()->position();
    const Vector3 me = transform()->position();
    // Distance is measured on the ground plane, so height does not push a bot out of the zone.
    const float hd = Vector2(me.x - c.x, me.z - c.z).magnitude();
    // The bot reacts 6 m before the edge: with a radius of 100 it counts as outside from 94 m.
    if (hd >= z->ZoneRad - kZoneMargin) {
        // TakeZoneDemage is true while a tick is waiting, which limits the damage to one tick
        // every kZoneTick seconds.
        if (!TakeZoneDemage) StartCoroutine(ZoneOut(static_cast<float>(z->zoneDemage())));
        // The refuge is drawn only on the step that leaves the zone. inZone must therefore be
        // cleared after this test, not before.
        if (inZone) ZoneInsidePos = RandomNavmeshLocation();
        inZone = false;
    } else {
        inZone = true;
    }
}

// The damage is fixed when the wait begins, so a change in the zone's strength counts from the
// next tick.
Routine AIController::ZoneOut(float DMG) {
    TakeZoneDemage = true;
    co_await WaitForSeconds(kZoneTick);
    ZoneDamage(DMG);
    TakeZoneDemage = false;
}

void AIController::ZoneDamage(float damage) {
    // A zone tick that comes due after the bot died must not take its kill from whoever shot it.
    if (dieState() != 0) return;
    KillerName = "ZONE";
    Killer_WEPAON_ID = 100;
    TakeDamage(transform()->position(), transform()->forward(), damage, "ZONE", 100);
}

// Keeps steering to the refuge drawn by CheckZone, and draws another when the agent cannot reach
// it completely.
void AIController::ZoneMovement() {
    target = ZoneInsidePos;
    speed = 2.0f;
    if (Ai && Ai->enabled()) {
        const NavMeshPathStatus st = Ai->pathStatus();
        if (st == NavMeshPathStatus::PathInvalid || st == NavMeshPathStatus::PathPartial)
            ZoneInsidePos = RandomNavmeshLocation();
    }
}

void AIController::NavigationTail() {
    Transform* t = transform();
    const Vector3 me = t->position();
    // 1. The agent comes along.
    if (Ai) {
        Ai->transform()->SetPositionAndRotation(me, t->rotation());
        if (!Ai->enabled()) Ai->SetEnabled(true);
    }
    // 2. Agent too far from the body, or stuck: jump.
    if (!Jump && Ai) {
        // An agent that sits half a metre or more from the body is switched off. The next
        // navigation step places it on the bot and turns it on again.
        if (Vector3::Distance(Ai->nextPosition(), me) >= kAgentSlack) Ai->SetEnabled(false);
        if (blockedTimer <= 0.0f) {
            // Refilled as the jump starts, so one standstill causes one jump and not one each
            // step.
            blockedTimer = 1.0f;
            Jump = true;
            Ai->SetEnabled(false);
        }
    }
    // 3.
    if (BattleRoyale()) DotUpdate();
    // 4. Stuck timer.
    if (moveDist >= kStuckMove) {
        // oldVelo holds the place where the bot last made a metre of progress; moveDist in Update1
        // is measured from it.
        oldVelo = me;
        blockedTimer = 1.0f;
    } else if (speed >= kStuckSpeed) {
        // Only a bot trying to move forward counts as stuck. From 1, at 2 per think second, it
        // gets about half a second to cover a metre; standing or backing off does not drain the
        // timer.
        blockedTimer -= kStuckDecay * stepTime();
    }
    // 5.
    if (Ai && Ai->enabled() && Ai->isOnNavMesh()) Ai->SetDestination(target);
    // 6. Path repair.
    if (!ahead && WaitFor <= 0.0f && Ai && Ai->enabled()) {
        const NavMeshPathStatus st = Ai->pathStatus();
        if (st == NavMeshPathStatus::PathInvalid || st == NavMeshPathStatus::PathPartial) {
            speed = 0.0f;
            target = RandomNearItem(200);
            // Gives the new path three seconds before it is judged, otherwise a path still bad
            // would be replaced at each step. A bot with its target ahead is never sent off this
            // way.
            WaitFor = 3.0f;
        }
    }
}

bool AIController::IsGrounded() {
    Animator* a = anim.get();
    const float r = colExtents.x > 0.0f ? colExtents.x : 0.3f;
    RaycastHit hit;
    const Vector3 from = transform()->position() + Vector3::up() * (2.0f * r);
    // The sphere starts 2r above the feet and travels r + 0.6, so its lower edge ends 0.6 m below
    // them: with r = 0.3 the centre goes from 0.6 to -0.3. Slopes and small steps therefore still
    // count as ground.
    if (Physics::SphereCast(from, r, Vector3::down(), hit, r + kGroundProbeExtra, kGroundMask)) {
        if (a) {
            a->SetBool(kGroundedBool, true);
            a->SetFloat(kGHeightFloat, 0.0f);
        }
        isGrounded = true;
    } else {
        if (a) {
            a->SetBool(kGroundedBool, false);
            a->SetFloat(kGHeightFloat, 2.0f);
        }
        isGrounded = false;
        if (Jump && !isClimbing) {
            Jump = false;
            if (a) a->SetBool(kJumpBool, false);
        }
    }
    return isGrounded;
}

namespace {
void SetFriction(CapsuleCollider* c, float f) {
    if (!c) return;
    // The material is changed in a local variable, so it has to be set on the collider again to
    // take effect.
    PhysicMaterial m = c->material();
    m.dynamicFriction = f;
    m.staticFriction = f;
    c->SetMaterial(m);
}
}  // namespace

// Works in two phases, told apart by the animator's Jump flag. The first call on the ground fixes
// direction and force; later calls set the velocity each fixed step until the bot lands.
void AIController::JumpManagement() {
    Animator* a = anim.get();
    if (!a) return;
    if (!a->GetBool(kJumpBool) && a->GetBool(kGroundedBool)) {
        // Take-off.
        if (NoWeapon) speed = 2.0f;
        if (Ai) Ai->SetEnabled(false);
        a->SetBool(kJumpBool, true);
        // Turned into world space once at take-off, so rotating the body in the air does not bend
        // the jump.
        JumpDirection = transform()->TransformDirection({a->GetFloat(kHFloat), 0.0f, speed});
        JumpForce = jumpIntertialForce + speed;
        // Without friction the body does not catch on the obstacle it is jumping against; landing
        // restores it.
        SetFriction(capsule.get(), kJumpFriction);
        return;
    }
    if (rig) rig->SetVelocity(JumpDirection + Vector3(0.0f, JumpForce, 0.0f));
    // JumpForce is the upward speed and jumpHeight acts as the pull on it: with a force of 5 and a
    // jumpHeight of 10 the rise ends after half a second.
    JumpForce -= jumpHeight * Time::fixedDeltaTime();
    // The bot may still be flagged as grounded just after take-off, so landing counts only once
    // the upward speed is used up.
    if (JumpForce <= 0.0f && a->GetBool(kGroundedBool)) {
        a->SetBool(kJumpBool, false);
        Jump = false;
        SetFriction(capsule.get(), kWalkFriction);
        if (Ai) Ai->SetEnabled(true);
        DropDown = false;
    }
}

void AIController::AutoJumpController() {
    if (DropDown || !Ai || !Ai->enabled() || !Ai->isOnOffMeshLink()) return;
    // Blocks a second hop over the same link while the coroutine runs, and holds back the rest of
    // the think step.
    DropDown = true;
    StartCoroutine(RunOffmeshLink());
}

Routine AIController::RunOffmeshLink() {
    if (anim) anim->SetBool(kJumpBool, true);
    co_await Parabola(Ai.get(), transform(), kHopHeight, kHopDuration);
    if (anim) anim->SetBool(kJumpBool, false);
    DropDown = false;
    // The agent waits on the link until told that it has been crossed, since automatic crossing
    // was turned off in Start.
    if (Ai && Ai->isOnNavMesh()) Ai->CompleteOffMeshLink();
}

Routine AIController::Parabola(NavMeshAgent* agent, Transform* obj, float height, float duration) {
    if (!agent || !obj) co_return;
    // The hop spans many frames, so the body is held by a reference that is tested before each
    // move in case the bot is destroyed on the way.
    Ref<Transform> body(obj);
    const Vector3 start = obj->position();
    const Vector3 end = agent->currentOffMeshLinkData().endPos + Vector3::up() * agent->baseOffset;
    hopEnd_ = end;
    float t = 0.0f;
    while (t < 1.0f) {
        if (!body) co_return;
        const float k = Mathf::Clamp01(t);
        // A straight line plus an arch that is 0 at both ends and highest in the middle: for
        // height 2 it adds 1.5 m at t = 0.25 and 2 m at t = 0.5.
        body->SetPosition(start + (end - start) * k + Vector3::up() * (4.0f * height * (t - t * t)));
        // Stops velocity from building up and pulling the body off the arc between frames.
        if (rig) rig->SetVelocity(Vector3::zero());
        t += Time::deltaTime() / duration;
        co_await NextFrame();
    }
}

void AIController::DotUpdate() {
    RectTransform* dot = ownDot.get();
    if (!dot) return;
    if (!dot->gameObject()->activeSelf()) dot->gameObject()->SetActive(true);
    const Vector3 me = transform()->position();
    // Interface objects are placed by their anchored position (map units are metres).
    dot->anchoredPosition = {me.x, me.z};
    dot->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, -transform()->rotation().eulerYaw()));
    const Vector3 zoom = Map && Map->MainGroup ? Map->MainGroup->transform()->localScale() : Vector3::one();
    // Divided by the map's zoom so the marker keeps its size on screen: at a zoom of 4 its own
    // scale is 0.5, and 0.5 x 4 is 2 again.
    dot->transform()->SetLocalScale({kDotSize / zoom.x, kDotSize / zoom.y, 1.0f});
}

// Does two jobs. When not climbing it probes the obstacle ahead and, if it can be crossed, starts
// a climb animation by height. While climbing it moves the body along three stored points,
// following the animation's pos value.
void AIController::VaultingJump() {
    Transform* t = transform();
    const Vector3 me = t->position();
    bool blocked = true, farSide = false;
    if (wait >= 1) {
        // The probes are costly, so after most of them the next 19 calls skip probing. blocked
        // stays true meanwhile and no climb can start.
        --wait;
    } else {
        const Vector3 fwd = t->forward();
        if (!Physics::Raycast(me + Vector3::up() * 0.2f, fwd, hit0, 0.6f, kClimbMask)) {
            wait = 19;
        } else if (!Physics::Raycast(hit0.point + t->TransformDirection({0.0f, 2.0f, 0.2f}), Vector3::down(), hit1,
                                     2.0f, kClimbMask)) {
            wait = 19;
        } else {
            RaycastHit over;
            // Sweeps a small sphere over the top, from a metre behind the ledge to two metres
            // beyond it; anything in the way rules the climb out.
            blocked = Physics::SphereCast(hit1.point - fwd + Vector3::up(), 0.15f, fwd, over, 3.0f, kClimbMask);
            if (!isClimbing) {
                farSide = Physics::Raycast(hit1.point + t->TransformDirection({0.0f, 1.0f, 1.0f}), Vector3::down(),
                                           hit2, 10.0f, kClimbMask);
                // Stored only while not climbing, so the route stays fixed once the body is
                // moving: GisP3 is the start, GisP the ledge and GisP2 the ground beyond.
                GisP = hit1.point;
                GisP2 = hit2.point;
                GisP3 = me;
                wait = 19;
            }
        }
    }
    Animator* a = anim.get();
    if (!Jump && !blocked && farSide && a) {
        // Both heights are relative to the bot: c is the ledge, e the ground behind it. The ground
        // may be at most 0.5 m higher than the ledge.
        const float c = hit1.point.y - me.y, e = hit2.point.y - me.y;
        if (e <= c + 0.5f) {
            // The ledge height picks the animation: 0.8 m gives 1, 1.3 m gives 2, 1.9 m gives 3.
            // Below 0.4 m or above 2.1 m nothing starts.
            if (c > 0.4f && c < 1.0f) {
                a->SetInteger(kClimberInt, 1);
                YPosOnClimb = 0.0f;
                Jump = true;
            } else if (c > 1.0f && c < 1.6f) {
                a->SetInteger(kClimberInt, 2);
                YPosOnClimb = 0.0f;
                Jump = true;
            } else if (c > 1.6f && c <= 2.1f) {
                a->SetInteger(kClimberInt, 3);
                // For the highest ledges the body passes 0.7 m below the ledge point halfway
                // through the animation.
                YPosOnClimb = 0.7f;
                Jump = true;
            }
        }
    }
    if (isClimbing && a) {
        a->SetInteger(kClimberInt, 0);
        const float p = a->GetFloat(kPosFloat);
        const Vector3 top = GisP - Vector3::up() * YPosOnClimb;
        // The first half of the animation leads from start to ledge, the second from ledge to
        // landing: pos 0.25 is halfway up, 0.75 halfway down the other side.
        if (p <= 0.5f) t->SetPosition(Vector3::Lerp(GisP3, top, Mathf::Clamp01(2.0f * p)));
        else if (p <= 1.0f) t->SetPosition(Vector3::Lerp(top, GisP2, Mathf::Clamp01(2.0f * p - 1.0f)));
    }
}

// Hands the body over to the animation. Gravity, collider and agent are switched off because
// VaultingJump writes the position directly, through the obstacle. finish has to undo each of
// these.
void AIController::climb(int /*ai*/) {
    isClimbing = true;
    speed = 0.0f;
    if (Animator* a = anim.get()) {
        a->SetInteger(kClimberInt, 0);
        if (a->layerCount() > 3) {
            // The aiming and shooting layers are silenced so they do not disturb the climbing
            // pose.
            a->SetLayerWeight(2, 0.0f);
            a->SetLayerWeight(3, 0.0f);
        }
    }
    if (rig) {
        rig->SetUseGravity(false);
        rig->SetVelocity(Vector3::zero());
    }
    if (capsule) capsule->SetEnabled(false);
    if (Ai) Ai->SetEnabled(false);
}

void AIController::finish(int /*ai*/) {
    if (Ai) Ai->SetEnabled(true);
    isClimbing = false;
    // Jump was set when the climb was chosen; clearing it lets Update1 go past its early return
    // again.
    Jump = false;
    if (rig) rig->SetUseGravity(true);
    if (Animator* a = anim.get(); a && a->layerCount() > 3) {
        a->SetLayerWeight(2, 1.0f);
        a->SetLayerWeight(3, 1.0f);
    }
    if (capsule) capsule->SetEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Combat

void AIController::ActionMovment() {
    Animator* a = anim.get();
    // Three cases follow from this number: above 0 the bot chases or fights, at exactly 0 it
    // passes through both the fighting and the empty branch, and below 0 only through the empty
    // one.
    const float ammo = Ammo();
    // 1. Target out of sight.
    if (!ahead && ammo > 0.0f) {
        // Arrived and still no sight of the target: step back, wait half a second and wander off
        // to somewhere else.
        if (dist <= kRoamArrived) {
            speed = -1.0f;
            target = RandomNearItem(800);
            WaitFor = 0.5f;
            return;
        }
        speed = MoveSpeed;
        if (a) a->SetBool(kAimBool, false);
        if (distP <= kCloseChase && tarAnimator && tarAnimator->GetBool(kShootingBool) && taretTransform) {
            target = taretTransform->position();
            action = true;
        }
        h = 0.0f;
    } else if (ammo >= 0.0f) {
        // 2. In sight (or exactly out of ammunition).
        if (dist <= kBackOffRange) speed = -1.0f;
        else if (dist <= kStandRange) speed = 0.0f;
        else if (dist <= shootDistance) speed = 1.0f;
        else speed = MoveSpeed;
        if (a) {
            // Aiming needs both range and a walking pace, so a bot running to close the distance
            // keeps its weapon down.
            a->SetBool(kAimBool, dist <= shootDistance && speed <= 1.0f);
            a->SetBool(kCrouchBool, CanCrouch && tarAnimator && tarAnimator->GetBool(kShootingBool));
        }
        const bool reloadingAnim = a && a->GetBool(kReloadBool);
        if (dist <= shootDistance + kFireBeyond && !reloadingAnim) {
            // sided is true when no sidestep is pending; side() sets it again after its wait, so
            // only one runs at a time.
            if (sided) {
                StartCoroutine(side());
                sided = false;
            }
            // Only a request: Update calls shoot() each frame, which decides by aim, recoil and
            // rate whether a round leaves.
            shooting = true;
        } else {
            shooting = false;
        }
    }
    // 3. Out of ammunition.
    if (ammo > 0.0f) return;
    if (a) a->SetBool(kAimBool, false);
    if (bullets == 0.0f) {
        target = RandomNearItem(200);
        // -1 marks that the escape destination has been chosen, so it is not drawn again on each
        // step.
        bullets = -1.0f;
    }
    if (ahead && dist < kStandRange) target = RandomNearItem(200);
    if (ahead && dist > kStandRange) speed = MoveSpeed;
    else if (dist < kStandRange) speed = 0.0f;
    if (tarAnimator && tarAnimator->GetCurrentAnimatorStateInfo(kWeaponLayer).IsName("rifle_shot"))
        h = static_cast<float>(Random::Range(-1, 1));
    else
        h = 0.0f;
}

// Keeps the last h through the wait, then draws a new one, so the bot changes its sidestep at
// uneven intervals.
Routine AIController::side() {
    co_await WaitForSeconds(Random::Range(kSideMinWait, kSideMaxWait));
    h = Random::Range(-sideSpeed, sideSpeed);
    sided = true;
}

// Scales how fast ShootTime runs down from 0.2. With a weapon factor of 1, HardMode 3 fires about
// every 0.1 s, 2 every 0.2 s and the rest every 0.4 s, while a bot 100 m or more from the camera
// needs 0.6 s whatever the mode.
float AIController::FireRate(float r) const {
    if (camera && Vector3::Distance(transform()->position(), camera->position()) >= kFarFromCamera) return r / 3.0f;
    if (HardMode == 3) return 2.0f * r;
    if (HardMode == 2) return r;
    return 0.5f * r;
}

void AIController::shoot() {
    // 1.
    InteractiveWeapon* w = wepaon.get();
    // The weight test makes the bot finish raising its weapon first. AimUpdate drops the weight to
    // 0 as soon as aiming is interrupted, so firing stops with it.
    if (!w || AimIk.weight <= kAimReady || Reloading) return;
    // 2.-3.
    const float rate = FireRate(w->shotRateFactor);
    if (ShootTime > 0.0f) ShootTime -= rate * Time::deltaTime();
    // 4.
    if (ShootTime > 0.0f || RecoilAngle > kRecoilReady) return;
    ShootTime = kShotInterval;
    if (ShotSource && shootClip) ShotSource->PlayOneShot(shootClip);
    // A destination on top of the bot would divide by zero: the spread is taken at 0.1 m at least.
    const float d = Mathf::Max(dist, kMinSpreadDistance);
    // Dividing by the distance keeps the miss about the same size in metres at any range. With
    // shootAccuricy 0.5 at 10 m, b is at most 0.05, which is 0.5 m at the target. A larger
    // shootAccuricy therefore means a worse shot.
    const float a = Random::Range(-shootAccuricy / d, shootAccuricy);
    const float b = Random::Range(-shootAccuricy / d, shootAccuricy / d);
    Transform* m = muzzle ? muzzle.get() : transform();
    StartPos = m->position();
    Dir = m->TransformDirection(Vector3(a / d, b, 1.0f)).normalized();
    // Takes its input from StartPos and Dir, so both must be set before this call.
    ShootDelay();
    Mag -= 1.0f;
    if (Mag <= 0.0f) {
        // Reloading is raised right away, although rounds arrive after kReloadWait: it stops
        // further shots and a second reload until EndReloadWeapon clears it.
        if (!Reloading) StartCoroutine(ReloadWeapon());
        Reloading = true;
    }
}

bool AIController::RaycastPastSelf(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float range,
                                   int mask) const {
    // The bot's own body parts (and their hit spheres) never stop its own rays.
    return Physics::RaycastPast(rig.get(), origin, direction, hit, range, mask);
}

void AIController::ShootDelay() {
    InteractiveWeapon* w = wepaon.get();
    if (!w) return;
    RaycastHit hit;
    if (RaycastPastSelf(StartPos, Dir, hit, kShotRange, Physics::DefaultRaycastLayers)) {
        w->ShootBullet(StartPos, hit.point, gameObject()->name(), hit, team);
    } else {
        Transform* m = muzzle ? muzzle.get() : transform();
        // With nothing hit the round goes straight along the muzzle for 1000 m, with an empty hit
        // and team 0.
        w->ShootBullet(m->position(), m->position() + m->forward() * kMissLength, gameObject()->name(), RaycastHit(), 0);
    }
    // The kick both lifts the aim point in AimUpdate and holds the next shot until it has eased to
    // 0.5. A recoilAngle of 3 adds 1, which at 50 frames per second falls to 0.6 and then 0.36.
    RecoilAngle += w->recoilAngle / 3.0f;
}

Routine AIController::ReloadWeapon() {
    co_await WaitForSeconds(kReloadWait);
    // With a magazine of 30 and 45 in reserve the first reload gives 30 and leaves 15, the next
    // gives 15 and leaves 0.
    if (MagSize <= bullets) {
        Mag += MagSize;
        bullets -= MagSize;
    } else {
        Mag += bullets;
        bullets = 0.0f;
    }
    // Starts the reload animation, whose closing event calls EndReloadWeapon and allows firing
    // again.
    if (anim) anim->SetBool(kReloadBool, true);
    if (reloadClip) {
        const float volume = playerData ? playerData->SFX : 1.0f;
        AudioSource::PlayClipAtPoint(reloadClip, muzzle ? muzzle->position() : transform()->position(), volume);
    }
}

void AIController::EndReloadWeapon() {
    if (anim) anim->SetBool(kReloadBool, false);
    Reloading = false;
}

// From here until GunChanged, AimUpdate does not aim, so the solver does not fight the
// weapon-change animation.
void AIController::StartChanging() { GunChaning = true; }
void AIController::ChangeMyWeapon() { GunChaning = true; }
void AIController::GunChanged() { GunChaning = false; }

void AIController::AimUpdate() {
    if (!anim) return;
    if (!AimIkEnabled) {
        AimIk.weight = 0.0f;
        return;
    }
    // How far the destination lies to the side in the bot's own space. Beyond 4 m the body has to
    // turn further before the upper body may aim.
    const float x = transform()->InverseTransformPoint(target).x;
    const bool hasWeapon = wepaon.get() != nullptr;
    // The aim flag and the aim layer's tag are read once (asked again below for the left hand).
    const bool aimBool = anim->GetBool(kAimBool);
    int aimTagged = -1;  // not read yet
    auto aimLayerTagged = [&] {
        if (aimTagged < 0) aimTagged = anim->GetCurrentAnimatorStateInfo(kAimLayer).IsTag("Aim") ? 1 : 0;
        return aimTagged == 1;
    };
    const bool canAim = hasWeapon && aimBool && !GunChaning && TarHead && aimLayerTagged() &&
                        Mathf::Abs(x) < kAimSideLimit && !anim->GetBool(kReloadBool) && HEALTH >= 0.0f;
    if (canAim) {
        // The aim point is 0.3 m below the head and rises with the recoil, so a burst climbs until
        // RecoilAngle has eased off.
        AimIk.target = TarHead->position() + Vector3(0.0f, -kAimBelowHead + RecoilAngle, 0.0f);
        AimIk.Solve();
        // At 60 frames per second a sixth of the gap closes each frame, so the 0.9 that shoot()
        // waits for is passed after about 13 frames.
        AimIk.weight = Mathf::Lerp(AimIk.weight, 1.0f, kAimGain * Time::deltaTime());
    } else {
        AimIk.weight = 0.0f;
    }
    // 3. The left hand onto the weapon's grip.
    if (limbIK.target && aimBool && aimLayerTagged()) {
        const AnimatorStateInfo w = anim->GetCurrentAnimatorStateInfo(kWeaponLayer);
        // In a reload or weapon change the animation moves the left hand, so it must not be pinned
        // to the grip.
        if (!w.IsTag("Reload") && !w.IsTag("WeaponChanging")) limbIK.Solve();
    }
}

int AIController::AimLayer() const { return kAimLayer; }
