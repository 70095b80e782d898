#pragma once
// InteractiveWeapon: one firearm, lying in the world, carried by the player or by a bot: its record
// (magazine, damage, projectile speed, pellets, mode, recoil, sounds, pictures, scopes), its ground
// settling and pickup button, taking and dropping, skins, and the projectiles of a shot.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"
#include "platform/physics/RaycastHit.h"
#include "platform/ui/Sprite.h"

class GameController;
class ShootBehaviour;
class SphereCollider;

class InteractiveWeapon : public Behaviour {
public:
    enum class WeaponType : int32_t { NONE = 0, SHORT = 1, LONG = 2 };
    enum class WeaponMode : int32_t { SEMI = 0, BURST = 1, AUTO = 2 };
    enum class BulletType : int32_t { Ammo_9 = 0, Ammo_45 = 1, Ammo_556 = 2, Ammo_762 = 3, Ammo_12Guage = 4, Grenade = 5 };

    std::string label;
    AudioClipPtr shotSound;
    AudioClipPtr reloadSound;
    AudioClipPtr pickSound;
    AudioClipPtr dropSound;
    /// Picture on the HUD slot panel, and in the inventory's weapon slots.
    SpritePtr sprite;
    SpritePtr ISlotUI;
    /// Projectile template: one instance per projectile.
    PrefabRef bulletParticle;
    /// Speed at which the shot timer runs down; larger fires faster.
    float shotRateFactor = 1.0f;
    float bulletDamage = 10.0f;
    /// Camera kick of one shot, degrees.
    float recoilAngle = 0.0f;
    int32_t WeaponID = 0;
    bool CanScope = true;
    WeaponType type = WeaponType::NONE;
    WeaponMode mode = WeaponMode::SEMI;
    BulletType bulletType = BulletType::Ammo_9;
    int32_t burstSize = 0;
    /// Rounds in the magazine and reserve carried by the weapon; capacity and initial reserve.
    int32_t mag = 0;
    int32_t totalBullets = 0;
    int32_t fullMag = 0;
    int32_t maxBullets = 0;
    Ref<GameObject> player;
    Ref<ShootBehaviour> playerInventory;
    /// Pickup trigger; removed for good when the weapon is first taken.
    Ref<SphereCollider> interactiveRadius;
    bool pickable = false;
    Ref<GameObject> ButtomSample;
    Ref<GameObject> button;
    Ref<GameObject> ItemView;
    SpritePtr icon;
    /// Metres (weapon to player) within which the pickup button is shown.
    float showDist = 2.0f;
    /// Camera anchors without a scope, with the red dot, with a magnifying scope.
    Ref<Transform> Cam1;
    Ref<Transform> RedDotCam;
    Ref<Transform> ScopeCam;
    Ref<GameObject> RedDot;
    Ref<GameObject> Scope2X;
    Ref<GameObject> Scope4X;
    /// Fitted scope: 0 none, 1 red dot, 2 2X, 3 4X.
    int32_t CurrentScope = 0;
    Ref<Transform> muzzle;
    Ref<Transform> LeftHand;
    /// Height above the ground at which a lying weapon rests, metres.
    float collHeight = 0.2f;
    Ref<GameController> GM;
    std::vector<Ref<GameObject>> skin;
    Ref<GameObject> MuzzelFlash;
    bool Started = false;
    int32_t WeaponAnimType = 0;
    int32_t AnimReload = 0;
    bool forMenu = false;
    bool ground = false;
    bool show = false;
    bool Picked = false;
    int32_t SKIN_ID = 0;
    bool ChangeSkin = false;
    bool Used = false;
    float DeleteTime = 0.0f;
    /// Inventory rounds of the matching type; shown on the HUD, not fired directly.
    int32_t ExtraBullet = 0;
    /// Projectile speed, metres per second.
    float BulletSpeed = 20.0f;
    /// 0: one straight projectile per shot; n >= 1: n pellets with spread `Sphered`.
    int32_t BulletsPerShoot = 0;
    float Sphered = 0.2f;

    void Start() override;
    void Update() override;

    /// Runs the creation step again (a bot that takes the weapon).
    void START();
    /// The match controller hands the weapon to the player.
    void PickWeapon();
    /// The pickup button: takes the weapon when the player may.
    void OnClick();
    /// A bot takes the weapon.
    void TakeWeapon();
    void Drop();
    /// Plays the pick sound when a weapon is drawn.
    void Toggle(bool active);
    void setSkin(int32_t id);
    void SetScope(int32_t id);
    /// The camera anchor for the fitted sight.
    Transform* getCam() const;
    /// Whether a reload can move rounds (magazine not full, reserve not empty).
    bool StartReload() const;
    /// Moves rounds from the reserve into the magazine.
    void EndReload();
    /// Takes one round from the magazine; false (changing nothing) when it is empty.
    bool Shoot();
    /// Launches the projectiles of one shot from `start` towards `end`.
    void ShootBullet(const Vector3& start, const Vector3& end, const std::string& name, const RaycastHit& hit,
                     int32_t team);
    /// Removes the pickup button.
    void Delete();
    /// Settles a lying weapon on the ground below it (one try per call).
    void checkGround();

    int32_t getBullet() const { return totalBullets; }
    void setBullet(int32_t b) { totalBullets = b; }
    int32_t getMag() const { return mag; }
    void setMag(int32_t m) { mag = m; }
    int32_t MagSize() const { return fullMag; }
    bool isPickable() const { return pickable; }
    void ResetBullets() {
        mag = fullMag;
        totalBullets = maxBullets;
    }

private:
    /// Lying out of the player's reach since the last step, with the player not yet travelled far
    /// enough to come within `showDist`: the step would change nothing. Such a weapon sleeps out of
    /// the update pass (PlayerReach::SleepUntil); what it does itself to change that wakes it.
    bool Resting();
    double restUntil_ = -1.0;  // PlayerReach::Travelled at which the weapon looks again; < 0 awake
    float restShowDist_ = 0.0f;
    uint32_t restVersion_ = 0;  // its transform's change version when it went to rest

    void TakeByPlayer();
    void LaunchProjectile(const Vector3& start, const Vector3& end, const std::string& name, const RaycastHit& hit,
                          int32_t team);
};
