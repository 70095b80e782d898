/*
 * Builds the prefabs of things that lie or land in the world, and the gear models they are made
 * from. One static table of PickupInfo records drives the pickups: a name is looked up there,
 * BuildPickup turns the record into a game object, and the prefab is kept in a map under that
 * name. The functions taking a level, scope id or ammunition kind first turn it into such a name.
 * Callers receive references into static storage, so repeated calls give the same prefab, while a
 * bad name or number logs a warning and gives an empty one. Icons take a similar path through
 * their own map.
 */
#include "content/templates/ItemTemplates.h"

#include <map>

#include "content/templates/ModelKit.h"
#include "content/tables/Icons.h"
#include "content/tables/Sounds.h"
#include "content/templates/WeaponTemplates.h"
#include "loot/PickableItem.h"
#include "platform/ui/SpritePainter.h"
#include "match/AirDrop.h"
#include "match/CaratBox.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace content {

namespace {
// This is bit 2, one of the two bits cleared in kBulletMask, so a bullet's step ray passes through
// whatever is put on this layer.
constexpr int kIgnoreRaycastLayer = 2;
constexpr float kPickupRadius = 0.6f;      // trigger sphere of a lying pickup
constexpr float kSupplyCrateMass = 150.0f;  // kg
constexpr float kSupplyCrateSize = 1.2f;    // metres, a cube
// Indexed by helmet level 0..2, so it needs one entry for each level that MakePickups loops over.
constexpr int kHelmetArmour[] = {50, 75, 100};
constexpr int kItemIconSize = 128;  // pixels per side of a pickup picture

// These colours are shared between icons and models. Changing kOlive, for example, recolours the
// level 0 helmet and the level 1 bag in both places.
const Color kOlive(0.36f, 0.40f, 0.24f);
const Color kDarkGreen(0.20f, 0.28f, 0.18f);
const Color kGunmetal(0.12f, 0.12f, 0.13f);
const Color kLens(0.25f, 0.45f, 0.55f);

// Builds the table behind Pickups(). Names must stay unique, because PickupByName returns the
// first match and both caches use the name as key. Records that are not ammunition still carry
// Ammo_9 and zero rounds, so bulletType has a meaning only where the type is Ammo.
std::vector<PickupInfo> MakePickups() {
    std::vector<PickupInfo> list;
    // Levels count from 0 but names from 1: level 2 becomes "Helmet3" with 100 armour points.
    // HelmetPickup and BagPickup repeat this +1 and must change along with it.
    for (int level = 0; level < 3; ++level)
        list.push_back({"Helmet" + std::to_string(level + 1), ItemType::Helmet, level, AmmoKind::Ammo_9, 0,
                         kHelmetArmour[level]});
    for (int level = 0; level < 3; ++level)
        list.push_back({"Bag" + std::to_string(level + 1), ItemType::Bag, level, AmmoKind::Ammo_9, 0, 100});
    for (const ScopeSpec& scope : Scopes())
        list.push_back({scope.name, ItemType::Scope, scope.scopeId, AmmoKind::Ammo_9, 0, 100});
    list.push_back({"Aidkit", ItemType::Aidkit, 0, AmmoKind::Ammo_9, 0, 100});
    for (const AmmoSpec& ammo : AmmoPickups())
        list.push_back({ammo.name, ItemType::Ammo, 0, ammo.kind, ammo.rounds, 100});
    return list;
}

// Shared by the ammunition model and its icon so that the two match. The switch has no default,
// which lets the compiler warn about a kind without a case; Grenade falls out of it to grey.
Color AmmoColour(AmmoKind kind) {
    switch (kind) {
        case AmmoKind::Ammo_9: return Color(0.75f, 0.62f, 0.2f);
        case AmmoKind::Ammo_45: return Color(0.2f, 0.35f, 0.7f);
        case AmmoKind::Ammo_556: return Color(0.25f, 0.55f, 0.25f);
        case AmmoKind::Ammo_762: return Color(0.7f, 0.3f, 0.15f);
        case AmmoKind::Ammo_12Guage: return Color(0.7f, 0.15f, 0.15f);
        case AmmoKind::Grenade: break;
    }
    return Color::gray();
}

// The case is 0.18 high around the anchor, so its top lies at 0.09. The cross bars are centred at
// 0.092 and 0.01 thick, which leaves them standing 0.007 proud instead of flickering in the same
// plane as the case.
void BuildAidKitModel(Transform* parent) {
    GameObject* m = kit::Anchor(parent, "Model", Vector3(0, 0.1f, 0));
    kit::Box(m->transform(), "Case", Color(0.92f, 0.92f, 0.9f), Vector3::zero(), Vector3(0.32f, 0.18f, 0.22f));
    kit::Box(m->transform(), "CrossA", Color(0.8f, 0.1f, 0.1f), Vector3(0, 0.092f, 0), Vector3(0.16f, 0.01f, 0.05f));
    kit::Box(m->transform(), "CrossB", Color(0.8f, 0.1f, 0.1f), Vector3(0, 0.092f, 0), Vector3(0.05f, 0.01f, 0.16f));
    kit::Box(m->transform(), "Handle", Color(0.3f, 0.3f, 0.3f), Vector3(0, 0.11f, 0), Vector3(0.12f, 0.02f, 0.03f));
}

// The box is 0.16 high and centred on an anchor raised by 0.08, which puts its underside exactly
// at the pickup's origin.
void BuildAmmoModel(Transform* parent, AmmoKind kind) {
    GameObject* m = kit::Anchor(parent, "Model", Vector3(0, 0.08f, 0));
    const Color c = AmmoColour(kind);
    kit::Box(m->transform(), "Box", c, Vector3::zero(), Vector3(0.28f, 0.16f, 0.18f));
    kit::Box(m->transform(), "Label", Color(0.9f, 0.88f, 0.8f), Vector3(0, 0.0f, 0.091f), Vector3(0.18f, 0.08f, 0.005f));
    // A few rounds on top, longer for the rifle kinds.
    const float len = kind == AmmoKind::Ammo_762 || kind == AmmoKind::Ammo_556 ? 0.07f : 0.04f;
    // Each round is lifted by half its length from the box top at 0.08, so it stands on the lid
    // whatever its length: with 0.07 the centre is at 0.115. The three sit at x = -0.06, 0 and
    // 0.06.
    for (int k = 0; k < 3; ++k)
        kit::Part(m->transform(), "Round", kit::UnitCylinder(), kit::Shaded(Color(0.8f, 0.65f, 0.25f)),
                  Vector3(-0.06f + k * 0.06f, 0.08f + len * 0.5f, 0), Vector3(0.02f, len, 0.02f));
}

// Prepares the root before any model exists. Only helmets and bags get a tag here; the other kinds
// keep the one the object already has. The sphere is a trigger, so it reports overlaps without
// blocking movement.
GameObject* PickupRoot(GameObject& root, const PickupInfo& info) {
    root.SetLayer(kIgnoreRaycastLayer);
    if (info.type == ItemType::Helmet) root.SetTag("Helmet");
    if (info.type == ItemType::Bag) root.SetTag("Bagpack");
    auto* trigger = root.AddComponent<SphereCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetRadius(kPickupRadius);
    trigger->SetCenter(Vector3(0, 0.2f, 0));
    return &root;
}

// Walks the hierarchy depth first. It reaches just the children present at the time of the call,
// so it has to run after the model has been built.
void SetLayerDeep(GameObject* go, int layer) {
    go->SetLayer(layer);
    for (Transform* child : go->transform()->children()) SetLayerDeep(child->gameObject(), layer);
}

// Pickup and inventory pictures: the item's shape in its own colour on a dark tile.
SpritePtr DrawItemIcon(const PickupInfo& info) {
    // The tile follows this size, but the shapes below use fixed pixel offsets and radii from the
    // centre. Changing kItemIconSize therefore moves them without scaling them.
    const int n = kItemIconSize;
    SpritePainter p(n, n);
    const float c = n * 0.5f;
    p.FillRect(Rect(4, 4, n - 8, n - 8), Color(0.1f, 0.1f, 0.12f, 0.85f), 14.0f);
    switch (info.type) {
        case ItemType::Helmet: {
            const Color shell = info.ItemID == 0 ? kOlive : info.ItemID == 1 ? kDarkGreen : Color(0.45f, 0.47f, 0.5f);
            p.Arc({c, c + 14}, 40, 40, 180, 360, shell);
            p.FillRect(Rect(c - 48, c + 10, 96, 10), shell * 0.8f, 4);
            break;
        }
        case ItemType::Bag: {
            const Color cloth = info.ItemID == 0 ? Color(0.55f, 0.47f, 0.3f) : info.ItemID == 1 ? kOlive * 1.4f
                                                                                                 : Color(0.35f, 0.42f, 0.5f);
            // Higher levels give a taller bag: 50, 62 and 74 pixels for levels 0, 1 and 2. The
            // flap and the handle ring are placed from h, so they stay at the top edge.
            const float h = 50.0f + 12.0f * info.ItemID;
            p.FillRect(Rect(c - 30, c - h * 0.5f + 6, 60, h), cloth, 10);
            p.FillRect(Rect(c - 32, c - h * 0.5f + 2, 64, 16), cloth * 0.8f, 6);
            p.Ring({c, c - h * 0.5f}, 12, 5, cloth * 0.7f);
            break;
        }
        case ItemType::Scope:
            p.Ring({c, c}, 40, 7, Color(0.85f, 0.85f, 0.85f));
            p.Line({c - 30, c}, {c + 30, c}, 3, Color(0.85f, 0.85f, 0.85f));
            p.Line({c, c - 30}, {c, c + 30}, 3, Color(0.85f, 0.85f, 0.85f));
            // The scope id picks the extra marks on the crosshair: id 1 gets a red dot, id 2 one
            // yellow bar and id 3 two, at x = 82 and 92 on the 128 pixel tile.
            if (info.ItemID == 1) p.FillCircle({c, c}, 7, Color(1.0f, 0.15f, 0.1f));
            for (int k = 1; k < info.ItemID; ++k) p.FillRect(Rect(c + 18 + 10 * (k - 1), c + 18, 7, 18), Color(1.0f, 0.8f, 0.2f));
            break;
        // Leaves with the ready-made picture; the tile painted above is dropped along with the
        // painter.
        case ItemType::Aidkit: return Icons::AidKit();
        case ItemType::Ammo: {
            const Color brass(0.85f, 0.68f, 0.25f), tip = AmmoColour(info.bulletType);
            for (int k = 0; k < 3; ++k) {
                // Three cartridges 16 wide at a step of 22, leaving gaps of 6: x = 34, 56 and 78
                // when c is 64. The coloured tip overlaps the brass by 2 pixels so that no seam
                // shows.
                const float x = c - 30 + 22 * k;
                p.FillRect(Rect(x, c - 10, 16, 44), brass, 3);
                p.FillRect(Rect(x, c - 32, 16, 24), tip, 7);
            }
            break;
        }
    }
    return p.ToSprite("item_" + info.name);
}

// Fills one pickup from its record: trigger and tag first, then the PickableItem fields, then the
// model for the type, and last the layer for the whole tree. For scopes, helmets and bags the
// ItemID also selects the model variant.
void BuildPickup(GameObject& root, const PickupInfo& info) {
    PickupRoot(root, info);
    auto* item = root.AddComponent<PickableItem>();
    // The casts here and for bulletType go by number, not by name, so the enums on both sides must
    // keep the same order. Inserting a value in the middle of one would silently turn pickups into
    // another kind.
    item->itemT = static_cast<PickableItem::ItemType>(info.type);
    item->ItemID = info.ItemID;
    item->itemHealth = info.itemHealth;
    item->bulletType = static_cast<InteractiveWeapon::BulletType>(info.bulletType);
    // Other kinds keep the value PickableItem starts with; their record holds 0 here.
    if (info.type == ItemType::Ammo) item->Ammo = info.Ammo;
    item->icon = ItemIcon(info.name);
    item->grabSound = Sounds().weaponPickup;
    switch (info.type) {
        case ItemType::Helmet: BuildHelmetModel(root.transform(), info.ItemID, "Model")->transform()->SetLocalPosition({0, 0.12f, 0}); break;
        case ItemType::Bag: {
            GameObject* m = BuildBagModel(root.transform(), info.ItemID, "Model");
            // Lying on its back, straps down.
            m->transform()->SetLocalPositionAndRotation({0, 0.12f, 0}, Quaternion::Euler(-90, 0, 0));
            break;
        }
        case ItemType::Scope: BuildScopeModel(root.transform(), info.ItemID, "Model"); break;
        case ItemType::Aidkit: BuildAidKitModel(root.transform()); break;
        case ItemType::Ammo: BuildAmmoModel(root.transform(), info.bulletType); break;
    }
    // PickupRoot has set the layer on the root alone, and the model parts came later, so they are
    // moved to it now.
    SetLayerDeep(&root, kIgnoreRaycastLayer);
}

// One empty PrefabRef with static lifetime, so that functions returning a reference have something
// valid to refer to on failure. Callers test it as SupplyCrateTemplate does, with !ref.
const PrefabRef& NullTemplate() {
    static const PrefabRef none;
    return none;
}
}  // namespace

SpritePtr ItemIcon(std::string_view name) {
    // std::less<> lets find take the string_view directly, without building a string for each
    // lookup.
    static std::map<std::string, SpritePtr, std::less<>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    const PickupInfo* info = PickupByName(name);
    // Names outside the pickup table are passed on to Icons and are not stored in this cache.
    if (!info) return Icons::Get(name);
    return cache.emplace(info->name, DrawItemIcon(*info)).first->second;
}

// Built on the first call and never changed afterwards, which is what keeps the pointers handed
// out by PickupByName valid.
const std::vector<PickupInfo>& Pickups() {
    static const std::vector<PickupInfo> list = MakePickups();
    return list;
}

const PickupInfo* PickupByName(std::string_view name) {
    for (const PickupInfo& s : Pickups())
        if (s.name == name) return &s;
    return nullptr;
}

// Creates the prefab on the first request for a name and returns the cached one from then on. The
// returned reference stays good while more names are added, because std::map does not move its
// elements on insertion; a vector or a hash map with open addressing would break callers that hold
// on to it.
const PrefabRef& ItemTemplate(std::string_view name) {
    static std::map<std::string, PrefabRef, std::less<>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    const PickupInfo* info = PickupByName(name);
    if (!info) {
        Debug::LogWarning("ItemTemplate: no pickup is named '", name, "'");
        return NullTemplate();
    }
    // The builder captures its own copy of the record by value, so it depends on neither the name
    // argument nor the table pointer whenever it runs.
    const PickupInfo copy = *info;
    PrefabRef prefab = Prefab::Make(copy.name, [copy](GameObject& root) {
        BuildPickup(root, copy);
        // Has to follow BuildPickup, since it sets the distance on renderers that already exist.
        kit::SetDrawDistance(root, kit::kLootDrawDistance);
    });
    return cache.emplace(copy.name, std::move(prefab)).first->second;
}

const PrefabRef& HelmetPickup(int level) {
    if (level < 0 || level > 2) {
        Debug::LogWarning("HelmetPickup: level ", level, " does not exist (0..2)");
        return NullTemplate();
    }
    return ItemTemplate("Helmet" + std::to_string(level + 1));
}

const PrefabRef& BagPickup(int level) {
    if (level < 0 || level > 2) {
        Debug::LogWarning("BagPickup: level ", level, " does not exist (0..2)");
        return NullTemplate();
    }
    return ItemTemplate("Bag" + std::to_string(level + 1));
}

// Searches the scope table by id instead of computing a name, because scope names carry no number
// that follows from the id.
const PrefabRef& ScopePickup(int scopeId) {
    for (const ScopeSpec& s : Scopes())
        if (s.scopeId == scopeId) return ItemTemplate(s.name);
    Debug::LogWarning("ScopePickup: scope id ", scopeId, " does not exist (1..3)");
    return NullTemplate();
}

const PrefabRef& AidKitPickup() { return ItemTemplate("Aidkit"); }

// AmmoPickupFor gives null for a kind without a pack, and that case ends in the warning and the
// empty prefab.
const PrefabRef& AmmoPickup(AmmoKind kind) {
    if (const AmmoSpec* a = AmmoPickupFor(kind)) return ItemTemplate(a->name);
    Debug::LogWarning("AmmoPickup: ammunition kind ", static_cast<int>(kind), " has no pickup");
    return NullTemplate();
}

// Weights the loot by repetition, since the spawner picks uniformly: with each weapon, helmet, bag
// and scope listed once, an ammunition pack is twice as likely as any one of them and an aid kit
// three times. Adding entries lowers the share of everything else.
std::vector<PrefabRef> LootTemplates() {
    std::vector<PrefabRef> loot;
    for (const WeaponSpec& w : Weapons()) loot.push_back(WeaponTemplate(w.WeaponID));
    for (const AmmoSpec& a : AmmoPickups()) {
        loot.push_back(ItemTemplate(a.name));
        loot.push_back(ItemTemplate(a.name));
    }
    for (int level = 0; level < 3; ++level) {
        loot.push_back(HelmetPickup(level));
        loot.push_back(BagPickup(level));
    }
    for (const ScopeSpec& s : Scopes()) loot.push_back(ItemTemplate(s.name));
    for (int k = 0; k < 3; ++k) loot.push_back(AidKitPickup());
    return loot;
}

// The kit parts carry renderers but no colliders, so the single BoxCollider on the root is the
// whole physical shape. It spans y from -0.005 to 0.545, where the upper end is the top of the
// lid.
const PrefabRef& LootBoxTemplate() {
    static const PrefabRef prefab = Prefab::Make("DropBox", [](GameObject& root) {
        const Color wood(0.45f, 0.32f, 0.18f), band(0.25f, 0.25f, 0.27f);
        GameObject* m = kit::Anchor(root.transform(), "Model", Vector3::zero());
        kit::Box(m->transform(), "Crate", wood, Vector3(0, 0.25f, 0), Vector3(0.8f, 0.5f, 0.6f));
        kit::Box(m->transform(), "Lid", Color(0.38f, 0.27f, 0.15f), Vector3(0, 0.52f, 0), Vector3(0.84f, 0.05f, 0.64f));
        for (float x : {-0.28f, 0.28f}) kit::Box(m->transform(), "Band", band, Vector3(x, 0.27f, 0), Vector3(0.05f, 0.52f, 0.62f));
        auto* box = root.AddComponent<BoxCollider>();
        box->SetCenter(Vector3(0, 0.27f, 0));
        box->SetSize(Vector3(0.84f, 0.55f, 0.64f));
        // It appears above the body and settles onto the ground; on "Ignore Raycast" so that its
        // own settling ray passes through it.
        root.SetLayer(kIgnoreRaycastLayer);
        root.AddComponent<CaratBox>();
    });
    return prefab;
}

// The root is the centre of the cube, so 0.6 above it is the top face; the parachute and the loot
// are both anchored there.
const PrefabRef& SupplyCrateTemplate() {
    static const PrefabRef prefab = Prefab::Make("AirDrop", [](GameObject& root) {
        auto* body = root.AddComponent<Rigidbody>();
        body->SetMass(kSupplyCrateMass);
        auto* box = root.AddComponent<BoxCollider>();
        box->SetSize(Vector3::one() * kSupplyCrateSize);
        const Color red(0.75f, 0.15f, 0.1f), white(0.9f, 0.9f, 0.88f);
        GameObject* model = kit::Anchor(root.transform(), "Box", Vector3::zero());
        kit::Box(model->transform(), "Crate", red, Vector3::zero(), Vector3::one() * kSupplyCrateSize);
        // The bands are 1.22 wide around a 1.2 cube and so stand out 0.01 on each side, which
        // keeps their faces off the crate's own.
        for (float y : {-0.4f, 0.4f})
            kit::Box(model->transform(), "Band", white, Vector3(0, y, 0), Vector3(1.22f, 0.12f, 1.22f));
        kit::Box(model->transform(), "Beacon", Color(1.0f, 0.8f, 0.1f),
                 Vector3(0, 0.64f, 0), Vector3(0.15f, 0.08f, 0.15f));
        GameObject* pera = BuildParachuteModel(root.transform(), "Pera", 5.0f);
        pera->transform()->SetLocalPosition(Vector3(0, kSupplyCrateSize * 0.5f, 0));
        GameObject* smoke = kit::Anchor(root.transform(), "Smoke", Vector3(0, 0.3f, 0));
        // Four puffs rise and grow: y runs 0.8, 1.5, 2.2, 2.9 and the size 0.8, 1.2, 1.6, 2.0. k %
        // 2 and k / 2 place them on the four corners of a 0.3 square, so the column looks uneven.
        for (int k = 0; k < 4; ++k)
            kit::Part(smoke->transform(), "Puff", kit::UnitSphere(), kit::Translucent(Color(0.9f, 0.35f, 0.3f, 0.45f)),
                      Vector3(0.3f * (k % 2) - 0.15f, 0.8f + 0.7f * k, 0.3f * (k / 2) - 0.15f), Vector3::one() * (0.8f + 0.4f * k));
        // Starts hidden; AirDrop receives the pointer below.
        smoke->SetActive(false);
        auto* drop = root.AddComponent<AirDrop>();
        drop->Pera = pera;
        drop->Smoke = smoke;
        drop->rigidbody = body;
        // The prize: a sniper rifle with its sight, the best helmet and bag, and an aid kit.
        GameObject* loot = kit::Anchor(root.transform(), "Loot", Vector3(0, 0.6f, 0));
        // Taking addresses of these results works because they refer to static objects or map
        // entries, which stay put while later calls in the same list add more templates.
        const PrefabRef* contents[] = {&WeaponTemplate(8), &ScopePickup(3), &HelmetPickup(2), &BagPickup(2), &AidKitPickup()};
        float x = -0.4f;
        for (const PrefabRef* p : contents) {
            // A missing template is skipped before x advances, so the remaining items close up
            // without a gap. With all five present they sit at x = -0.4, -0.2, 0, 0.2 and 0.4.
            if (!*p) continue;
            GameObject* item = Object::Instantiate(*p, loot->transform());
            item->transform()->SetLocalPosition(Vector3(x, 0, 0));
            x += 0.2f;
        }
    });
    return prefab;
}

// Levels 0 and 1 have their own shapes, and any other value gets the heaviest one with ear guards
// and visor. The caller places the returned anchor.
GameObject* BuildHelmetModel(Transform* parent, int level, const std::string& name) {
    GameObject* root = kit::Anchor(parent, name, Vector3::zero());
    Transform* t = root->transform();
    switch (level) {
        case 0:
            kit::Part(t, "Shell", kit::UnitSphere(), kit::Shaded(kOlive), Vector3(0, 0.05f, 0), Vector3(0.25f, 0.19f, 0.27f));
            kit::Box(t, "Band", Color(0.25f, 0.22f, 0.16f), Vector3(0, 0.02f, 0), Vector3(0.255f, 0.025f, 0.275f));
            break;
        case 1:
            kit::Part(t, "Shell", kit::UnitSphere(), kit::Shaded(kDarkGreen), Vector3(0, 0.055f, -0.005f), Vector3(0.27f, 0.21f, 0.29f));
            kit::Part(t, "Rim", kit::UnitCylinder(), kit::Shaded(Color(0.16f, 0.22f, 0.14f)), Vector3(0, 0.0f, -0.005f),
                      Vector3(0.3f, 0.02f, 0.32f));
            kit::Box(t, "Strap", Color(0.2f, 0.18f, 0.14f), Vector3(0, -0.08f, 0.0f), Vector3(0.23f, 0.02f, 0.02f));
            break;
        default:
            kit::Part(t, "Shell", kit::UnitSphere(), kit::Shaded(kGunmetal), Vector3(0, 0.06f, -0.005f), Vector3(0.28f, 0.23f, 0.30f));
            for (float side : {-1.0f, 1.0f})
                kit::Box(t, "EarGuard", Color(0.18f, 0.18f, 0.2f), Vector3(side * 0.135f, -0.02f, 0), Vector3(0.03f, 0.1f, 0.13f));
            kit::Box(t, "Visor", Color(0.1f, 0.15f, 0.2f), Vector3(0, 0.03f, 0.145f), Vector3(0.2f, 0.06f, 0.02f));
            kit::Box(t, "Mount", Color(0.3f, 0.3f, 0.3f), Vector3(0, 0.14f, 0.1f), Vector3(0.05f, 0.03f, 0.03f));
            break;
    }
    return root;
}

GameObject* BuildBagModel(Transform* parent, int level, const std::string& name) {
    GameObject* root = kit::Anchor(parent, name, Vector3::zero());
    Transform* t = root->transform();
    const Color cloth = level == 0 ? Color(0.35f, 0.3f, 0.2f) : level == 1 ? kOlive : Color(0.22f, 0.26f, 0.3f);
    const Vector3 sizes[] = {{0.28f, 0.32f, 0.12f}, {0.34f, 0.42f, 0.17f}, {0.40f, 0.55f, 0.24f}};
    // The index is clamped to the table, so a level of 5 uses the largest size and -1 the
    // smallest.
    const Vector3 size = sizes[level < 0 ? 0 : level > 2 ? 2 : level];
    // Shifted back by half its depth, so that the side carrying the straps lies at z = 0 and the
    // bag grows towards negative z. A holder on a character's back can thus use the same origin
    // for every size.
    kit::Box(t, "Pack", cloth, Vector3(0, 0, -size.z * 0.5f), size);
    kit::Box(t, "Flap", cloth * 0.85f, Vector3(0, size.y * 0.4f, -size.z * 0.5f), Vector3(size.x * 1.02f, size.y * 0.2f, size.z * 1.04f));
    for (float side : {-1.0f, 1.0f})
        kit::Box(t, "Strap", Color(0.15f, 0.15f, 0.15f), Vector3(side * size.x * 0.3f, 0, 0.005f), Vector3(0.04f, size.y * 0.9f, 0.01f));
    if (level >= 1)
        kit::Box(t, "Pocket", cloth * 0.9f, Vector3(0, -size.y * 0.2f, -size.z - 0.03f), Vector3(size.x * 0.7f, size.y * 0.35f, 0.06f));
    // The cylinder stands along y; turning it 90 degrees about z lays it across the pack. Its y
    // scale is therefore its width, 0.44 for the 0.40 wide bag.
    if (level >= 2)
        kit::Part(t, "Bedroll", kit::UnitCylinder(), kit::Shaded(Color(0.55f, 0.2f, 0.15f)),
                  Vector3(0, size.y * 0.5f + 0.06f, -size.z * 0.5f), Vector3(0.12f, size.x * 1.1f, 0.12f),
                  Quaternion::Euler(0, 0, 90));
    return root;
}

GameObject* BuildScopeModel(Transform* parent, int scopeId, const std::string& name) {
    GameObject* root = kit::Anchor(parent, name, Vector3::zero());
    Transform* t = root->transform();
    // Cylinders stand along y, so barrels and lenses need this turn to point along z. The y scale
    // then gives their length.
    const Quaternion alongZ = Quaternion::Euler(90, 0, 0);
    switch (scopeId) {
        case 1:
            kit::Box(t, "Base", kGunmetal, Vector3(0, 0.01f, 0), Vector3(0.03f, 0.02f, 0.06f));
            kit::Box(t, "Frame", kGunmetal, Vector3(0, 0.04f, 0.0f), Vector3(0.035f, 0.04f, 0.01f));
            kit::Part(t, "Dot", kit::UnitSphere(), kit::Glowing(Color(1.0f, 0.1f, 0.1f), Color(1.0f, 0.1f, 0.1f)),
                      Vector3(0, 0.04f, 0.0f), Vector3::one() * 0.006f);
            break;
        case 2:
            kit::Box(t, "Base", kGunmetal, Vector3(0, 0.01f, 0), Vector3(0.03f, 0.02f, 0.08f));
            kit::Part(t, "Tube", kit::UnitCylinder(), kit::Shaded(kGunmetal), Vector3(0, 0.045f, 0), Vector3(0.035f, 0.12f, 0.035f), alongZ);
            kit::Part(t, "Lens", kit::UnitCylinder(), kit::Shaded(kLens), Vector3(0, 0.045f, 0.061f), Vector3(0.03f, 0.004f, 0.03f), alongZ);
            break;
        // Covers id 3 and any unknown id. The bell reaches z = 0.13 and the lens is centred at
        // 0.131, so the glass shows just in front of the rim.
        default:
            kit::Box(t, "Base", kGunmetal, Vector3(0, 0.01f, 0), Vector3(0.03f, 0.02f, 0.12f));
            kit::Part(t, "Tube", kit::UnitCylinder(), kit::Shaded(kGunmetal), Vector3(0, 0.05f, 0), Vector3(0.04f, 0.24f, 0.04f), alongZ);
            kit::Part(t, "Bell", kit::UnitCylinder(), kit::Shaded(kGunmetal), Vector3(0, 0.05f, 0.1f), Vector3(0.055f, 0.06f, 0.055f), alongZ);
            kit::Part(t, "Lens", kit::UnitCylinder(), kit::Shaded(kLens), Vector3(0, 0.05f, 0.131f), Vector3(0.05f, 0.004f, 0.05f), alongZ);
            kit::Part(t, "Turret", kit::UnitCylinder(), kit::Shaded(kGunmetal), Vector3(0, 0.075f, 0), Vector3(0.02f, 0.02f, 0.02f));
            break;
    }
    return root;
}

GameObject* BuildParachuteModel(Transform* parent, const std::string& name, float span) {
    GameObject* root = kit::Anchor(parent, name, Vector3::zero());
    Transform* t = root->transform();
    const float height = span * 0.75f;
    const Color canopy(0.85f, 0.35f, 0.1f), stripe(0.95f, 0.9f, 0.85f);
    kit::Part(t, "Canopy", kit::UnitSphere(), kit::Shaded(canopy), Vector3(0, height, 0), Vector3(span, span * 0.22f, span * 0.6f));
    // Slightly taller, deeper and higher than the canopy but much narrower, so it shows through as
    // a band over the middle.
    kit::Part(t, "Stripe", kit::UnitSphere(), kit::Shaded(stripe), Vector3(0, height + 0.02f, 0),
              Vector3(span * 0.3f, span * 0.225f, span * 0.61f));
    // Four lines from the harness to the canopy's corners.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            // The harness is the origin, so top is also the line's direction. A box as long as
            // that vector, centred halfway and turned from up onto it, joins the two ends. For
            // span 5 the corner is (2.1, 3.5, 1.1) and the length about 4.23.
            const Vector3 top(sx * span * 0.42f, height - span * 0.05f, sz * span * 0.22f);
            const Vector3 mid = top * 0.5f;
            const float len = top.magnitude();
            kit::Box(t, "Line", Color(0.2f, 0.2f, 0.2f), mid, Vector3(0.015f, len, 0.015f),
                     Quaternion::FromToRotation(Vector3::up(), top.normalized()));
        }
    return root;
}

}  // namespace content
