/*
 * Turns rows of the weapon table into prefabs. WeaponTemplate makes one per id and runs
 * BuildWeapon, which takes a merged mesh for each skin from SkinMesh, places the muzzle and hand
 * anchors at the positions that the shape functions return in a Layout, and ends with
 * AddWeaponRecord, which copies table values and parts into the InteractiveWeapon. FindWeaponParts
 * recovers the parts of an existing weapon mostly by child name, so those names must stay in step.
 * Guns are modelled in metres with the grip at the origin and the muzzle towards +z. Meshes,
 * pictures and prefabs are kept in static maps.
 */
#include "content/templates/WeaponTemplates.h"

#include <map>

#include "combat/GunShotFlash.h"
#include "combat/InteractiveWeapon.h"
#include "combat/PlayerHealthManager.h"
#include "combat/WeaponData.h"
#include "content/tables/Sounds.h"
#include "content/templates/CombatEffects.h"
#include "content/templates/ItemTemplates.h"
#include "content/templates/ModelKit.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/SpritePainter.h"

namespace content {

namespace {
constexpr int kIgnoreRaycastLayer = 2;
constexpr float kPickupRadius = 1.0f;   // trigger sphere around a lying weapon, metres
constexpr float kRailHeight = 0.085f;   // top of the receiver, where sights sit
constexpr float kSightLine = 0.125f;    // height of the sights' optical axis

// Colour schemes by skin id: body, furniture (stock, grip, handguard), metal details.
struct Scheme {
    Color body, furniture, metal;
};
// The skin number selects the row and wraps round: with six rows, skin 7 takes row 1. The count
// comes from the array, so a new row needs no other change.
const Scheme kSchemes[] = {
    {{0.16f, 0.16f, 0.17f}, {0.10f, 0.10f, 0.10f}, {0.30f, 0.30f, 0.32f}},  // factory black
    {{0.72f, 0.60f, 0.42f}, {0.20f, 0.18f, 0.15f}, {0.30f, 0.30f, 0.30f}},  // desert
    {{0.28f, 0.36f, 0.22f}, {0.12f, 0.14f, 0.10f}, {0.30f, 0.30f, 0.30f}},  // woodland
    {{0.85f, 0.68f, 0.22f}, {0.12f, 0.10f, 0.08f}, {0.95f, 0.80f, 0.35f}},  // gold
    {{0.88f, 0.90f, 0.92f}, {0.45f, 0.46f, 0.48f}, {0.30f, 0.30f, 0.32f}},  // arctic
    {{0.65f, 0.12f, 0.12f}, {0.10f, 0.10f, 0.10f}, {0.35f, 0.35f, 0.35f}},  // crimson
};
constexpr int kSchemeCount = sizeof(kSchemes) / sizeof(kSchemes[0]);

// Where the parts of one weapon are, from its kind and length.
struct Layout {
    Vector3 muzzle;
    Vector3 leftHand;
};

// Appends coloured primitives to one mesh and keeps the colour in the vertices, so a skin with
// many pieces and colours needs one renderer and one shared material. The mesh is
// reference-counted and outlives the builder.
class ModelBuilder {
public:
    explicit ModelBuilder(const std::string& name) : mesh_(std::make_shared<Mesh>(name)) {}
    void Box(const Vector3& c, const Vector3& s, const Color& col, const Quaternion& r = Quaternion::identity()) {
        kit::AppendBox(*mesh_, c, s, r, col);
    }
    // A cylinder along z from z0 to z1 at (x, y).
    void Tube(float x, float y, float z0, float z1, float radius, const Color& col) {
        // The unit cylinder stands along y with diameter and height 1, so the length goes into the
        // y scale before the quarter turn about x lays it along z. From z0 = 0.18 to z1 = 0.6 it
        // gets length 0.42 and centre 0.39. z0 must be the smaller one, or the scale turns
        // negative.
        mesh_->Append(*kit::UnitCylinder(),
                      Matrix4x4::TRS(Vector3(x, y, (z0 + z1) * 0.5f), Quaternion::Euler(90, 0, 0),
                                     Vector3(radius * 2.0f, z1 - z0, radius * 2.0f)),
                      col);
    }
    void Ball(const Vector3& c, float d, const Color& col) {
        mesh_->Append(*kit::UnitSphere(), Matrix4x4::TRS(c, Quaternion::identity(), Vector3::one() * d), col);
    }
    MeshPtr mesh() const { return mesh_; }

private:
    MeshPtr mesh_;
};

// The sound class decides the shape too, so giving a rifle the sniper sound also gives it the
// sniper's stock and bolt.
bool IsSniper(const WeaponSpec& w) { return w.sound == ShotSound::Sniper; }

// Long guns: stock, receiver, barrel, handguard, grip, magazine; muzzle at +0.6 L.
Layout ShapeLongGun(const WeaponSpec& w, const Scheme& sc, ModelBuilder& m) {
    const float L = w.length;
    // The main lengths are shares of L. A 1 m rifle runs from z = -0.4 to 0.6, with its receiver
    // from -0.14 to 0.18; an SMG of that length has the receiver from -0.20 to 0.22.
    const float front = 0.6f * L, back = -0.4f * L;
    const bool shotgun = w.bulletType == AmmoKind::Ammo_12Guage;
    const bool sniper = IsSniper(w);
    const bool smg = w.sound == ShotSound::Smg;
    const float receiverLen = smg ? 0.42f * L : 0.32f * L;
    const float receiverFront = 0.18f * L + (smg ? 0.04f * L : 0.0f);
    m.Box(Vector3(0, 0.035f, receiverFront - receiverLen * 0.5f), Vector3(0.05f, smg ? 0.1f : 0.085f, receiverLen), sc.body);
    // The rail spans y 0.075 to 0.087, so it covers the receiver's top (0.0775, or 0.085 on an
    // SMG) and meets kRailHeight, where BuildWeapon mounts the sights.
    m.Box(Vector3(0, kRailHeight - 0.004f, receiverFront - receiverLen * 0.45f), Vector3(0.026f, 0.012f, receiverLen * 0.8f), sc.metal);
    const float barrelRadius = sniper ? 0.013f : shotgun ? 0.016f : 0.011f;
    m.Tube(0, 0.045f, receiverFront, front, barrelRadius, sc.metal);
    if (!sniper) {
        const float guardLen = (front - receiverFront) * (shotgun ? 0.45f : 0.6f);
        m.Box(Vector3(0, 0.035f, receiverFront + guardLen * 0.5f), Vector3(0.05f, 0.055f, guardLen), sc.furniture);
    } else {
        m.Box(Vector3(0, 0.015f, receiverFront + 0.12f * L), Vector3(0.045f, 0.05f, 0.24f * L), sc.furniture);  // fore-end
    }
    if (shotgun) {
        m.Tube(0, 0.012f, receiverFront, front - 0.05f * L, 0.013f, sc.metal);  // tube magazine
        m.Box(Vector3(0, 0.01f, receiverFront + 0.2f * L), Vector3(0.048f, 0.04f, 0.14f * L), sc.furniture);  // pump
    }
    // Front sight post.
    m.Box(Vector3(0, 0.07f, front - 0.03f), Vector3(0.008f, 0.03f, 0.01f), sc.metal);
    // Stock.
    const float stockFront = receiverFront - receiverLen;
    m.Box(Vector3(0, 0.02f, (stockFront + back) * 0.5f), Vector3(0.04f, sniper ? 0.11f : 0.09f, stockFront - back), sc.furniture);
    m.Box(Vector3(0, 0.005f, back + 0.01f), Vector3(0.045f, 0.12f, 0.02f), sc.metal);  // butt plate
    // Pistol grip at the origin, raked back.
    m.Box(Vector3(0, -0.045f, -0.015f), Vector3(0.035f, 0.1f, 0.04f), sc.furniture, Quaternion::Euler(-15, 0, 0));
    m.Box(Vector3(0, -0.01f, 0.03f), Vector3(0.01f, 0.03f, 0.05f), sc.metal);  // trigger guard
    // Magazine.
    if (!shotgun) {
        // In metres and not in shares of L, so a magazine keeps its size on a long or a short gun.
        const float magLen = sniper ? 0.08f : smg ? 0.14f : 0.17f;
        const float rake = w.bulletType == AmmoKind::Ammo_762 && !sniper ? 12.0f : 4.0f;  // curved 7.62 mags
        m.Box(Vector3(0, -0.01f - magLen * 0.5f, receiverFront - receiverLen * 0.3f), Vector3(0.03f, magLen, 0.07f),
              sc.metal, Quaternion::Euler(rake, 0, 0));
    }
    if (sniper) m.Box(Vector3(0.035f, 0.05f, receiverFront - receiverLen * 0.6f), Vector3(0.03f, 0.01f, 0.01f), sc.metal);  // bolt
    // The hand goes 30 % along the free barrel, z = 0.306 on a 1 m rifle, which lies within the
    // handguard that ends at 0.432. A much shorter guard would leave the hand on bare metal.
    return {Vector3(0, 0.045f, front), Vector3(-0.02f, 0.02f, receiverFront + (front - receiverFront) * 0.3f)};
}

// Same idea with other shares: a 0.2 m pistol reaches from z = -0.05 to 0.15. The left hand goes
// to the grip, next to the right one, and not to the barrel.
Layout ShapePistol(const WeaponSpec& w, const Scheme& sc, ModelBuilder& m) {
    const float L = w.length;
    const float front = 0.75f * L, back = -0.25f * L;
    m.Box(Vector3(0, 0.035f, (front + back) * 0.5f), Vector3(0.03f, 0.035f, front - back), sc.body);
    m.Box(Vector3(0, 0.012f, (front + back) * 0.5f + 0.01f), Vector3(0.028f, 0.015f, (front - back) * 0.85f), sc.furniture);
    m.Box(Vector3(0, -0.04f, -0.01f), Vector3(0.028f, 0.1f, 0.045f), sc.furniture, Quaternion::Euler(-12, 0, 0));
    m.Box(Vector3(0, -0.005f, 0.025f), Vector3(0.008f, 0.025f, 0.04f), sc.metal);
    m.Box(Vector3(0, 0.056f, front - 0.01f), Vector3(0.006f, 0.008f, 0.008f), sc.metal);
    return {Vector3(0, 0.035f, front), Vector3(-0.02f, -0.04f, 0.0f)};
}

// The ball has a fixed colour, so skins change the cap and lever only. The muzzle lies 5 cm ahead,
// just outside the ball's radius of 3.75 cm.
Layout ShapeGrenade(const WeaponSpec&, const Scheme& sc, ModelBuilder& m) {
    m.Ball(Vector3(0, 0.0f, 0.0f), 0.075f, Color(0.25f, 0.3f, 0.2f));
    m.Box(Vector3(0, 0.045f, 0), Vector3(0.025f, 0.02f, 0.025f), sc.metal);
    m.Box(Vector3(0, 0.03f, -0.03f), Vector3(0.012f, 0.06f, 0.008f), sc.metal, Quaternion::Euler(-20, 0, 0));  // lever
    m.Box(Vector3(0.02f, 0.05f, 0.0f), Vector3(0.004f, 0.02f, 0.02f), Color(0.8f, 0.75f, 0.3f));               // pin ring
    return {Vector3(0, 0.0f, 0.05f), Vector3(0, 0.0f, 0.0f)};
}

Layout ShapeFor(const WeaponSpec& w, const Scheme& sc, ModelBuilder& m) {
    // Tested before the slot, so a grenade gets its own shape whatever slot its row names.
    if (w.bulletType == AmmoKind::Grenade) return ShapeGrenade(w, sc, m);
    if (w.type == WeaponSlot::SHORT) return ShapePistol(w, sc, m);
    return ShapeLongGun(w, sc, m);
}

// Skin meshes are shared by every copy of a weapon.
MeshPtr SkinMesh(const WeaponSpec& w, int skin, Layout& layout) {
    // Keyed by weapon id and skin. The layout is stored beside the mesh because a hit skips the
    // shape function, and the caller would otherwise get no anchor positions.
    static std::map<std::pair<int, int>, std::pair<MeshPtr, Layout>> cache;
    const auto key = std::make_pair(w.WeaponID, skin);
    auto it = cache.find(key);
    if (it == cache.end()) {
        ModelBuilder m(w.label + "_Skin" + std::to_string(skin));
        const Layout l = ShapeFor(w, kSchemes[skin % kSchemeCount], m);
        it = cache.emplace(key, std::make_pair(m.mesh(), l)).first;
    }
    layout = it->second.second;
    return it->second.first;
}

void SetLayerDeep(GameObject* go, int layer) {
    go->SetLayer(layer);
    for (Transform* child : go->transform()->children()) SetLayerDeep(child->gameObject(), layer);
}

// A side view of the weapon for the HUD panels and the inventory (white, tinted by the interface).
SpritePtr WeaponPicture(const WeaponSpec& w) {
    static std::map<int, SpritePtr> cache;
    if (auto it = cache.find(w.WeaponID); it != cache.end()) return it->second;
    constexpr int kW = 160, kH = 64;
    SpritePainter p(kW, kH);
    const Color ink = Color::white();
    if (w.bulletType == AmmoKind::Grenade) {
        p.FillCircle({80, 34}, 20, ink);
        p.FillRect(Rect(72, 8, 16, 10), ink);
    } else if (w.type == WeaponSlot::SHORT) {
        p.FillRect(Rect(40, 14, 80, 14), ink, 3);
        p.FillPolygon({{52, 28}, {70, 28}, {62, 56}, {44, 56}}, ink);
    } else {
        // Lengths from 0.625 to 1.25 m map to 75 to 150 pixels, and others are clamped: a 1 m gun
        // is 120 pixels long and starts at x = 20. Even the longest leaves 5 pixels free on each
        // side.
        const float len = Mathf::Clamp(w.length / 1.25f, 0.5f, 1.0f) * 150.0f;
        const float x0 = (kW - len) * 0.5f;
        p.FillRect(Rect(x0, 22, len * 0.28f, 18), ink, 3);                 // stock
        p.FillRect(Rect(x0 + len * 0.28f, 18, len * 0.34f, 16), ink, 2);   // receiver
        p.FillRect(Rect(x0 + len * 0.62f, 22, len * 0.38f, 6), ink);       // barrel
        if (w.bulletType != AmmoKind::Ammo_12Guage)
            p.FillPolygon({{x0 + len * 0.45f, 34}, {x0 + len * 0.55f, 34}, {x0 + len * 0.58f, 56}, {x0 + len * 0.48f, 56}}, ink);
        p.FillPolygon({{x0 + len * 0.3f, 34}, {x0 + len * 0.37f, 34}, {x0 + len * 0.34f, 50}, {x0 + len * 0.27f, 50}}, ink);
        if (w.CanScope && w.sound == ShotSound::Sniper) p.FillRect(Rect(x0 + len * 0.35f, 8, len * 0.25f, 8), ink, 3);
    }
    return cache.emplace(w.WeaponID, p.ToSprite(w.label + "_picture")).first->second;
}

// A grenade has no shot clip, and a sound class without its own case falls back to the rifle.
AudioClipPtr ShotClip(const WeaponSpec& w) {
    const SoundSet& s = Sounds();
    switch (w.sound) {
        case ShotSound::Pistol: return s.pistolShot;
        case ShotSound::Smg: return s.smgShot;
        case ShotSound::Sniper: return s.sniperShot;
        case ShotSound::Shotgun: return s.shotgunShot;
        case ShotSound::Grenade: return nullptr;
        default: return s.rifleShot;
    }
}

/// The weapon record of a built weapon, from the table's editor values.
void AddWeaponRecord(GameObject& root, const WeaponSpec& info, const WeaponParts& parts) {
    auto* w = root.AddComponent<InteractiveWeapon>();
    const SoundSet& sounds = Sounds();
    w->label = info.label;
    w->shotSound = ShotClip(info);
    w->reloadSound = sounds.reload;
    w->pickSound = sounds.weaponPickup;
    w->dropSound = sounds.weaponDrop;
    w->sprite = WeaponPicture(info);
    w->ISlotUI = w->sprite;
    w->icon = w->sprite;
    const bool grenade = info.bulletType == AmmoKind::Grenade;
    w->bulletParticle = grenade ? GrenadeTemplate() : BulletTemplate();
    w->shotRateFactor = info.shotRateFactor;
    w->bulletDamage = info.bulletDamage;
    w->recoilAngle = info.recoilAngle;
    w->WeaponID = info.WeaponID;
    w->CanScope = info.CanScope;
    // These casts carry over the number, so the enums of the table and of InteractiveWeapon must
    // give their values the same numbers; reordering one would silently turn one kind into
    // another.
    w->type = static_cast<InteractiveWeapon::WeaponType>(info.type);
    w->mode = static_cast<InteractiveWeapon::WeaponMode>(info.mode);
    w->bulletType = static_cast<InteractiveWeapon::BulletType>(info.bulletType);
    w->burstSize = info.burstSize;
    w->mag = info.mag;
    w->totalBullets = info.totalBullets;
    w->interactiveRadius = parts.interactiveRadius;
    w->Cam1 = parts.Cam1;
    w->RedDotCam = parts.RedDotCam;
    w->ScopeCam = parts.ScopeCam;
    w->RedDot = parts.RedDot;
    w->Scope2X = parts.Scope2X;
    w->Scope4X = parts.Scope4X;
    w->LeftHand = parts.LeftHand;
    for (GameObject* s : parts.skin) w->skin.emplace_back(s);
    w->WeaponAnimType = info.WeaponAnimType;
    w->AnimReload = info.AnimReload;
    w->BulletSpeed = info.BulletSpeed;
    w->BulletsPerShoot = info.BulletsPerShoot;
    w->Sphered = info.Sphered;
}

const PrefabRef& NullTemplate() {
    static const PrefabRef none;
    return none;
}
}  // namespace

WeaponParts BuildWeapon(GameObject& root, const WeaponSpec& info) {
    WeaponParts parts;
    parts.root = &root;
    root.SetName(info.label);
    root.SetTag("Weapon");
    Layout layout;
    // At least one skin is built even if the table says 0, which also guarantees that layout is
    // filled for the anchors below. Each pass overwrites it with equal values, because the shape
    // depends on the weapon and the skin changes colours alone.
    for (int k = 0; k < std::max(1, info.skins); ++k) {
        GameObject* skin = GameObject::Create("Skin" + std::to_string(k), root.transform());
        auto* r = skin->AddComponent<MeshRenderer>();
        r->mesh = SkinMesh(info, k, layout);
        r->sharedMaterial = kit::VertexColored();
        auto* data = skin->AddComponent<WeaponData>();
        data->muzzlePos = kit::Anchor(skin->transform(), "muzzlePos", layout.muzzle);
        data->LeftHandPos = kit::Anchor(skin->transform(), "LeftHandPos", layout.leftHand, Quaternion::Euler(0, 0, 90));
        skin->SetActive(k == 0);
        parts.skin.push_back(skin);
    }
    GameObject* muzzle = kit::Anchor(root.transform(), "muzzle", layout.muzzle);
    parts.muzzle = muzzle->transform();
    const float flash = info.type == WeaponSlot::SHORT ? 0.08f : info.sound == ShotSound::Shotgun ? 0.22f : 0.15f;
    GameObject* flashGo = GameObject::Create("MuzzleFlash", muzzle->transform());
    auto* flashes = flashGo->AddComponent<GunShotFlash>();
    for (int v = 0; v < 2; ++v) {
        const float stretch = v == 0 ? 1.5f : 1.1f;
        GameObject* variant = kit::Part(flashGo->transform(), "Flash" + std::to_string(v), kit::UnitCone(),
                                        kit::Additive(Color(1.0f, 0.75f - 0.1f * v, 0.3f)), Vector3::zero(),
                                        Vector3(flash * 0.6f, flash * stretch, flash * 0.6f),
                                        Quaternion::Euler(90, 0, 45.0f * v));
        flashes->flash.emplace_back(variant);
    }
    flashGo->SetActive(false);
    parts.MuzzelFlash = flashGo;

    // Camera anchors along the sight line, behind the rear of the receiver.
    const float eyeBack = info.type == WeaponSlot::SHORT ? -0.35f : -0.3f * info.length;
    parts.Cam1 = kit::Anchor(root.transform(), "Cam1", Vector3(0, 0.17f, eyeBack - 0.12f))->transform();
    parts.RedDotCam = kit::Anchor(root.transform(), "RedDotCam", Vector3(0, kSightLine, eyeBack * 0.6f))->transform();
    parts.ScopeCam = kit::Anchor(root.transform(), "ScopeCam", Vector3(0, kSightLine + 0.005f, eyeBack * 0.4f))->transform();
    if (info.CanScope) {
        const float railZ = 0.02f;
        // The second argument is a model number and not the magnification: Scope4X is 3. On a
        // weapon without CanScope the three sight pointers stay null.
        GameObject* rd = BuildScopeModel(root.transform(), 1, "RedDot");
        GameObject* s2 = BuildScopeModel(root.transform(), 2, "Scope2X");
        GameObject* s4 = BuildScopeModel(root.transform(), 3, "Scope4X");
        for (GameObject* s : {rd, s2, s4}) {
            // All sights share one mounting point, so showing two together would make them
            // overlap.
            s->transform()->SetLocalPosition(Vector3(0, kRailHeight, railZ));
            s->SetActive(false);
        }
        parts.RedDot = rd;
        parts.Scope2X = s2;
        parts.Scope4X = s4;
    }
    parts.LeftHand = kit::Anchor(root.transform(), "LeftHand", layout.leftHand, Quaternion::Euler(0, 0, 90))->transform();
    auto* trigger = root.AddComponent<SphereCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetRadius(kPickupRadius);
    parts.interactiveRadius = trigger;
    // Sets the layer after the sights and anchors were added; the record then comes last because
    // it copies pointers from parts.
    SetLayerDeep(&root, kIgnoreRaycastLayer);
    AddWeaponRecord(root, info, parts);
    return parts;
}

WeaponParts FindWeaponParts(GameObject& root) {
    WeaponParts parts;
    parts.root = &root;
    Transform* t = root.transform();
    // Counts up until a name is missing, so skins must be numbered from 0 without gaps.
    for (int k = 0;; ++k) {
        Transform* s = t->Find("Skin" + std::to_string(k));
        if (!s) break;
        parts.skin.push_back(s->gameObject());
    }
    parts.muzzle = t->Find("muzzle");
    // The flash is found by position, not by name: it has to stay the first child of muzzle.
    if (parts.muzzle && parts.muzzle->childCount() > 0) parts.MuzzelFlash = parts.muzzle->GetChild(0)->gameObject();
    parts.Cam1 = t->Find("Cam1");
    parts.RedDotCam = t->Find("RedDotCam");
    parts.ScopeCam = t->Find("ScopeCam");
    if (Transform* s = t->Find("RedDot")) parts.RedDot = s->gameObject();
    if (Transform* s = t->Find("Scope2X")) parts.Scope2X = s->gameObject();
    if (Transform* s = t->Find("Scope4X")) parts.Scope4X = s->gameObject();
    parts.LeftHand = t->Find("LeftHand");
    parts.interactiveRadius = root.GetComponent<SphereCollider>();
    return parts;
}

const PrefabRef& WeaponTemplate(int id) {
    static std::map<int, PrefabRef> cache;
    auto it = cache.find(id);
    if (it != cache.end()) return it->second;
    const WeaponSpec* info = WeaponById(id);
    // An unknown id is not cached, so each request warns again and gets an empty reference.
    if (!info) {
        Debug::LogWarning("WeaponTemplate: no weapon has id ", id);
        return NullTemplate();
    }
    const WeaponSpec copy = *info;
    PrefabRef prefab = Prefab::Make(copy.label, [copy](GameObject& root) {
        BuildWeapon(root, copy);
        kit::SetDrawDistance(root, kit::kWeaponDrawDistance);
    });
    // Entries of a std::map stay where they are, so this reference survives later insertions.
    return cache.emplace(id, std::move(prefab)).first->second;
}

void PlaceStarterKit(Scene& scene, PlayerHealthManager* player) {
    constexpr float kAhead = 4.0f;    // metres in front of the player
    constexpr float kSpacing = 1.2f;  // metres between two weapons
    constexpr float kLift = 1.5f;     // dropped from this high, they settle on what is below
    constexpr int kAidKits = 3;
    constexpr float kGrenadesAhead = 1.5f;
    constexpr int kGrenadeId = 9;
    if (!player) return;
    Transform* p = player->transform();
    const std::vector<WeaponSpec>& all = Weapons();
    // Centres the row in front of the player: ten weapons would give 5.4, so the offsets would run
    // from -5.4 to 5.4 m in steps of 1.2.
    const float half = 0.5f * kSpacing * static_cast<float>(all.size() - 1);
    GameObject* rack = scene.CreateGameObject("StarterWeapons");
    for (size_t k = 0; k < all.size(); ++k) {
        const Vector3 at = p->position() + p->forward() * kAhead + p->right() * (kSpacing * static_cast<float>(k) - half) +
                           Vector3::up() * kLift;
        // The quarter turn about y lays the gun across the player's view, muzzle to his right.
        GameObject* w = Object::Instantiate(WeaponTemplate(all[k].WeaponID), at, p->rotation() * Quaternion::Euler(0, 90, 0));
        // Passing true keeps the world position, so hanging the weapon on the rack does not move
        // it.
        if (w) w->transform()->SetParent(rack->transform(), true);
    }
    // Two grenades close at hand.
    for (int g = 0; g < 2; ++g) {
        const Vector3 at = p->position() + p->forward() * kGrenadesAhead + p->right() * (0.4f * g - 0.2f) + Vector3::up() * kLift;
        if (GameObject* w = Object::Instantiate(WeaponTemplate(kGrenadeId), at, p->rotation()))
            w->transform()->SetParent(rack->transform(), true);
    }
    // The aid kits lie at the player's feet, to be taken into the bag like any other.
    for (int k = 0; k < kAidKits; ++k) {
        // The kits lie 0.6, 0.9 and 1.2 m to the player's right.
        const Vector3 at = p->position() + p->right() * (0.6f + 0.3f * static_cast<float>(k)) + Vector3::up() * 0.5f;
        if (GameObject* kit = Object::Instantiate(AidKitPickup(), at, Quaternion::identity()))
            kit->transform()->SetParent(rack->transform(), true);
    }
}

std::vector<PrefabRef> WeaponTemplates() {
    std::vector<PrefabRef> all;
    // In table order and with grenades included, unlike the bots' list; WeaponTemplate answers
    // from its cache for ids already made.
    for (const WeaponSpec& w : Weapons()) all.push_back(WeaponTemplate(w.WeaponID));
    return all;
}

}  // namespace content
