#pragma once
// AIController: one computer-controlled fighter: tuning, think step, perception, damage and death,
// navigation and movement by animation, and combat.
#include <string>
#include <vector>

#include "bots/MeleeHit.h"
#include "platform/anim/AimSolver.h"
#include "platform/anim/AnimatorHash.h"
#include "platform/anim/LimbSolver.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics/RaycastHit.h"
#include "platform/ui/Sprite.h"

class AiSwimController;
class EnemySkinLoader;
class Animator;
class AudioSource;
class CapsuleCollider;
class GameController;
class InteractiveWeapon;
class MapController;
class NavMeshAgent;
class PlayerHealthManager;
class RectTransform;
class Rigidbody;
class SavePlayerData;
class SlopeController;
class WeaponItemSpawner;
class Zone;

class AIController : public MeleeHit {
public:
    // ---- links found at start ----
    Ref<Animator> anim;
    /// The match controller; set by the spawner before the bot is activated.
    Ref<GameController> controller;
    Ref<SavePlayerData> playerData;
    Ref<CapsuleCollider> capsule;
    Ref<Transform> camera;
    Ref<MapController> Map;
    Ref<Zone> zone;
    Ref<WeaponItemSpawner> ItemPlacer;
    Ref<SlopeController> slop;
    /// The bot's minimap marker (made from the minimap's enemy marker when there is one).
    Ref<RectTransform> ownDot;
    Ref<NavMeshAgent> Ai;
    Ref<Rigidbody> rig;
    Ref<Transform> head;
    Ref<AiSwimController> swimC;
    /// The outfit loader (bag, helmet and mask on the model).
    Ref<EnemySkinLoader> clothManager;
    /// Half-extents of the body collider's bounds.
    Vector3 colExtents;
    /// Aim solver (spine to head) and left-arm limb solver; stepped by hand after every frame.
    AimSolver AimIk;
    LimbSolver limbIK;
    /// The solvers are stepped (off once the bot is dead in battle royale, on again at a respawn).
    bool AimIkEnabled = true;

    // ---- scene-set ----
    AudioClipPtr painClip1, painClip2, DyingClip, OyeClip1;
    Ref<AudioSource> ShotSource;
    Ref<GameObject> TriggerSphare;
    /// Drops by level 0..2: the helmet and the bag a dead bot leaves.
    std::vector<PrefabRef> helmets, bags;
    /// Ammunition pickups a dead bot leaves for its weapon, and the box the drops lie in.
    PrefabRef am762, am45, am556, an12G;
    PrefabRef DropBox;
    /// Bag and helmet pickups a ground spawn kit may add.
    std::vector<PrefabRef> BagList, HelmetList;
    /// Locomotion value used when walking to a destination.
    float MoveSpeed = 2.0f;

    // ---- identity and score ----
    /// Alive while HEALTH >= 0.
    float HEALTH = 100.0f;
    int team = 0;
    int HardMode = 0;
    std::string KillerName;
    int Killer_WEPAON_ID = 0;
    /// Coins paid to the player for this kill.
    int coin = 15;
    int DieCount = 0;
    int Kill = 0;
    SpritePtr myLogo;
    Ref<Transform> mySpawning;
    bool CustomMatch = false;
    int customWeapon = 0;
    /// Time of the last respawn (team deathmatch).
    float PosWait = -100.0f;

    // ---- weapon and ammunition ----
    /// Weapon templates a ground or deathmatch kit is drawn from.
    std::vector<PrefabRef> weaponsList;
    /// The weapon object being fetched or held, its record, and the last one dropped.
    Ref<GameObject> OwnWeapon;
    Ref<InteractiveWeapon> wepaon;
    Ref<InteractiveWeapon> OldWeapon;
    Ref<Transform> WeaponHold;
    Ref<Transform> muzzle;
    AudioClipPtr shootClip, reloadClip;
    float bullets = 100.0f;
    float Mag = 10.0f;
    float MagSize = 20.0f;
    int Demage = 10;
    bool NoWeapon = true;
    bool Reloading = false;
    bool GunChaning = false;
    float shootDistance = 40.0f;
    float shootAccuricy = 1.0f;
    float RecoilAngle = 0.0f;
    float ShootTime = 0.0f;
    Vector3 StartPos;
    Vector3 Dir;
    bool shooting = false;
    bool sided = true;
    /// Sideways locomotion value the animator's "H" eases towards.
    float h = 0.0f;
    float sideSpeed = 0.5f;
    bool CanCrouch = false;

    // ---- perception and targeting ----
    Ref<Transform> tar;
    Ref<Animator> tarAnimator;
    Ref<PlayerHealthManager> playerG;
    Ref<Transform> taretTransform;
    Ref<Transform> TarHead;
    float distP = 0.0f;
    bool ahead = false;
    bool action = false;
    /// Target's forward offset in the head's frame (> 0: in front).
    float angleZ = 0.0f;
    float RayTimer = 0.0f;
    float count = 0.0f;
    float shootTimer = 0.0f;
    bool EnableEnemy = false;

    // ---- navigation ----
    Vector3 target;
    float speed = 0.0f;
    Quaternion look = Quaternion::identity();
    float dist = 0.0f;
    float moveDist = 0.0f;
    Vector3 oldVelo;
    float blockedTimer = 1.0f;
    float WaitFor = 0.0f;
    bool NextPoint = true;
    Vector3 tempPos;
    bool findWeapon = false;
    Ref<GameObject> currentItem;
    bool noBag = true;
    bool noHelmet = true;
    bool inZone = true;
    Vector3 ZoneInsidePos;
    bool TakeZoneDemage = false;
    bool OnWater = false;
    bool inSky = true;
    bool isGrounded = false;
    bool Jump = false;
    bool DropDown = false;
    float JumpForce = 0.0f;
    float jumpHeight = 10.0f;
    float jumpIntertialForce = 3.0f;
    Vector3 JumpDirection;
    bool isClimbing = false;
    Vector3 GisP, GisP2, GisP3;
    RaycastHit hit0, hit1, hit2;
    float YPosOnClimb = 0.0f;
    int wait = 0;

    /// Think steps run so far (one per scheduled physics step).
    int thinkSteps = 0;

    // ---- team outline (team deathmatch), set 2 s after start ----
    bool outlined = false;
    Color outlineColor = Color::clear();
    float outlineWidth = 0.0f;
    /// Drawn also where the bot is hidden behind something.
    bool outlineAlways = false;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // ---- lifecycle, perception, damage ----
    /// The decision step; the match controller calls it for one bot per physics step.
    void Update1();
    /// First think step on the ground: wakes the agent and raises the weapon layers.
    void DetectPlayer();
    /// Armed bot in the zone or engaged: target choice, sight, roaming, hearing.
    void BasicMovement();
    /// Battle royale: nearest living bot, or the player when alive and nearer.
    void SearchNearestEnemy();
    /// Team deathmatch: a red bot hunts team 1 and the player; a blue bot hunts team 2 only.
    void SearchTDMTeam1();
    void SearchTDMTeam2();
    /// Sight check against the current target (rays at most every 0.1 s of think time).
    void RaycastOnTarget();
    /// Damage entry for bullets, explosions and car impacts; `direction` is not used.
    void TakeDamage(const Vector3& location, const Vector3& direction, float damage, const std::string& name,
                    int weaponID);
    void IaAmHited(float damage, const std::string& name, const Vector3& pos, int weaponID) override;
    /// 1 front, 2 right-side hit, 3 back, 4 left-side hit, or 0.
    static int DetectSide(const Transform* Ttransform, const Vector3& objectPos);
    /// Ground spawn kit: arms an unarmed bot from the weapon templates it carries (the last one only
    /// from the player's rank 10).
    void GiveWeapon();
    /// Weapon search of an unarmed bot: walks from loot point to loot point and takes the first
    /// weapon its trigger sphere notices.
    Routine FindWeapon();
    /// Takes `OwnWeapon` into the hand.
    void TakeWeapon();
    /// Lets go of the held weapon with the rounds left; it becomes a world pickup.
    void DropWeapon();
    InteractiveWeapon* getWeapon() const { return wepaon.get(); }
    void OnTriggerEnter(Collider* CC) override;
    bool HearsTriggerWith(const Collider* other) const override;
    /// Wears the noticed bag or helmet (`currentItem`) and removes the pickup.
    void TakeBag();
    void TakeHelmet();
    /// Team deathmatch kit: a random weapon, or weapon `id`.
    void WeaponTDM();
    void WeaponTDM(int id);
    /// The animator's "die" value (0 alive, 1 fell forward, 2 fell backward).
    int dieState() const;

    // ---- navigation and movement ----
    /// A loot spawn point near a random point within `Distance` metres of the bot.
    Vector3 RandomNearItem(float Distance);
    /// A walkable point inside the next safe circle (`line` is ignored).
    Vector3 RandomNavmeshLocation(float line = 0.0f);
    /// A landing destination for the parachute; finds the match controller by name when unset.
    Vector3 GetHousPos(float R);
    /// Timed routine the parachute starts on landing: the bot starts thinking.
    Routine SkyToGround();
    /// Per-frame locomotion: facing, speed near corners and at the destination, animator values.
    void updateBasicMovement();
    /// Steers straight at a point (water).
    void TargetMovement(const Vector3& Newtar);
    void CheckZone();
    Routine ZoneOut(float DMG);
    void ZoneDamage(float damage);
    void ZoneMovement();
    /// Ground probe (think step): "Grounded", "GHeight", `isGrounded`; cancels a stuck jump in the air.
    bool IsGrounded();
    /// Physics step: take-off and flight of the stuck jump.
    void JumpManagement();
    /// Per frame: starts an off-mesh hop when the agent stands on a link.
    void AutoJumpController();
    Routine RunOffmeshLink();
    /// Moves `obj` along a parabola `height` metres high to the agent's link end over `duration` s.
    Routine Parabola(NavMeshAgent* agent, Transform* obj, float height, float duration);
    /// Think step while swimming.
    void WaterRun();
    /// Keeps the minimap marker on the bot.
    void DotUpdate();
    /// Obstacle probe and climbing (animation events).
    void VaultingJump();
    void climb(int ai);
    void finish(int ai);

    // ---- combat ----
    /// Engaged movement and fire decision (think step).
    void ActionMovment();
    /// Timed strafe: waits 0.4..2 s, then picks a new sideways value.
    Routine side();
    /// Fire step, every frame while `shooting` and alive.
    void shoot();
    /// Launches the shot prepared by shoot().
    void ShootDelay();
    Routine ReloadWeapon();
    void EndReloadWeapon();
    void StartChanging();
    void ChangeMyWeapon();
    void GunChanged();
    void Dance() {}
    /// Rate multiplier of the held weapon's fire cadence for this bot's difficulty and distance.
    float FireRate(float shotRateFactor) const;

    /// The agent's object's name: the bot's name + "_AI".
    static std::string AgentName(const std::string& botName) { return botName + "_AI"; }

    /// Where the last off-mesh hop was headed.
    Vector3 hopEnd() const { return hopEnd_; }

private:
    /// The nearest hit along the ray that is not one of the bot's own colliders.
    bool RaycastPastSelf(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float range, int mask) const;
    Routine DeathRoutine();
    Routine addOuter();
    void TargetOf(Transform* who);
    void NavigationTail();
    void AimUpdate();
    int AimLayer() const;
    bool PlayerIsShooting() const;
    bool PlayerAlive() const;
    float Ammo() const { return bullets + Mag; }
    bool BattleRoyale() const;
    float stepTime() const;
    // Equipment.
    void StartWeaponSearch();
    void PickNoticedItem();
    void DropLoot();

    bool started_ = false;
    // The body's yaw (eulerAngles().y) for the rotation it was worked out from.
    Quaternion yawOfRotation_;
    float bodyYaw_ = 0.0f;
    bool yawKnown_ = false;
    int die_ = 0;
    Vector3 hopEnd_;
};
