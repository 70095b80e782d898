#pragma once
// Weapon templates: one per weapon kind of the weapon table. The weapon points along +z with the
// right hand's grip at its origin; skins are child models, and the weapon record finds its parts
// by these children's names.
#include <vector>

#include "content/tables/WeaponTable.h"
#include "platform/core/Core.h"

class PlayerHealthManager;
class SphereCollider;

namespace content {

/// The named parts of a built weapon.
struct WeaponParts {
    GameObject* root = nullptr;
    /// Skin models "Skin0".."Skin<n-1>" (0 shown); each has "muzzlePos" and "LeftHandPos" children
    /// marking its own muzzle and left-hand grip.
    std::vector<GameObject*> skin;
    /// "muzzle": start point and direction (+z) of projectiles; its first child "MuzzleFlash" is
    /// the hidden flash.
    Transform* muzzle = nullptr;
    GameObject* MuzzelFlash = nullptr;
    /// Camera anchors without a scope, with the red dot and with a magnifying scope.
    Transform* Cam1 = nullptr;
    Transform* RedDotCam = nullptr;
    Transform* ScopeCam = nullptr;
    /// Scope models on the rail (hidden); null for weapons that take no scope.
    GameObject* RedDot = nullptr;
    GameObject* Scope2X = nullptr;
    GameObject* Scope4X = nullptr;
    /// Left-hand grip target.
    Transform* LeftHand = nullptr;
    /// The pickup trigger on the root.
    SphereCollider* interactiveRadius = nullptr;
};

/// Builds the weapon `info` under `root`: root named after the label, tagged "Weapon", every
/// object on layer "Ignore Raycast".
WeaponParts BuildWeapon(GameObject& root, const WeaponSpec& info);
/// Finds the parts of a weapon built by BuildWeapon again (null members where missing).
WeaponParts FindWeaponParts(GameObject& root);

/// The template of weapon kind `id`; an unknown id logs a warning and gives a null template.
const PrefabRef& WeaponTemplate(int id);
/// Every weapon template in weapon-table order.
std::vector<PrefabRef> WeaponTemplates();

/// The ground start's kit (and, until the match hands out weapons, the deathmatch spawn's): one
/// weapon of every kind lying in a row 4 m in front of the player (they settle on the ground below),
/// two grenades close at hand, and three aid kits at the player's feet.
void PlaceStarterKit(Scene& scene, PlayerHealthManager* player);

}  // namespace content
