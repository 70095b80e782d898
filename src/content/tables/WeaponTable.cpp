/*
 * Holds the fixed tables of weapons, scopes and ammunition boxes, together with the lookups on
 * them. Each table is a static built on first use and never changed, so the references and
 * pointers handed out stay valid until the program ends. WeaponById and AmmoPickupFor scan their
 * tables, whereas AmmoDropFor and BotRangeFor switch on literal weapon ids and do not consult the
 * table, so a new weapon has to be added to them separately.
 */
#include "content/tables/WeaponTable.h"

namespace content {

// Rows are filled by position, so their values must follow the field order of WeaponSpec. Ids skip
// 10, which is kCarWeaponId, so from the AUG on a row's index is one less than its id: index 10
// holds id 11.
const std::vector<WeaponSpec>& Weapons() {
    // id label      slot              mode            ammo                 burst mag reserve dmg  speed pel spread rate recoil anim reload scope skins sound  length
    static const std::vector<WeaponSpec> table = {
        {0, "UMP", WeaponSlot::LONG, FireMode::AUTO, AmmoKind::Ammo_45, 0, 25, 75, 16, 110, 0, 0.2f, 1.6f, 0.6f, 1, 1, true, 3, ShotSound::Smg, 0.65f},
        {1, "M16", WeaponSlot::LONG, FireMode::BURST, AmmoKind::Ammo_556, 3, 30, 90, 22, 160, 0, 0.2f, 1.4f, 0.8f, 1, 1, true, 3, ShotSound::Rifle, 1.0f},
        {2, "M416", WeaponSlot::LONG, FireMode::AUTO, AmmoKind::Ammo_556, 0, 30, 90, 21, 160, 0, 0.2f, 1.3f, 0.8f, 1, 1, true, 4, ShotSound::Rifle, 0.9f},
        {3, "Shotgun", WeaponSlot::LONG, FireMode::SEMI, AmmoKind::Ammo_12Guage, 0, 5, 20, 11, 90, 8, 0.25f, 0.7f, 2.5f, 2, 3, false, 2, ShotSound::Shotgun, 1.0f},
        {4, "AKM", WeaponSlot::LONG, FireMode::AUTO, AmmoKind::Ammo_762, 0, 30, 90, 27, 150, 0, 0.2f, 1.2f, 1.1f, 1, 1, true, 4, ShotSound::Rifle, 0.9f},
        {5, "SCARL", WeaponSlot::LONG, FireMode::AUTO, AmmoKind::Ammo_556, 0, 30, 90, 22, 160, 0, 0.2f, 1.25f, 0.75f, 1, 1, true, 3, ShotSound::Rifle, 0.9f},
        {6, "PISTOL", WeaponSlot::SHORT, FireMode::SEMI, AmmoKind::Ammo_9, 0, 15, 45, 15, 90, 0, 0.2f, 1.5f, 1.2f, 0, 2, false, 2, ShotSound::Pistol, 0.25f},
        {7, "Kar98", WeaponSlot::LONG, FireMode::SEMI, AmmoKind::Ammo_762, 0, 5, 20, 72, 250, 0, 0.2f, 0.45f, 3.0f, 3, 4, true, 3, ShotSound::Sniper, 1.15f},
        {8, "AWM", WeaponSlot::LONG, FireMode::SEMI, AmmoKind::Ammo_762, 0, 5, 15, 100, 280, 0, 0.2f, 0.4f, 3.5f, 3, 4, true, 3, ShotSound::Sniper, 1.25f},
        {9, "Grenade", WeaponSlot::SHORT, FireMode::SEMI, AmmoKind::Grenade, 0, 1, 0, 80, 18, 0, 0.0f, 0.5f, 0.0f, 0, 2, false, 1, ShotSound::Grenade, 0.12f},
        {11, "AUG", WeaponSlot::LONG, FireMode::AUTO, AmmoKind::Ammo_556, 0, 30, 90, 22, 165, 0, 0.2f, 1.35f, 0.7f, 1, 1, true, 3, ShotSound::Rifle, 0.8f},
        {12, "GROZA", WeaponSlot::LONG, FireMode::AUTO, AmmoKind::Ammo_762, 0, 30, 90, 25, 150, 0, 0.2f, 1.45f, 1.0f, 1, 1, true, 3, ShotSound::Rifle, 0.75f},
        {13, "Vector", WeaponSlot::LONG, FireMode::AUTO, AmmoKind::Ammo_9, 0, 25, 75, 14, 110, 0, 0.2f, 1.9f, 0.5f, 1, 1, true, 2, ShotSound::Smg, 0.6f},
    };
    return table;
}

// Compares ids instead of indexing because the numbering has a gap. Numbers without a row, such as
// 10 or 100, give null, so callers must check the result.
const WeaponSpec* WeaponById(int id) {
    for (const auto& w : Weapons())
        if (w.WeaponID == id) return &w;
    return nullptr;
}

const std::vector<ScopeSpec>& Scopes() {
    // Scope ids start at 1, so they are not indices into this list.
    static const std::vector<ScopeSpec> scopes = {{"HD_Scope", 1}, {"2X", 2}, {"4X", 3}};
    return scopes;
}

// AmmoKind::Grenade has no row here, which is what makes AmmoPickupFor return null for it.
const std::vector<AmmoSpec>& AmmoPickups() {
    static const std::vector<AmmoSpec> ammo = {
        {AmmoKind::Ammo_9, "Ammo9mm", 30},   {AmmoKind::Ammo_45, "Ammo45", 30},  {AmmoKind::Ammo_556, "Ammo556", 30},
        {AmmoKind::Ammo_762, "Ammo762", 30}, {AmmoKind::Ammo_12Guage, "Ammo12G", 10},
    };
    return ammo;
}

const AmmoSpec* AmmoPickupFor(AmmoKind kind) {
    for (const auto& a : AmmoPickups())
        if (a.kind == kind) return &a;
    return nullptr;
}

// The cases repeat the bulletType of the matching rows in Weapons(), so a change of calibre there
// needs the same change here. The pistol (6), grenade (9) and Vector (13) reach the default, so
// read `out` only after a true result.
bool AmmoDropFor(int weaponId, AmmoKind& out) {
    switch (weaponId) {
        case 0: out = AmmoKind::Ammo_45; return true;
        case 3: out = AmmoKind::Ammo_12Guage; return true;
        case 1:
        case 2:
        case 5:
        case 11: out = AmmoKind::Ammo_556; return true;
        case 4:
        case 7:
        case 8:
        case 12: out = AmmoKind::Ammo_762; return true;
        default: return false;
    }
}

// The grenade (9) and the Vector (13) have no case and get Default, as does any number without a
// weapon row.
BotRange BotRangeFor(int weaponId) {
    switch (weaponId) {
        case 3:
        case 6: return BotRange::Short;
        case 0:
        case 1:
        case 2:
        case 4:
        case 5:
        case 11:
        case 12: return BotRange::Middle;
        case 7:
        case 8: return BotRange::Long;
        default: return BotRange::Default;
    }
}

}  // namespace content
