#pragma once
// Templates of the world pickups (helmets, bags, scopes, aid kits, ammunition), the loot box a
// dead bot leaves, the supply crate, and the gear models they share with the characters.
#include <string>
#include <string_view>
#include <vector>

#include "content/tables/WeaponTable.h"
#include "platform/core/Core.h"
#include "platform/ui/Sprite.h"

namespace content {

/// Kinds of pickups, numbered as the pickup record numbers them.
enum class ItemType { Helmet = 0, Bag = 1, Scope = 2, Aidkit = 3, Ammo = 4 };

/// The editor values of one pickup template.
struct PickupInfo {
    std::string name;      // object name of the template
    ItemType type;
    int ItemID;            // helmet and bag level 0..2, scope id 1..3, 0 otherwise
    AmmoKind bulletType;   // ammunition packs
    int Ammo;              // rounds in an ammunition pack
    int itemHealth;        // helmet armour points
};

/// Every pickup: helmets "Helmet1".."Helmet3", bags "Bag1".."Bag3", scopes "HD_Scope", "2X", "4X",
/// the aid kit "Aidkit", and one ammunition pack per ammunition kind (names as AmmoPickups).
const std::vector<PickupInfo>& Pickups();
/// The pickup of that name, or null.
const PickupInfo* PickupByName(std::string_view name);

/// The picture of the pickup of that name (pickup button and inventory entry).
SpritePtr ItemIcon(std::string_view name);

/// The pickup template of that name: root on layer "Ignore Raycast" with a trigger sphere, tagged
/// "Helmet" or "Bagpack" for helmets and bags, and its model under "Model". An unknown name logs
/// a warning and gives a null template.
const PrefabRef& ItemTemplate(std::string_view name);
const PrefabRef& HelmetPickup(int level);
const PrefabRef& BagPickup(int level);
/// Scope by scope id: 1 red dot, 2 2X, 3 4X.
const PrefabRef& ScopePickup(int scopeId);
const PrefabRef& AidKitPickup();
const PrefabRef& AmmoPickup(AmmoKind kind);

/// What the island's loot spawner puts on its points (weapons and pickups; frequent kinds appear
/// more than once, as the spawner picks uniformly).
std::vector<PrefabRef> LootTemplates();

/// The box a dead bot leaves ("DropBox"): a crate with a static collider; drops go under it.
const PrefabRef& LootBoxTemplate();
/// The supply crate of the supply flights ("AirDrop"): a body with a collider, its parachute "Pera",
/// landing smoke "Smoke" (hidden), and loot under "Loot".
const PrefabRef& SupplyCrateTemplate();

/// Gear models (shared with the characters' helmet and bag holders); each returns the new object.
GameObject* BuildHelmetModel(Transform* parent, int level, const std::string& name);
GameObject* BuildBagModel(Transform* parent, int level, const std::string& name);
/// A scope model on a weapon's rail or in the world: 1 red dot, 2 2X, 3 4X (origin at its base).
GameObject* BuildScopeModel(Transform* parent, int scopeId, const std::string& name);
/// A parachute: canopy `span` metres wide above its origin, with lines down to the origin.
GameObject* BuildParachuteModel(Transform* parent, const std::string& name, float span);

}  // namespace content
