/*
 * Builds the store's item lists and paints their tile icons. OutfitCatalogue assembles one
 * character's clothing from the rows AddGroup makes, then appends helmets and masks itself, and
 * returns a new vector on each call; PlayerCatalogue builds its list once and hands out that same
 * list afterwards. Prices, levels and advert flags are worked out from an item's position in its
 * kind, so reordering the names or looks reprices them. StoreIcon takes an entry from either list,
 * settles on a colour, has DrawShape paint the shape for the entry's type and keeps the sprite for
 * later requests.
 */
#include "content/tables/StoreCatalogue.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "content/templates/CharacterRig.h"
#include "platform/ui/SpritePainter.h"

namespace content {

namespace {
// Side of the square icon in pixels. DrawShape scales positions and circle radii by it, but corner
// radii and line widths there are plain pixel numbers, so another size changes the proportions.
constexpr int kIconSize = 96;
const Color kInk(0.95f, 0.95f, 0.92f, 1.0f);

// Prices by kind: (base, step per item), in diamonds.
constexpr int kShirtBase = 6, kPantsBase = 5, kShoesBase = 4, kHeadBase = 5, kCapBase = 6, kHelmetBase = 12;
constexpr int kMaskBase = 8, kCharacterBase = 25, kWeaponSkinBase = 8, kBagBase = 7, kLootBoxBase = 6;
constexpr int kEmoteBase = 5, kAuraBase = 15, kDeathEffectBase = 10;
constexpr int kGoldPack = 200;  // gold granted by the advert pack
constexpr int kHairStyles = 3;  // the first cap pieces are hair; the others caps
// Id of the "No mask" entry. Real masks use their index as id, so this has to stay above the
// number of masks.
constexpr int kNoMask = 1000;

// The order here is the order of the skin entries in the player catalogue; a weapon type left out
// gets no skins there.
const StoreItemType kWeaponSkinTypes[] = {StoreItemType::UMP, StoreItemType::M16, StoreItemType::M416,
                                          StoreItemType::SCARL, StoreItemType::AKM, StoreItemType::GROZA,
                                          StoreItemType::Kar98, StoreItemType::AWM, StoreItemType::Shotgun,
                                          StoreItemType::PISTOL, StoreItemType::AUG};

/// Outfit pieces: the first two of a group are free, every fourth one after them comes by advert at
/// a level, the rest are for sale, dearer further down the list.
void AddGroup(std::vector<StoreEntry>& out, StoreItemType type, OutfitGroup group, int base, const std::string& g) {
    const auto& names = OutfitPieceNames(group);
    for (size_t k = 0; k < names.size(); ++k) {
        StoreEntry e;
        e.type = type;
        // The saveId counts from 1 while id and piece count from 0, so piece 4 has saveId 5.
        e.saveId = static_cast<int>(k) + 1;
        e.id = static_cast<int>(k);
        e.piece = static_cast<int>(k);
        e.groupName = g;
        e.name = names[k];
        // Pieces 0 and 1 keep the entry's default zeros, which makes them free. With the shirts'
        // base of 6, piece 2 costs 6 + 4 = 10, piece 3 is an advert item with price 0 at level 3,
        // and piece 4 costs 14.
        if (k >= 2) {
            e.ad = k % 4 == 3;
            e.price = e.ad ? 0 : base + 2 * static_cast<int>(k);
            e.unlockLevel = e.ad ? static_cast<int>(k) : 0;
        }
        out.push_back(e);
    }
}

std::vector<StoreEntry> BuildPlayerCatalogue() {
    std::vector<StoreEntry> out;
    // Sets id equal to saveId and leaves piece at -1, so StoreIcon colours these entries by their
    // saveId.
    auto add = [&](StoreItemType t, int saveId, int price, bool ad, int level, std::string name, std::string g = "") {
        StoreEntry e;
        e.type = t;
        e.saveId = saveId;
        e.id = saveId;
        e.price = price;
        e.ad = ad;
        e.unlockLevel = level;
        e.groupName = std::move(g);
        e.name = std::move(name);
        out.push_back(e);
    };
    const auto& looks = CharacterLooks();
    // Characters are numbered from 0, unlike the other kinds here. Number 0 is free, and each
    // sixth one after it comes by advert: 6 at level 3, 12 at level 4. The other prices cycle with
    // k % 5 instead of climbing, so number 4 costs 45 and number 5 is back at 25.
    for (int k = 0; k < kCharacterCount; ++k) {
        const bool ad = k > 0 && k % 6 == 0;
        add(StoreItemType::Character, k, k == 0 || ad ? 0 : kCharacterBase + 5 * (k % 5), ad, ad ? 2 + k / 6 : 0,
            looks[static_cast<size_t>(k)].name);
    }
    // The last variant of each weapon is the advert one, at level 4 and price 0; with three
    // variants the first two cost 12 and 16. Raising kWeaponSkinVariants moves the advert to the
    // new last variant and puts a price on the old one.
    for (StoreItemType w : kWeaponSkinTypes)
        for (int v = 1; v <= kWeaponSkinVariants; ++v)
            add(w, v, v == kWeaponSkinVariants ? 0 : kWeaponSkinBase + 4 * v, v == kWeaponSkinVariants,
                v == kWeaponSkinVariants ? 4 : 0, std::string(StoreItemTypeName(w)) + " skin " + std::to_string(v),
                "Weapons_");
    // The surcharge per bag level comes from the enum's numeric value less 18, so renumbering
    // StoreItemType would shift these prices.
    for (StoreItemType bag : {StoreItemType::BagLevel1, StoreItemType::BagLevel2, StoreItemType::BagLevel3})
        for (int v = 1; v <= kBagVariants; ++v)
            add(bag, v, kBagBase + 3 * v + 2 * (static_cast<int>(bag) - 18), false, 0,
                std::string(StoreItemTypeName(bag)) + " " + std::to_string(v));
    for (int v = 1; v <= kLootBoxVariants; ++v)
        add(StoreItemType::LootBox, v, kLootBoxBase + 3 * v, false, 0, "Loot box " + std::to_string(v));
    // Dances 1 and 2 come by advert at levels 1 and 2; from dance 3 on they are priced, from 8 up
    // to 16 for dance 11.
    for (int d = 1; d <= kDanceCount; ++d)
        add(StoreItemType::Emote, d, d <= 2 ? 0 : kEmoteBase + d, d <= 2, d <= 2 ? d : 0, "Dance " + std::to_string(d));
    for (int v = 1; v <= kAuraVariants; ++v)
        add(StoreItemType::Aura, v, kAuraBase + 5 * (v - 1), false, 0, "Aura " + std::to_string(v));
    for (int v = 1; v <= kDeathEffectVariants; ++v)
        add(StoreItemType::DeathEffect, v, kDeathEffectBase + 5 * (v - 1), false, 0, "Death effect " + std::to_string(v));
    add(StoreItemType::Diamond, 1, 1, true, 0, "Diamond");
    // The price field holds the amount of gold the pack grants here, not a cost.
    add(StoreItemType::Gold, 1, kGoldPack, true, 0, "Gold");
    return out;
}

// ---- pictures ----
void DrawShape(SpritePainter& p, StoreItemType t, const Color& c) {
    const float s = kIconSize;
    // P and R turn fractions of the icon's side into pixels: P(.5f, .5f) is (48, 48).
    auto P = [s](float x, float y) { return Vector2(x * s, y * s); };
    auto R = [s](float x, float y, float w, float h) { return Rect(x * s, y * s, w * s, h * s); };
    switch (t) {
        case StoreItemType::Shirts:
            p.FillPolygon({P(.3f, .2f), P(.7f, .2f), P(.9f, .35f), P(.8f, .47f), P(.7f, .4f), P(.7f, .85f),
                           P(.3f, .85f), P(.3f, .4f), P(.2f, .47f), P(.1f, .35f)}, c);
            break;
        case StoreItemType::Pants:
            p.FillPolygon({P(.3f, .15f), P(.7f, .15f), P(.75f, .88f), P(.56f, .88f), P(.5f, .4f), P(.44f, .88f),
                           P(.25f, .88f)}, c);
            break;
        case StoreItemType::Shoes:
            p.FillRect(R(.15f, .55f, .7f, .2f), c, 8);
            p.FillRect(R(.15f, .35f, .3f, .3f), c, 6);
            break;
        case StoreItemType::Head:
            // The face goes first because the eyes are painted on top of it; the mask and the
            // death effect follow the same order.
            p.FillCircle(P(.5f, .5f), .3f * s, c);
            p.FillCircle(P(.4f, .45f), .04f * s, kInk);
            p.FillCircle(P(.6f, .45f), .04f * s, kInk);
            break;
        case StoreItemType::Cap:
            p.Arc(P(.5f, .6f), .28f * s, .24f * s, 180, 360, c);
            p.FillRect(R(.2f, .58f, .65f, .08f), c, 3);
            break;
        case StoreItemType::Mask:
            p.FillRect(R(.22f, .3f, .56f, .4f), c, 18);
            p.FillCircle(P(.38f, .45f), .07f * s, Color(0, 0, 0, 0.8f));
            p.FillCircle(P(.62f, .45f), .07f * s, Color(0, 0, 0, 0.8f));
            break;
        case StoreItemType::Character:
            p.FillCircle(P(.5f, .25f), .12f * s, c);
            p.FillRect(R(.32f, .4f, .36f, .5f), c, 10);
            break;
        case StoreItemType::BagLevel1:
        case StoreItemType::BagLevel2:
        case StoreItemType::BagLevel3:
            p.FillRect(R(.25f, .25f, .5f, .6f), c, 12);
            p.StrokeRect(R(.35f, .12f, .3f, .2f), 5, c, 8);
            break;
        case StoreItemType::LootBox:
            p.FillRect(R(.18f, .3f, .64f, .5f), c, 4);
            p.FillRect(R(.46f, .3f, .08f, .5f), kInk);
            break;
        case StoreItemType::Emote:
            p.FillCircle(P(.5f, .2f), .1f * s, c);
            p.Line(P(.5f, .3f), P(.5f, .6f), 8, c);
            p.Line(P(.5f, .4f), P(.25f, .25f), 7, c);
            p.Line(P(.5f, .4f), P(.75f, .3f), 7, c);
            p.Line(P(.5f, .6f), P(.3f, .85f), 7, c);
            p.Line(P(.5f, .6f), P(.72f, .82f), 7, c);
            break;
        case StoreItemType::Aura:
            p.Ring(P(.5f, .5f), .32f * s, 7, c);
            p.Ring(P(.5f, .5f), .18f * s, 5, Color::Lerp(c, kInk, 0.5f));
            break;
        case StoreItemType::Diamond:
            p.FillPolygon({P(.3f, .3f), P(.7f, .3f), P(.85f, .45f), P(.5f, .85f), P(.15f, .45f)}, c);
            break;
        case StoreItemType::Gold:
            p.FillCircle(P(.5f, .5f), .32f * s, c);
            p.Ring(P(.5f, .5f), .24f * s, 4, Color(0.7f, 0.5f, 0.1f, 1));
            break;
        case StoreItemType::DeathEffect:
            p.FillCircle(P(.5f, .42f), .26f * s, c);
            p.FillRect(R(.38f, .6f, .24f, .18f), c, 3);
            p.FillCircle(P(.41f, .42f), .07f * s, Color(0, 0, 0, 0.85f));
            p.FillCircle(P(.59f, .42f), .07f * s, Color(0, 0, 0, 0.85f));
            break;
        // Any type without a case of its own ends up here too, so a new kind of item shows a rifle
        // until it gets one.
        default:  // weapon skins: a rifle outline
            p.FillRect(R(.1f, .42f, .75f, .12f), c, 3);
            p.FillRect(R(.55f, .5f, .1f, .22f), c, 2);
            p.FillRect(R(.22f, .5f, .12f, .2f), c, 2);
            p.FillRect(R(.82f, .44f, .1f, .06f), c);
            break;
    }
}
}  // namespace

std::vector<StoreEntry> OutfitCatalogue(int characterId) {
    const std::string g = std::to_string(characterId);
    std::vector<StoreEntry> out;
    AddGroup(out, StoreItemType::Shirts, OutfitGroup::Shirts, kShirtBase, g);
    AddGroup(out, StoreItemType::Pants, OutfitGroup::Pants, kPantsBase, g);
    AddGroup(out, StoreItemType::Shoes, OutfitGroup::Shoes, kShoesBase, g);
    AddGroup(out, StoreItemType::Head, OutfitGroup::Head, kHeadBase, g);
    AddGroup(out, StoreItemType::Cap, OutfitGroup::Cap, kCapBase, g);
    // This pass has to run before the helmets are appended. They are of type Cap as well and have
    // piece -1, which is below kHairStyles, so they would become free default items.
    for (auto& e : out)
        if (e.type == StoreItemType::Cap) {
            e.isDefaultItem = true;  // hair styles and caps are pieces of the model
            // AddGroup has already made pieces 0 and 1 free; this also clears the price of 10 it
            // gave piece 2. Piece 3, the first real cap, stays an advert item at level 3.
            if (e.piece < kHairStyles) e.price = 0, e.ad = false, e.unlockLevel = 0;
        }
    const int caps = static_cast<int>(OutfitPieceNames(OutfitGroup::Cap).size());
    for (int level = 0; level < 3; ++level) {
        StoreEntry e;
        e.type = StoreItemType::Cap;
        // Helmets continue the saveIds after the cap pieces: with 8 pieces they get 9, 10 and 11.
        // Their ids restart at 0 and overlap those of the pieces, so isDefaultItem (false here)
        // and piece (-1) are what tell them apart.
        e.saveId = caps + 1 + level;
        e.id = level;
        e.price = kHelmetBase + 6 * level;
        e.groupName = g;
        e.name = "Helmet " + std::to_string(level + 1);
        out.push_back(e);
    }
    // The "No mask" entry takes saveId 1 and is free, which is why the masks below start at saveId
    // 2.
    StoreEntry none;
    none.type = StoreItemType::Mask;
    none.saveId = 1;
    none.id = kNoMask;
    none.localItem = true;
    none.groupName = g;
    none.name = "No mask";
    out.push_back(none);
    const auto& masks = OutfitPieceNames(OutfitGroup::Mask);
    for (size_t k = 0; k < masks.size(); ++k) {
        StoreEntry e;
        e.type = StoreItemType::Mask;
        e.saveId = static_cast<int>(k) + 2;
        e.id = static_cast<int>(k);
        e.piece = static_cast<int>(k);
        e.localItem = true;
        e.groupName = g;
        e.name = masks[k];
        // The first mask costs 8, the second 11, the third 14.
        e.price = kMaskBase + 3 * static_cast<int>(k);
        out.push_back(e);
    }
    return out;
}

// The static is initialised on the first call, and the reference stays valid until the program
// ends.
const std::vector<StoreEntry>& PlayerCatalogue() {
    static const std::vector<StoreEntry> catalogue = BuildPlayerCatalogue();
    return catalogue;
}

Color VariantColor(int variant) {
    static const Color colors[] = {Color(0.55f, 0.55f, 0.5f), Color(0.85f, 0.25f, 0.2f), Color(0.2f, 0.55f, 0.95f),
                                   Color(0.95f, 0.75f, 0.15f), Color(0.6f, 0.3f, 0.9f), Color(0.2f, 0.8f, 0.45f)};
    const int n = static_cast<int>(std::size(colors));
    // Wraps any number into the table, negatives included: 7 gives 1, and -1 gives (-1 + 6) % 6 =
    // 5. A plain % would leave -1 and read before the array.
    return colors[((variant % n) + n) % n];
}

SpritePtr StoreIcon(const StoreEntry& entry, const Color* color) {
    // Outfit pieces are shifted by one so that piece 0 does not take colour 0, the default look.
    Color c = VariantColor(entry.piece >= 0 ? entry.piece + 1 : entry.saveId);
    if (entry.type == StoreItemType::Gold) c = Color(1.0f, 0.82f, 0.25f);
    if (entry.type == StoreItemType::Diamond) c = Color(0.45f, 0.85f, 1.0f);
    if (entry.type == StoreItemType::Character) {
        // The clamp keeps an id outside the character range from indexing past the looks.
        const auto& look = CharacterLooks()[static_cast<size_t>(std::clamp(entry.id, 0, kCharacterCount - 1))];
        c = look.skin;
    }
    // Applied last, so the caller's colour overrides all the choices above.
    if (color) c = *color;
    std::string name =
        std::string("store_") + StoreItemTypeName(entry.type) + entry.groupName + "_" + std::to_string(entry.saveId);
    // An icon is the same picture every time it is asked for (nothing paints over icons), and every
    // bot that spawns dresses in a look whose store items ask for theirs: painted once, shared.
    static std::unordered_map<std::string, SpritePtr> painted;
    char tint[64];
    // The colour is part of the key, since one item may be asked for in several tints. %a writes
    // floats exactly in hexadecimal, so nearly equal colours do not share a picture.
    std::snprintf(tint, sizeof(tint), "|%d|%a|%a|%a|%a", static_cast<int>(entry.type), c.r, c.g, c.b, c.a);
    const std::string key = name + tint;
    if (auto it = painted.find(key); it != painted.end()) return it->second;
    SpritePainter p(kIconSize, kIconSize);
    p.Clear();
    DrawShape(p, entry.type, c);
    // The name is moved away here, so the key had to be built from it earlier. Sprites of one item
    // in different tints carry the same name.
    SpritePtr sprite = p.ToSprite(std::move(name));
    painted.emplace(key, sprite);
    return sprite;
}

}  // namespace content
