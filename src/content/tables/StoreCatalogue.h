#pragma once
// The store's catalogue: every item the store sells, by kind, with its number, price (in diamonds;
// gold costs ten times as much, the second currency five times), advert flag and level, and the
// pictures of the tiles.
#include <string>
#include <vector>

#include "menu/StoreItem.h"
#include "platform/ui/Sprite.h"

namespace content {

struct StoreEntry {
    StoreItemType type = StoreItemType::Shirts;
    int saveId = 0;
    int id = 0;
    int price = 0;
    bool ad = false;
    int unlockLevel = 0;
    bool isDefaultItem = false;
    bool localItem = false;
    std::string groupName;
    std::string name;
    /// Index of the outfit piece the item shows (outfit kinds), else -1.
    int piece = -1;
};

/// Outfit items of one character model (shirts, pants, shoes, heads, hair and caps, helmets, masks);
/// their group name is the character's number.
std::vector<StoreEntry> OutfitCatalogue(int characterId);
/// Items that live on the player itself: characters, weapon skins, bags, loot boxes, emotes, auras,
/// death effects, and the gold and diamond packs.
const std::vector<StoreEntry>& PlayerCatalogue();
/// Number of variants (besides the default one) of bags, loot boxes, auras, weapon skins, death effects.
constexpr int kBagVariants = 3;
constexpr int kLootBoxVariants = 3;
constexpr int kAuraVariants = 4;
constexpr int kWeaponSkinVariants = 3;
constexpr int kDeathEffectVariants = 3;
constexpr int kDanceCount = 11;
/// A variant's colour (bags, auras, weapon skins), 1-based; 0 is the default look.
Color VariantColor(int variant);
/// The tile picture of an item, in the given colour (outfit pieces pass the colour of their model)
/// or the kind's own.
SpritePtr StoreIcon(const StoreEntry& entry, const Color* color = nullptr);

}  // namespace content
