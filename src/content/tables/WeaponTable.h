#pragma once
// WeaponTable: the editor values of every weapon kind of the game (what a weapon template holds),
// and the ammunition, scope and gear kinds of the pickups.
#include <string>
#include <vector>

namespace content {

/// Slot class, firing mode and ammunition as the weapon record numbers them.
enum class WeaponSlot { NONE = 0, SHORT = 1, LONG = 2 };
enum class FireMode { SEMI = 0, BURST = 1, AUTO = 2 };
enum class AmmoKind { Ammo_9 = 0, Ammo_45 = 1, Ammo_556 = 2, Ammo_762 = 3, Ammo_12Guage = 4, Grenade = 5 };
/// Which synthesised gunshot a weapon uses.
enum class ShotSound { Pistol, Smg, Rifle, Sniper, Shotgun, Grenade };

struct WeaponSpec {
    int WeaponID;            // kill-feed icon index, re-issue after a respawn, bots' ranges
    std::string label;       // display name, store skin kind and object name
    WeaponSlot type;
    FireMode mode;
    AmmoKind bulletType;
    int burstSize;           // shots per burst in BURST mode
    int mag;                 // magazine capacity (initial load)
    int totalBullets;        // reserve carried by a fresh weapon
    float bulletDamage;      // per projectile
    float BulletSpeed;       // m/s
    int BulletsPerShoot;     // 0: one straight projectile; n: n pellets with spread
    float Sphered;           // pellet spread factor
    float shotRateFactor;    // larger fires faster
    float recoilAngle;       // camera kick per shot, degrees
    int WeaponAnimType;      // animator float "WeaponType" while held
    int AnimReload;          // animator int "reloadAnim" while held
    bool CanScope;
    int skins;               // skin models (index = skin id)
    ShotSound sound;
    float length;            // model length in metres
};

/// The weapon kinds, indexed by nothing in particular: look them up by WeaponID.
const std::vector<WeaponSpec>& Weapons();
/// The weapon kind with this id, or null.
const WeaponSpec* WeaponById(int id);
/// Weapon numbers without a weapon record: kills by a car, and grenade blasts.
constexpr int kCarWeaponId = 10;
constexpr int kExplosionWeaponId = 15;
/// Punches report weapon number 0.
constexpr int kMeleeWeaponId = 0;
/// Weapon number of deaths by the zone.
constexpr int kZoneWeaponId = 100;

/// Names of the scope pickups ("HD_Scope" red dot, "2X", "4X") and the scope ids they fit.
struct ScopeSpec {
    std::string name;
    int scopeId;
};
const std::vector<ScopeSpec>& Scopes();

/// Ammunition pickup per kind: name and rounds in one box.
struct AmmoSpec {
    AmmoKind kind;
    std::string name;
    int rounds;
};
const std::vector<AmmoSpec>& AmmoPickups();
/// The ammunition pickup of a kind, or null (grenades have none).
const AmmoSpec* AmmoPickupFor(AmmoKind kind);

/// The ammunition a dead bot leaves for the weapon it dropped: .45 for the UMP, 12-gauge for the
/// shotgun, 5.56 for the M16, M416, SCAR-L and AUG, 7.62 for the AKM, Kar98, AWM and Groza. False
/// (and `out` untouched) for every other weapon number.
bool AmmoDropFor(int weaponId, AmmoKind& out);

/// How far a bot opens fire with a weapon: Short (20 m: shotgun and pistol), Middle (30..80 m: the
/// rifles and the UMP), Long (80..120 m: the sniper rifles), Default for the rest.
enum class BotRange { Default, Short, Middle, Long };
BotRange BotRangeFor(int weaponId);

}  // namespace content
